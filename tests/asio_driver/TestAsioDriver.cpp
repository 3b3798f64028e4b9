// A test ASIO driver: an in-process COM server DLL implementing the driver interface, with a
// buffer-switch thread of its own that plays a tone into input channel 0 and records what the
// host writes into output channels 0 and 1. It registers itself like a driver (DllRegisterServer)
// and counts what hosts ask of it (TestAsioDriverState). Float32 samples, 2 inputs, 2 outputs,
// 44100 or 48000 Hz, buffers of 32 to 1024 frames in steps of 32. Its thread runs as fast as
// the machine lets it (a short sleep per buffer), not at the sample rate. Told so, it asks the
// host for a reset or reports a new rate from that thread, as a driver does when its settings
// or its clock change.

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "plugkit/APP/rt/asio/iasiodrv.h"
#include "tests/asio_driver/TestAsioDriver.h"

namespace {

using asiotest::TestAsioState;

// Set by DllMain so that DllRegisterServer can find this DLL's own path.
HMODULE gModule = nullptr;
// Counts the live driver objects. Together with gServerLocks it decides what DllCanUnloadNow
// answers.
std::atomic<long> gObjects{0};
std::atomic<long> gServerLocks{0};

// The record lives in a page-file-backed mapping named after the process id. A test in the same
// process can then read what the driver recorded. The function-local static is initialised only
// once, even when threads race.
TestAsioState& State()
{
  static TestAsioState* const state = [] {
    const std::wstring name = asiotest::StateName(GetCurrentProcessId());
    HANDLE mapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TestAsioState), name.c_str());
    // A host that freed its last driver may have unloaded the DLL: loaded again, it keeps the
    // record its first load made (and a test may still be reading).
    const bool made = mapping && GetLastError() != ERROR_ALREADY_EXISTS;
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(TestAsioState)) : nullptr;
    // If the mapping or the view fails, a process-local record is returned instead. Callers still
    // get a valid object, but nothing reading the named mapping sees it.
    if (!view)
    {
      static TestAsioState local;
      return &local;
    }
    // Kept for the process's life (the handle too: the name must stay findable).
    return made ? new (view) TestAsioState : static_cast<TestAsioState*>(view);
  }();
  return *state;
}

void CopyText(char* to, size_t size, const char* text)
{
  // Copies at most size - 1 characters and always adds the terminator. For example, a size of 32
  // and a 40-character text give 31 characters plus '\0'. The size must be at least 1.
  const size_t length = strnlen(text, size - 1);
  std::memcpy(to, text, length);
  to[length] = '\0';
}

// IUnknown for the driver and its class factory: one reference at creation.
template <class Derived, class Interface>
class ComObject : public Interface
{
public:
  // Answers IUnknown and whatever Derived::Answers accepts. Each answer hands out the same
  // Interface pointer and adds a reference.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
  {
    if (!object)
      return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || static_cast<const Derived*>(this)->Answers(riid))
    {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count is atomic, so AddRef and Release may be called from any thread.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++mRefs); }
  ULONG STDMETHODCALLTYPE Release() override
  {
    // The object is deleted through Derived so that its destructor runs. Release returns the count
    // left after the decrement.
    const long left = --mRefs;
    if (left == 0)
      delete static_cast<Derived*>(this);
    return static_cast<ULONG>(left);
  }

private:
  // The count starts at 1, which is the creator's reference. CreateInstance and DllGetClassObject
  // drop it again after QueryInterface.
  std::atomic<long> mRefs{1};
};

class TestDriver final : public ComObject<TestDriver, IASIO>
{
public:
  explicit TestDriver(const CLSID& clsid) : mClsid(clsid)
  {
    // Each driver is counted in this DLL, for unloading, and in the shared record, for tests.
    ++gObjects;
    ++State().objects;
  }
  ~TestDriver()
  {
    CountIfInPanel();
    // disposeBuffers stops and joins the thread before the buffers go away and before the counts
    // drop.
    disposeBuffers();
    --gObjects;
    --State().objects;
  }

  // Hosts ask for the driver's own class id as the interface.
  bool Answers(REFIID riid) const { return IsEqualIID(riid, mClsid); }

