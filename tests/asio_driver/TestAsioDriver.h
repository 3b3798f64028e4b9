#pragma once
// The test ASIO driver (TestAsioDriver.cpp, an in-process COM server DLL) and what tests use of
// it: the state it records, read through its export TestAsioDriverState, and registering it the
// way drivers register. Windows only.

#ifdef _WIN32

#include <windows.h>

#include <atomic>
#include <cmath>
#include <string>

namespace asiotest {

/** What the driver records, and what tests tell it. One per process that loads the driver, in
 * memory shared under a name with the process id, so a test can also read the driver that the
 * program it started has loaded (and keep reading it after that program has ended). A driver
 * unloaded and loaded again in that process goes on with the same record. */
struct TestAsioState
{
  static constexpr long kCaptureFrames = 1L << 20;

  std::atomic<bool> failInit{false}; // init() refuses, with an error message
  std::atomic<bool> stall{false};    // the running driver stops calling back ...
  std::atomic<bool> stalled{false};  // ... which it has done
  std::atomic<long> inits{0};
  std::atomic<long> objects{0}; // driver objects made and not yet freed by their last release
  std::atomic<long> panels{0};  // controlPanel() calls
  std::atomic<long> starts{0};
  std::atomic<long> stops{0};
  std::atomic<long> switches{0}; // buffer switches since the last start
  // The first switch of the last start in which the host answered (called outputReady): a host
  // may not be ready for the first switches of a driver that starts calling at once.
  std::atomic<long> firstAnsweredSwitch{-1};
  std::atomic<long> bufferSize{0}; // of the last createBuffers
  // What the driver's settings allow: nonzero, the one buffer size createBuffers accepts (also
  // the preferred one), and the one rate its clock runs at.
  std::atomic<long> fixedBuffer{0};
  std::atomic<long> lockedRate{0};
  // A request the driver makes from its own thread after its next buffer switch: an asioMessage
  // selector with eventValue (kAsioResetRequest and kAsioBufferSizeChange first fix the buffer
  // size to it, as a change in the driver's panel does), or kRateEvent (its clock has moved to
  // eventValue Hz). Cleared when made.
  std::atomic<long> event{0};
  std::atomic<long> eventValue{0};
  std::atomic<long> eventSupported{-1}; // the host's answer to kAsioSelectorSupported for it
  std::atomic<long> eventAnswer{-1};    // the host's answer to the message itself
  std::atomic<long> eventsReturned{0};  // requests whose call has come back to the driver
  std::atomic<long> rate{0};            // the clock's rate
  // The driver's settings window: with panelRequest nonzero, controlPanel() keeps the caller's
  // thread in a message loop of its own, as a dialog does, and makes that request from inside
  // it on that thread (a selector as for event, with eventValue), as a driver does when the
  // user changes its buffer size there. It dispatches the thread's messages until panelTimers
  // timer messages have passed and each timer seen has come three times. Cleared when made.
  std::atomic<long> panelRequest{0};
  std::atomic<long> panelTimers{0};
  std::atomic<bool> panelOpen{false};
  // Told so (panelPostWindow nonzero: a window handle of the process, as a number), the settings
  // window also opens without a request, and its loop first posts panelPostMessage to that
  // window, as a close from outside the program reaches it there. Cleared when made.
  std::atomic<long long> panelPostWindow{0};
  std::atomic<unsigned> panelPostMessage{0};
  // While the window was open: what the host asked of any driver object that frees or replaces
  // the one under the window (stop, disposeBuffers, the last release, init, createBuffers,
  // start), and how many visible top-level windows of the thread were enabled.
  std::atomic<long> callsInPanel{0};
  std::atomic<long> enabledWindowsInPanel{-1};
  std::atomic<long> channelsCreated{0};
  // Since the last start (or since the start before, for keepCapture): input channel 0 as
  // delivered, output channels 0 and 1 as the host wrote them, one buffer after another, the
  // last start's first buffer at captureStart. Read once the stream has stopped.
  std::atomic<bool> keepCapture{false};
  std::atomic<long> captureStart{0};
  std::atomic<long> capturedFrames{0};
  std::atomic<bool> captureFull{false};
  float input[kCaptureFrames];
  float output[2][kCaptureFrames];
};

using StateFunc = TestAsioState* (*)();

constexpr const char* kDriverName = "Plugkit Test ASIO Driver";
// The driver's class id, and a twin class the same DLL serves (for a second registration).
constexpr const wchar_t* kDriverClsid = L"{6E1C4A52-8D0B-4F3A-9C27-5B1D2E7F0A11}";
constexpr const wchar_t* kTwinClsid = L"{6E1C4A52-8D0B-4F3A-9C27-5B1D2E7F0A12}";
// Two driver names that share their first 31 bytes (all a listed name keeps), and the names the
// list gives them: the first keeps the cut, the second is numbered.
constexpr const char* kLongNameOne = "Plugkit Test ASIO Driver Number One";
constexpr const char* kLongNameTwo = "Plugkit Test ASIO Driver Number Two";
constexpr const char* kListedNameOne = "Plugkit Test ASIO Driver Number";
constexpr const char* kListedNameTwo = "Plugkit Test ASIO Driver Nu (2)";
constexpr long kInputs = 2;
constexpr long kOutputs = 2;
constexpr long kMinBuffer = 32;
constexpr long kMaxBuffer = 1024;
constexpr long kPreferredBuffer = 128;
constexpr long kGranularity = 32;
/** TestAsioState::event for a rate change (sampleRateDidChange), beyond the message selectors. */
constexpr long kRateEvent = 1000;

/** The signal the driver plays into input channel 0 at frame k of a stream. */
inline float InputTone(long long k, double rate)
{
  const double pi = 3.14159265358979323846;
  return static_cast<float>(0.4 * std::sin(2.0 * pi * 440.0 * static_cast<double>(k) / rate) +
                            0.1 * std::sin(2.0 * pi * 1234.5 * static_cast<double>(k) / rate));
}

inline std::wstring Wide(const char* utf8)
{
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 1), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &text[0], length);
  text.resize(text.size() - 1);
  return text;
}