  // IASIO
  ASIOBool init(void*) override
  {
    CountIfInPanel();
    ++State().inits;
    // When the test sets failInit, init fails and getErrorMessage returns the message.
    // mInitialised stays false, so getChannels and createBuffers then return ASE_NotPresent.
    if (State().failInit)
    {
      mError = "The test driver was told to fail";
      return ASIOFalse;
    }
    mInitialised = true;
    return ASIOTrue;
  }
  // Writes at most 31 characters plus the terminator, so the caller's buffer must hold at least 32
  // characters. getErrorMessage likewise needs 124.
  void getDriverName(char* name) override { CopyText(name, 32, "Plugkit Test ASIO"); }
  long getDriverVersion() override { return 1; }
  void getErrorMessage(char* text) override { CopyText(text, 124, mError.c_str()); }
  ASIOError start() override
  {
    CountIfInPanel();
    // start needs createBuffers to have run first. A second start while the thread runs does
    // nothing and returns ASE_OK.
    if (mBuffers.empty() || !mCallbacks)
      return ASE_InvalidMode;
    if (mThread.joinable())
      return ASE_OK;
    // Unless keepCapture is set, each start throws away the previous capture. captureStart records
    // where this run's frames begin.
    if (!State().keepCapture)
    {
      State().capturedFrames = 0;
      State().captureFull = false;
    }
    State().captureStart = State().capturedFrames.load();
    State().switches = 0;
    State().firstAnsweredSwitch = -1;
    State().stalled = false;
    ++State().starts;
    // The frame count restarts at 0, so the tone and the sample position restart with each run.
    mFrame = 0;
    mRunning = true;
    mThread = std::thread([this] { Run(); });
    return ASE_OK;
  }
  ASIOError stop() override
  {
    CountIfInPanel();
    // mRunning is cleared first so the loop ends. The join is skipped when stop is called from the
    // buffer-switch thread itself, and stops counts only the joins that happened.
    mRunning = false;
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
    {
      mThread.join();
      ++State().stops;
    }
    return ASE_OK;
  }
  ASIOError getChannels(long* numInputChannels, long* numOutputChannels) override
  {
    if (!mInitialised)
      return ASE_NotPresent;
    if (numInputChannels)
      *numInputChannels = asiotest::kInputs;
    if (numOutputChannels)
      *numOutputChannels = asiotest::kOutputs;
    return ASE_OK;
  }
  ASIOError getLatencies(long* inputLatency, long* outputLatency) override
  {
    // Both latencies equal the buffer size. Before createBuffers they are reported as 0 with
    // ASE_NotPresent.
    if (inputLatency)
      *inputLatency = mBufferSize;
    if (outputLatency)
      *outputLatency = mBufferSize;
    return mBuffers.empty() ? ASE_NotPresent : ASE_OK;
  }
  ASIOError getBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity) override
  {
    if (!minSize || !maxSize || !preferredSize || !granularity)
      return ASE_InvalidParameter;
    *minSize = asiotest::kMinBuffer;
    *maxSize = asiotest::kMaxBuffer;
    // A nonzero fixedBuffer becomes the preferred size and is then the only size createBuffers
    // accepts.
    const long fixed = State().fixedBuffer;
    *preferredSize = fixed ? fixed : asiotest::kPreferredBuffer;
    *granularity = asiotest::kGranularity;
    return ASE_OK;
  }
  ASIOError canSampleRate(ASIOSampleRate rate) override
  {
    const long locked = State().lockedRate;
    // With a nonzero lockedRate only that rate is accepted. Otherwise 44100 and 48000 are
    // accepted. Any other rate gives ASE_NoClock.
    if (locked ? rate == static_cast<double>(locked) : rate == 44100.0 || rate == 48000.0)
      return ASE_OK;
    return ASE_NoClock;
  }
  ASIOError getSampleRate(ASIOSampleRate* rate) override
  {
    if (!rate)
      return ASE_InvalidParameter;
    *rate = mRate;
    return ASE_OK;
  }
  ASIOError setSampleRate(ASIOSampleRate rate) override
  {
    if (canSampleRate(rate) != ASE_OK)
      return ASE_NoClock;
    // mRate is atomic because the buffer-switch thread reads it for the tone.
    mRate = rate;
    State().rate = static_cast<long>(rate);
    return ASE_OK;
  }
  ASIOError getClockSources(ASIOClockSource* clocks, long* numSources) override
  {
    // The caller's capacity in *numSources must be at least 1. Exactly one internal source is
    // reported.
    if (!clocks || !numSources || *numSources < 1)
      return ASE_InvalidParameter;
    clocks[0].index = 0;
    clocks[0].associatedChannel = -1;
    clocks[0].associatedGroup = -1;
    clocks[0].isCurrentSource = ASIOTrue;
    CopyText(clocks[0].name, sizeof(clocks[0].name), "Internal");
    *numSources = 1;
    return ASE_OK;
  }
  ASIOError setClockSource(long reference) override
  {
    if (reference == 0)
      return ASE_OK;
    return ASE_InvalidParameter;
  }
  ASIOError getSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp) override
  {
    if (!position || !stamp)
      return ASE_InvalidParameter;
    // The frame count is split into 32-bit halves. For example, 5,000,000,000 frames give hi 1 and
    // lo 705,032,704. The time stamp is GetTickCount64's milliseconds turned into nanoseconds, so
    // it has millisecond resolution.
    const unsigned long long frame = mFrame;
    position->hi = static_cast<unsigned long>(frame >> 32);
    position->lo = static_cast<unsigned long>(frame & 0xFFFFFFFFu);
    const unsigned long long ns = GetTickCount64() * 1000000ull;
    stamp->hi = static_cast<unsigned long>(ns >> 32);
    stamp->lo = static_cast<unsigned long>(ns & 0xFFFFFFFFu);
    return ASE_OK;
  }
  ASIOError getChannelInfo(ASIOChannelInfo* info) override
  {
    if (!info)
      return ASE_InvalidParameter;
    const long count = info->isInput ? asiotest::kInputs : asiotest::kOutputs;
    if (info->channel < 0 || info->channel >= count)
      return ASE_InvalidParameter;
    // A channel reports itself active only when it belongs to the current set from createBuffers.
    info->isActive = ASIOFalse;
    for (const Channel& c : mChannels)
      if (c.isInput == (info->isInput != ASIOFalse) && c.number == info->channel)
        info->isActive = ASIOTrue;
    info->channelGroup = 0;
    info->type = ASIOSTFloat32LSB;
    // Channel names count from 1, so input channel 0 is "In 1".
    const std::string name = (info->isInput ? "In " : "Out ") + std::to_string(info->channel + 1);
    CopyText(info->name, sizeof(info->name), name.c_str());
    return ASE_OK;
  }
  ASIOError createBuffers(ASIOBufferInfo* infos, long numChannels, long bufferSize, ASIOCallbacks* callbacks) override
  {
    CountIfInPanel();
    if (!mInitialised)
      return ASE_NotPresent;
    if (!mBuffers.empty())
      return ASE_InvalidMode; // a host disposes first
    // Rejects missing callbacks, more channels than exist, and sizes outside the minimum and
    // maximum. It also rejects a size that is not a multiple of kGranularity, and any size other
    // than fixedBuffer while one is set.
    if (!infos || !callbacks || !callbacks->bufferSwitch || numChannels <= 0 ||
        numChannels > asiotest::kInputs + asiotest::kOutputs || bufferSize < asiotest::kMinBuffer ||
        bufferSize > asiotest::kMaxBuffer || bufferSize % asiotest::kGranularity != 0 ||
        (State().fixedBuffer && bufferSize != State().fixedBuffer))
      return ASE_InvalidMode;
    // Every channel number is checked before any member changes, so a bad entry leaves the driver
    // without buffers.
    for (long i = 0; i < numChannels; ++i)
    {
      const long count = infos[i].isInput ? asiotest::kInputs : asiotest::kOutputs;
      if (infos[i].channelNum < 0 || infos[i].channelNum >= count)
        return ASE_InvalidParameter;
    }
    mBufferSize = bufferSize;
    mChannels.clear();
    // Each channel gets two zeroed halves at positions i * 2 and i * 2 + 1. The host's buffers[0]
    // and buffers[1] point into them until disposeBuffers runs.
    mBuffers.assign(static_cast<size_t>(numChannels) * 2, std::vector<float>(static_cast<size_t>(bufferSize), 0.0f));
    for (long i = 0; i < numChannels; ++i)
    {
      mChannels.push_back({infos[i].isInput != ASIOFalse, infos[i].channelNum});
      infos[i].buffers[0] = mBuffers[static_cast<size_t>(i) * 2].data();
      infos[i].buffers[1] = mBuffers[static_cast<size_t>(i) * 2 + 1].data();
    }
    // Only the pointer is kept, so the host's callbacks struct must outlive the buffers.
    mCallbacks = callbacks;
    State().bufferSize = bufferSize;
    State().channelsCreated = numChannels;
    return ASE_OK;
  }
  ASIOError disposeBuffers() override
  {
    // Stopping comes first so the thread never touches buffers after they are freed.
    stop();
    mBuffers.clear();
    mChannels.clear();
    mCallbacks = nullptr;
    return ASE_OK;
  }
  ASIOError controlPanel() override
  {
    // A real driver opens its settings window here; this one counts the request and, told so,
    // runs a window's message loop with a request made from inside it.
    TestAsioState& s = State();
    ++s.panels;
    // exchange(0) consumes the request and the window, so a later panel call does nothing more
    // unless the test sets them again.
    const long request = s.panelRequest.exchange(0);
    const auto post = reinterpret_cast<HWND>(static_cast<intptr_t>(s.panelPostWindow.exchange(0)));
    // There is nothing to do without a request or a window, or before createBuffers has supplied
    // callbacks.
    if ((!request && !post) || !mCallbacks)
      return ASE_OK;
    s.panelOpen = true;
    // Counts the calling thread's visible, enabled windows at the moment the panel opens. A test
    // can then tell whether the host disabled its own windows.
    s.enabledWindowsInPanel = EnabledWindowsOfThisThread();
    if (request)
      Request(request);
    if (post)
      PostMessageW(post, s.panelPostMessage, 0, 0);
    // From here on nothing of this object is touched: a host that frees it meanwhile is caught
    // by the counts, not by a crash.
    RunPanelLoop(s);
    s.panelOpen = false;
    return ASE_OK;
  }
  ASIOError future(long, void*) override { return ASE_InvalidParameter; }
  ASIOError outputReady() override
  {
    // mAnswered lets Run record the first switch in which the host called outputReady.
    mAnswered = true;
    return ASE_NotPresent; // nothing gained by it here: the host need not call it
  }

private:
  struct Channel
  {
    bool isInput;
    long number;
  };

  // A request to the host from this thread, as the driver's panel or clock makes it.
  void Request(long event)
  {
    TestAsioState& s = State();
    const long value = s.eventValue;
    // A rate event sets the rate and calls sampleRateDidChange. Any other event first asks the
    // host whether it supports the event, then sends it with eventValue, and stores both answers.
    if (event == asiotest::kRateEvent)
    {
      mRate = static_cast<double>(value);
      s.rate = value;
      mCallbacks->sampleRateDidChange(static_cast<double>(value));
    }
    else
    {
      // A reset or a buffer-size change with a positive value also fixes the buffer size, so the
      // host's next createBuffers must use that size.
      if ((event == kAsioResetRequest || event == kAsioBufferSizeChange) && value > 0)
        s.fixedBuffer = value;
      s.eventSupported = mCallbacks->asioMessage(kAsioSelectorSupported, event, nullptr, nullptr);
      s.eventAnswer = mCallbacks->asioMessage(event, value, nullptr, nullptr);
    }
    // This is counted after the host's callback has returned, so a test can tell that the call
    // came back.
    ++s.eventsReturned;
  }

  static void CountIfInPanel()
  {
    // Counts any call into the driver made while its panel loop is still running, that is, a host
    // re-entering the driver.
    if (State().panelOpen)
      ++State().callsInPanel;
  }

  // EnumThreadWindows callback. LPARAM carries the address of the count, and returning TRUE keeps
  // the enumeration going.
  static BOOL CALLBACK CountEnabled(HWND window, LPARAM count)
  {
    if (IsWindowVisible(window) && IsWindowEnabled(window))
      ++*reinterpret_cast<long*>(count);
    return TRUE;
  }

  static long EnabledWindowsOfThisThread()
  {
    long count = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountEnabled, reinterpret_cast<LPARAM>(&count));
    return count;
  }

  // The settings window's modal loop: the thread's messages are dispatched, timers included.
  // The time bound only keeps a host whose timers never come from hanging the test.
  static void RunPanelLoop(TestAsioState& s)
  {
    struct Timer
    {
      HWND window;
      WPARAM id;
      long seen;
    };
    std::vector<Timer> timers;
    long messages = 0;
    // The loop is done once at least panelTimers WM_TIMER messages have arrived and every distinct
    // timer, told apart by window and id, has fired three times. With panelTimers at 0 and no
    // timers seen, it is done at once.
    auto done = [&] {
      if (messages < s.panelTimers)
        return false;
      for (const Timer& t : timers)
        if (t.seen < 3)
          return false;
      return true;
    };
    const ULONGLONG limit = GetTickCount64() + 60000;
    while (!done() && GetTickCount64() < limit)
    {
      MSG msg;
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      {
        // When no message is waiting, the loop sleeps up to 100 ms for new input instead of
        // spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        continue;
      }
      if (msg.message == WM_QUIT)
      {
        PostQuitMessage(static_cast<int>(msg.wParam)); // for the loop that owns it
        break;
      }
      if (msg.message == WM_TIMER)
      {
        // Timers are counted before dispatch, so a timer whose handler frees the driver is still
        // counted.
        ++messages;
        auto t = std::find_if(timers.begin(), timers.end(),
                              [&](const Timer& x) { return x.window == msg.hwnd && x.id == msg.wParam; });
        if (t == timers.end())
          timers.push_back({msg.hwnd, msg.wParam, 1});
        else
          ++t->seen;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // Returns half 0 or half 1 of the buffer at position channel in mChannels.
  float* Half(size_t channel, long index) { return mBuffers[channel * 2 + static_cast<size_t>(index)].data(); }

  void Run()
  {
    TestAsioState& s = State();
    long index = 0;
    // The size is read once per run. createBuffers refuses while buffers exist, so the size cannot
    // change during a run.
    const size_t n = static_cast<size_t>(mBufferSize);
    while (mRunning)
    {
      if (s.stall)
      {
        // While stall is set no switches happen. stalled tells the test that the thread has seen
        // the flag.
        s.stalled = true;
        Sleep(1);
        continue;
      }
      const long captured = s.capturedFrames;
      // Only whole buffers are captured. A buffer that would run past kCaptureFrames is not
      // captured at all, and captureFull is set instead.
      const bool room = captured + mBufferSize <= TestAsioState::kCaptureFrames;
      for (size_t c = 0; c < mChannels.size(); ++c)
        if (mChannels[c].isInput)
        {
          float* in = Half(c, index);
          for (size_t k = 0; k < n; ++k)
            in[k] = mChannels[c].number == 0 ? asiotest::InputTone(mFrame + static_cast<long long>(k), mRate) : 0.0f;
          if (mChannels[c].number == 0 && room)
            std::memcpy(&s.input[captured], in, n * sizeof(float));
        }
      // Cleared before each switch, so mAnswered shows whether outputReady was called during this
      // switch alone.
      mAnswered = false;
      mCallbacks->bufferSwitch(index, ASIOFalse);
      // switches has not yet been incremented here, so a host that answers in the very first
      // switch records 0.
      if (mAnswered && s.firstAnsweredSwitch < 0)
        s.firstAnsweredSwitch = s.switches.load();
      // After the callback, output channels 0 and 1 are copied from the half the host has just
      // filled, at the same offset as the input.
      for (size_t c = 0; c < mChannels.size(); ++c)
        if (!mChannels[c].isInput && mChannels[c].number < 2 && room)
          std::memcpy(&s.output[mChannels[c].number][captured], Half(c, index), n * sizeof(float));
      if (room)
        s.capturedFrames = captured + mBufferSize;
      else
        s.captureFull = true;
      mFrame += mBufferSize;
      ++s.switches;
      // The halves alternate 0, 1, 0, and so on.
      index ^= 1;
      // A pending event is consumed once and sent to the host from this thread, between two
      // switches.
      if (const long event = s.event.exchange(0))
        Request(event);
      // One millisecond per buffer, so the thread runs faster than the sample rate.
      Sleep(1);
    }
  }

  const CLSID mClsid;
  std::string mError = "No error";
  bool mInitialised = false;
  std::atomic<ASIOSampleRate> mRate{44100.0};
  long mBufferSize = 0;
  std::vector<Channel> mChannels;
  std::vector<std::vector<float>> mBuffers; // two halves per channel
  ASIOCallbacks* mCallbacks = nullptr;
  std::atomic<bool> mRunning{false};
  std::atomic<bool> mAnswered{false};
  // The frame count is atomic because getSamplePosition reads it from the host's threads.
  std::atomic<long long> mFrame{0};
  std::thread mThread;
};

class Factory final : public ComObject<Factory, IClassFactory>
{
public:
  // The factory keeps the class id it was asked for, so each driver answers QueryInterface for
  // that id, whether it is the driver's id or the twin's.
  explicit Factory(const CLSID& clsid) : mClsid(clsid) {}
  bool Answers(REFIID riid) const { return IsEqualIID(riid, IID_IClassFactory); }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override
  {
    if (!object)
      return E_POINTER;
    *object = nullptr;
    if (outer)
      return CLASS_E_NOAGGREGATION;
    auto* driver = new TestDriver(mClsid);
    // After QueryInterface and Release, the caller holds the only reference on success. On failure
    // the driver is deleted.
    const HRESULT result = driver->QueryInterface(riid, object);
    driver->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
  {
    // Keeps a net count of locks, which DllCanUnloadNow checks.
    gServerLocks += lock ? 1 : -1;
    return S_OK;
  }

private:
  const CLSID mClsid;
};

bool ParseClsid(const wchar_t* text, CLSID& clsid) { return SUCCEEDED(CLSIDFromString(text, &clsid)); }

bool SetString(HKEY root, const std::wstring& path, const wchar_t* value, const std::wstring& text)
{
  HKEY key;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The value's size includes the terminating null character. A null value name writes the key's
  // default value.
  const bool ok = RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
  if (reason == DLL_PROCESS_ATTACH)
    gModule = instance;
  return TRUE;
}

__declspec(dllexport) HRESULT __stdcall DllGetClassObject(REFCLSID rclsid, REFIID riid, void** object)
{
  if (!object)
    return E_POINTER;
  *object = nullptr;
  CLSID driver, twin;
  // E_UNEXPECTED means one of the class id constants would not parse.
  if (!ParseClsid(asiotest::kDriverClsid, driver) || !ParseClsid(asiotest::kTwinClsid, twin))
    return E_UNEXPECTED;
  // Both class ids are served by this same driver code.
  if (!IsEqualCLSID(rclsid, driver) && !IsEqualCLSID(rclsid, twin))
    return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new Factory(rclsid);
  const HRESULT result = factory->QueryInterface(riid, object);
  factory->Release();
  return result;
}

__declspec(dllexport) HRESULT __stdcall DllCanUnloadNow()
{
  return gObjects == 0 && gServerLocks == 0 ? S_OK : S_FALSE;
}

// Both class ids as in-process servers of this file, and the driver under its name.
__declspec(dllexport) HRESULT __stdcall DllRegisterServer()
{
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(gModule, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut short, so registration fails.
  if (length == 0 || length >= MAX_PATH)
    return E_FAIL;
  // Under HKEY_LOCAL_MACHINE, each class id gets the driver's name, this DLL's path as its
  // in-process server and a threading model of Both.
  for (const wchar_t* clsid : {asiotest::kDriverClsid, asiotest::kTwinClsid})
  {
    const std::wstring key = std::wstring(L"SOFTWARE\\Classes\\CLSID\\") + clsid;
    if (!SetString(HKEY_LOCAL_MACHINE, key, nullptr, asiotest::Wide(asiotest::kDriverName)) ||
        !SetString(HKEY_LOCAL_MACHINE, key + L"\\InprocServer32", nullptr, path) ||
        !SetString(HKEY_LOCAL_MACHINE, key + L"\\InprocServer32", L"ThreadingModel", L"Both"))
      return E_FAIL;
  }
  // Only the driver's own class id is registered under the driver's name. The twin can be reached
  // only by its class id.
  return asiotest::RegisterDriverName(asiotest::kDriverName, asiotest::kDriverClsid) ? S_OK : E_FAIL;
}

__declspec(dllexport) HRESULT __stdcall DllUnregisterServer()
{
  // Failures are ignored, and the function always returns S_OK.
  asiotest::UnregisterDriverName(asiotest::kDriverName);
  for (const wchar_t* clsid : {asiotest::kDriverClsid, asiotest::kTwinClsid})
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"SOFTWARE\\Classes\\CLSID\\") + clsid).c_str());
  return S_OK;
}

// Gives a test that loaded this DLL the same record the driver writes to.
__declspec(dllexport) TestAsioState* TestAsioDriverState() { return &State(); }

} // extern "C"