inline std::wstring StateName(DWORD processId) { return L"PlugkitTestAsioDriverState-" + std::to_wstring(processId); }

/** The driver state of another process, once that process has loaded the driver; null before.
 * The view stays mapped for this process's life; the test may tell that driver what to do. */
inline TestAsioState* OpenDriverState(DWORD processId)
{
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, StateName(processId).c_str());
  if (!mapping)
    return nullptr;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(TestAsioState));
  CloseHandle(mapping); // the view keeps it
  return static_cast<TestAsioState*>(view);
}

/** Which of the DLL's classes a driver object was created as: 1 the driver's, 2 the twin's, 0
 * none (or no object). The driver answers only its own class id as an interface. */
inline int ClassOf(IUnknown* driver)
{
  const wchar_t* ids[2] = {kDriverClsid, kTwinClsid};
  for (int k = 0; driver && k < 2; ++k)
  {
    CLSID id;
    void* object = nullptr;
    if (SUCCEEDED(CLSIDFromString(ids[k], &id)) && SUCCEEDED(driver->QueryInterface(id, &object)) && object)
    {
      static_cast<IUnknown*>(object)->Release();
      return k + 1;
    }
  }
  return 0;
}

/** Registers name under the ASIO key with a class id, as an installer does. */
inline bool RegisterDriverName(const char* name, const wchar_t* clsid)
{
  const std::wstring path = L"SOFTWARE\\ASIO\\" + Wide(name);
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const std::wstring description = Wide(name);
  const bool ok = RegSetValueExW(key, L"CLSID", 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid),
                                 static_cast<DWORD>((wcslen(clsid) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS &&
      RegSetValueExW(key, L"Description", 0, REG_SZ, reinterpret_cast<const BYTE*>(description.c_str()),
                     static_cast<DWORD>((description.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

inline void UnregisterDriverName(const char* name)
{
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\ASIO\\" + Wide(name)).c_str());
}

/** Loads the driver DLL (kept loaded for the process), lets it register itself under its own
 * name and class ids, and returns its state; null when it cannot. */
inline TestAsioState* LoadTestDriver(const char* dllPath)
{
  HMODULE dll = LoadLibraryA(dllPath);
  if (!dll)
    return nullptr;
  using RegisterFunc = HRESULT(__stdcall*)();
  auto registerServer =
      reinterpret_cast<RegisterFunc>(reinterpret_cast<void*>(GetProcAddress(dll, "DllRegisterServer")));
  auto state = reinterpret_cast<StateFunc>(reinterpret_cast<void*>(GetProcAddress(dll, "TestAsioDriverState")));
  if (!registerServer || !state || FAILED(registerServer()))
    return nullptr;
  return state();
}

} // namespace asiotest

#endif // _WIN32
