// The wrapper's parts seen from inside the process: the ordered MIDI queue, key and speaker
// tables, the road of an editor edit to the host, controller calls reaching the editor, the
// channel context, the transport and the view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "plugkit/IOrderedMidiQueue.h"
#include "plugkit/ManualTimer.h"
#include "plugkit/VST3/IPluginVST3View.h"
#include "plugkit/VST3/VST3HostParamMenu.h"
#include "plugkit/VST3/sdk/KeyCodes.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "tests/hosts/vst3/HostObjects.h"
#include "tests/vst3_plugin/TestPlug.h"

using namespace vst3host;
using plugkit::IMidiMsg;
using plugkit::IOrderedMidiQueue;
using plugkit::test::TestPlug;

namespace {

// One in-process instance, initialised, with a handler; released at the end.
struct Instance
{
  explicit Instance(ComponentHandler* handler = nullptr)
  {
    plug = new TestPlug(plugkit::InstanceInfo());
    plug->initialize(&host);
    if (handler)
      plug->setComponentHandler(handler);
  }
  ~Instance()
  {
    plug->terminate();
    plug->release();
  }
  HostApplication host;
  TestPlug* plug;
};

// A plug-in on the framework with nothing of its own for teardown. Its destructor does what a
// timer on another thread may do at that moment, fire; an idle tick then would reach a
// plug-in whose own parts are going.
class IdleDuringTeardown : public TestPlug
{
public:
  explicit IdleDuringTeardown(bool& idleWhileDestroyed)
      : TestPlug(plugkit::InstanceInfo()), mIdleWhileDestroyed(idleWhileDestroyed)
  {}
  ~IdleDuringTeardown() override
  {
    mDestroying = true;
    if (auto* timer = static_cast<plugkit::ManualTimer*>(GetIdleTimer()))
      timer->Fire();
  }
  void OnIdle() override { mIdleWhileDestroyed |= mDestroying; }

private:
  bool& mIdleWhileDestroyed;
  bool mDestroying = false;
};

} // namespace

// The idle timer stops where the framework begins the teardown, before a derived destructor
// runs, whichever reference goes last (the host's, or the editor view's).
TEST(VST3Lifetime, IdleTimerStopsBeforeThePlugInIsDestroyed)
{
  plugkit::ScopedManualTimers manualTimers;
  for (bool viewLast : {false, true})
  {
    SCOPED_TRACE(viewLast ? "the view's reference goes last" : "the host's reference goes last");
    bool idleWhileDestroyed = false;
    HostApplication host;
    auto* plug = new IdleDuringTeardown(idleWhileDestroyed);
    ASSERT_EQ(plug->initialize(&host), Steinberg::kResultOk);
    ASSERT_NE(plug->GetIdleTimer(), nullptr);
    Steinberg::IPlugView* view = viewLast ? plug->createView("editor") : nullptr;
    plug->terminate();
    plug->release();
    if (view)
      view->release();
    EXPECT_FALSE(idleWhileDestroyed);
  }
}

TEST(VST3Parts, OrderedMidiQueue)
{
  IOrderedMidiQueue q;
  EXPECT_EQ(q.Capacity(), 512);
  q.Add(IMidiMsg(5, 0x90, 1, 0));
  q.Add(IMidiMsg(3, 0x90, 2, 0));
  q.Add(IMidiMsg(3, 0x90, 3, 0));
  ASSERT_EQ(q.NUnsent(), 3);
  EXPECT_EQ(q.Peek(0).mData1, 2); // equal offsets keep their arrival order
  EXPECT_EQ(q.Peek(1).mData1, 3);
  EXPECT_EQ(q.Peek(2).mData1, 1);

  q.Consume(1);
  q.EndBlock(2); // unsent messages move earlier by the block
  ASSERT_EQ(q.NUnsent(), 2);
  EXPECT_EQ(q.Peek(0).mOffset, 1);
  EXPECT_EQ(q.Peek(1).mOffset, 3);

  ASSERT_TRUE(q.Resize(1000));
  EXPECT_EQ(q.Capacity(), 1024);
  EXPECT_EQ(q.GrowthStep(), 1024);
  EXPECT_EQ(q.NUnsent(), 2);
  EXPECT_FALSE(q.Resize(0));
  EXPECT_FALSE(q.Resize(-3));
  EXPECT_EQ(q.Capacity(), 1024);

  // Full: the audio thread never allocates, the new message is dropped.
  q.Clear();
  for (int i = 0; i < 1024; ++i)
    ASSERT_TRUE(q.Add(IMidiMsg(i, 0xB0, 0, 0)));
  EXPECT_FALSE(q.Add(IMidiMsg(0, 0xB0, 1, 0)));
  EXPECT_EQ(q.Capacity(), 1024);
  // Sent messages make room again.
  q.Consume(10);
  EXPECT_TRUE(q.Add(IMidiMsg(2000, 0xB0, 2, 0)));
  EXPECT_EQ(q.Peek(q.NUnsent() - 1).mOffset, 2000);
}

TEST(VST3Parts, KeyCodes)
{
  using namespace Steinberg;
  struct Case
  {
    int code;
    int vk;
  };
  const Case cases[] = {{KEY_BACK, 8},     {KEY_RETURN, 13},  {KEY_SPACE, 32}, {KEY_NEXT, 34},  {KEY_PAGEDOWN, 34},
                        {KEY_PAGEUP, 33},  {KEY_END, 35},     {KEY_DOWN, 40},  {KEY_ENTER, 13}, {KEY_HELP, 47},
                        {KEY_NUMPAD0, 96}, {KEY_DIVIDE, 111}, {KEY_F1, 112},   {KEY_F12, 123},  {KEY_NUMLOCK, 144},
                        {KEY_SCROLL, 145}, {KEY_SHIFT, 16},   {KEY_ALT, 18},   {58, 0},         {127, 0},
                        {-1, 0},           {128, 48},         {128 + 17, 65}};
  for (const Case& c : cases)
    EXPECT_EQ(plugkit::TranslateVST3KeyCode(c.code, 0), c.vk) << c.code;

  plugkit::IKeyPress ret = plugkit::MakeVST3KeyPress(0, KEY_RETURN, 0);
  EXPECT_EQ(ret.VK, 13);
  EXPECT_STREQ(ret.utf8, "");
  plugkit::IKeyPress space = plugkit::MakeVST3KeyPress(0, KEY_SPACE, 0);
  EXPECT_EQ(space.VK, 32);
  EXPECT_STREQ(space.utf8, " ");
  plugkit::IKeyPress a = plugkit::MakeVST3KeyPress('a', 0, 0x5);
  EXPECT_STREQ(a.utf8, "a");
  EXPECT_EQ(a.VK & 0xFF, 'A'); // the layout's key for "a"
  EXPECT_TRUE(a.S);
  EXPECT_TRUE(a.C);
  EXPECT_FALSE(a.A);
  plugkit::IKeyPress euro = plugkit::MakeVST3KeyPress(0x20AC, 0, kAlternateKey);
  EXPECT_STREQ(euro.utf8, ""); // only single-byte characters become text
  EXPECT_TRUE(euro.A);
}

TEST(VST3Parts, SpeakerArrangements)
{
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16})
  {
    const uint64_t arr = plugkit::SpeakerArrangementForChannels(n);
    EXPECT_EQ(Steinberg::Vst::SpeakerArr::getChannelCount(arr), n);
  }
  for (int n : {0, 11, 12, 15, 17, -64})
    EXPECT_EQ(plugkit::SpeakerArrangementForChannels(n), 0u);
  EXPECT_EQ(plugkit::SpeakerArrangementForChannels(1), 0x80000u);
}

TEST(VST3Edits, EditorEditReachesTheHost)
{
  ComponentHandler handler;
  Instance in(&handler);
  TestPlug& p = *in.plug;
  p.BeginParamEditFromUI(0);
  p.SetParamValueFromUI(0, 0.75);
  p.EndParamEditFromUI(0);
  ASSERT_EQ(handler.mCalls.size(), 3u);
  EXPECT_EQ(handler.mCalls[0].what, "begin");
  EXPECT_EQ(handler.mCalls[1].what, "perform");
  EXPECT_EQ(handler.mCalls[1].id, 0u);
  EXPECT_DOUBLE_EQ(handler.mCalls[1].value, 0.75);
  EXPECT_EQ(handler.mCalls[2].what, "end");
  EXPECT_DOUBLE_EQ(p.getParamNormalized(0), 0.75);
  EXPECT_DOUBLE_EQ(p.GetParam(0)->Value(), 6.0);
  EXPECT_EQ(p.mLastChangeIdx, 0);
  EXPECT_EQ(p.mLastChangeSource, plugkit::kUI);
  EXPECT_EQ(p.mLastChangeOffset, -1);

  handler.mCalls.clear();
  p.SendAllParamValuesToHost();
  ASSERT_EQ(handler.mCalls.size(), 8u);
  EXPECT_EQ(handler.mCalls.front().what, "startGroup");
  EXPECT_EQ(handler.mCalls.back().what, "finishGroup");
  EXPECT_EQ(handler.Count("perform"), 6);
  EXPECT_EQ(handler.Count("begin"), 0);

  handler.mCalls.clear();
  p.NotifyHostParamInfoChanged();
  ASSERT_EQ(handler.Count("restart"), 1);
  EXPECT_EQ(handler.mCalls[0].flags, Steinberg::Vst::kParamTitlesChanged);
}

TEST(VST3Edits, ControllerValueReachesTheEditorNotTheDsp)
{
  Instance in;
  TestPlug& p = *in.plug;
  p.mLastChangeIdx = -1;
  p.mUIValues.clear();
  ASSERT_EQ(p.setParamNormalized(3, 0.7), Steinberg::kResultOk);
  ASSERT_EQ(p.mUIValues.size(), 1u);
  EXPECT_EQ(p.mUIValues[0].paramIdx, 3);
  EXPECT_DOUBLE_EQ(p.mUIValues[0].value, 0.7);
  EXPECT_TRUE(p.mUIValues[0].normalized);
  EXPECT_EQ(p.GetParam(3)->Value(), 20.0 + std::round(0.7 * 1980.0));
  EXPECT_EQ(p.mLastChangeIdx, -1); // the DSP hears of it from the processing call
  // The bypass only changes its controller value.
  ASSERT_EQ(p.setParamNormalized(0x10000, 1.0), Steinberg::kResultOk);
  EXPECT_FALSE(p.GetBypassed());
  EXPECT_EQ(p.mUIValues.size(), 1u);
  // NaN counts as the parameter's default (a hostile host's values are taken clamped).
  ASSERT_EQ(p.setParamNormalized(2, std::numeric_limits<double>::quiet_NaN()), Steinberg::kResultOk);
  EXPECT_DOUBLE_EQ(p.getParamNormalized(2), p.GetParam(2)->GetDefault(true));
}

TEST(VST3Edits, MidiControllerParametersBecomeMessages)
{
  Instance in;
  TestPlug& p = *in.plug;
  Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 64, 48000.0};
  ASSERT_EQ(p.setupProcessing(setup), Steinberg::kResultTrue);
  ParameterChanges changes;
  changes.Add(65545, {{3, 1.0}});             // controller 7 on channel 0
  changes.Add(65538 + 129, {{4, 0.5}});       // pitch bend centre
  changes.Add(65538 + 130 + 129, {{5, 0.0}}); // pitch bend, channel 1, bottom
  changes.Add(65538 + 128, {{6, 0.5}});       // channel pressure
  Steinberg::Vst::ProcessData data;
  data.numSamples = 0;
  data.inputParameterChanges = &changes;
  p.mMidiIn.clear();
  p.process(data);
  ASSERT_EQ(p.mMidiIn.size(), 4u);
  auto is = [](const IMidiMsg& m, int offset, int status, int d1, int d2) {
    return m.mOffset == offset && m.mStatus == status && m.mData1 == d1 && m.mData2 == d2;
  };
  EXPECT_TRUE(is(p.mMidiIn[0], 3, 0xB0, 7, 127));
  EXPECT_TRUE(is(p.mMidiIn[1], 4, 0xE0, 0x00, 0x40));
  EXPECT_TRUE(is(p.mMidiIn[2], 5, 0xE1, 0x00, 0x00));
  EXPECT_TRUE(is(p.mMidiIn[3], 6, 0xD0, 63, 0));
  // Without MIDI output nothing empties the queue towards the host: it stays bounded.
  EXPECT_TRUE(p.GetMidiOutQueue().Empty());
}

TEST(VST3Context, ChannelContextInfos)
{
  Instance in;
  TestPlug& p = *in.plug;
  using namespace Steinberg::Vst::ChannelContext;
  HostAttributeList list;
  const Steinberg::char16 name[] = {'T', 'r', 'a', 'c', 'k', ' ', 0x00E9, 0};
  list.setInt(kChannelNameLengthKey, 7);
  list.setString(kChannelNameKey, name);
  list.setInt(kChannelIndexKey, 4);
  list.setInt(kChannelColorKey, static_cast<Steinberg::int64>(0xFF336699u));
  list.setInt(kChannelIndexNamespaceOrderKey, 2);
  ASSERT_EQ(p.setChannelContextInfos(&list), Steinberg::kResultTrue);
  plugkit::StringBuf text;
  p.GetChannelName(text);
  EXPECT_STREQ(text.Get(), "Track \xC3\xA9");
  EXPECT_EQ(p.GetChannelIndex(), 4);
  EXPECT_EQ(p.GetChannelNamespaceIndex(), 2);
  int r = 0, g = 0, b = 0;
  p.GetChannelColor(r, g, b);
  EXPECT_EQ(r, 0x33);
  EXPECT_EQ(g, 0x66);
  EXPECT_EQ(b, 0x99);

  // Lengths outside 0..1024 are ignored; keys the list lacks keep their values.
  HostAttributeList odd;
  odd.setInt(kChannelNameLengthKey, 5000);
  odd.setString(kChannelNameKey, name);
  ASSERT_EQ(p.setChannelContextInfos(&odd), Steinberg::kResultTrue);
  HostAttributeList negative;
  negative.setInt(kChannelNameLengthKey, -2);
  ASSERT_EQ(p.setChannelContextInfos(&negative), Steinberg::kResultTrue);
  p.GetChannelName(text);
  EXPECT_STREQ(text.Get(), "Track \xC3\xA9");
  EXPECT_EQ(p.GetChannelIndex(), 4);
  EXPECT_EQ(p.setChannelContextInfos(nullptr), Steinberg::kResultFalse);
}

TEST(VST3Context, TransportFromTheProcessContext)
{
  Instance in;
  TestPlug& p = *in.plug;
  // Before any context: all zero, no sample position.
  EXPECT_EQ(p.GetProcessContext().tempo, 0.0);
  Steinberg::Vst::ProcessData data;
  p.process(data);
  EXPECT_EQ(p.GetTransportInfo().mTempo, 0.0);
  EXPECT_EQ(p.GetTransportInfo().mSamplePos, -1.0);

  Steinberg::Vst::ProcessContext ctx{};
  ctx.state = Steinberg::Vst::ProcessContext::kPlaying;
  ctx.tempo = 133.7;
  ctx.projectTimeSamples = 4800;
  ctx.timeSigNumerator = 7;
  ctx.timeSigDenominator = 8;
  data.processContext = &ctx;
  p.process(data);
  EXPECT_TRUE(p.GetTransportInfo().mIsPlaying);
  EXPECT_FALSE(p.GetTransportInfo().mIsLooping);
  EXPECT_EQ(p.GetTransportInfo().mSamplePos, -1.0); // no 0x200 flag
  EXPECT_EQ(p.GetTransportInfo().mTempo, 133.7);
  EXPECT_EQ(p.GetTransportInfo().mNumerator, 7);

  ctx.state |= Steinberg::Vst::ProcessContext::kProjectTimeMusicValid | Steinberg::Vst::ProcessContext::kCycleActive;
  p.process(data);
  data.processContext = nullptr; // the last one stays in force
  p.process(data);
  EXPECT_EQ(p.GetTransportInfo().mSamplePos, 4800.0);
  EXPECT_TRUE(p.GetTransportInfo().mIsLooping);

  // setProcessing(false) resets, true does not.
  const int resets = p.mResets;
  p.setProcessing(true);
  EXPECT_EQ(p.mResets, resets);
  p.setProcessing(false);
  EXPECT_EQ(p.mResets, resets + 1);
}

TEST(VST3View, SizesKeysScaleAndResizeRequests)
{
  Instance in;
  TestPlug& p = *in.plug;
  EXPECT_EQ(p.createView("Editor"), nullptr);
  EXPECT_EQ(p.createView(nullptr), nullptr);
  Steinberg::IPlugView* view = p.createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(static_cast<Steinberg::IPlugView*>(p.GetView()), view);

  Steinberg::ViewRect r;
  ASSERT_EQ(view->getSize(&r), Steinberg::kResultTrue);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 400);
  EXPECT_EQ(view->getSize(nullptr), Steinberg::kInvalidArgument);
  Steinberg::ViewRect big(0, 0, 2000, 100);
  view->checkSizeConstraint(&big);
  EXPECT_EQ(big.getWidth(), 1600);
  EXPECT_EQ(big.getHeight(), 200);
  Steinberg::ViewRect ok(10, 10, 1010, 510);
  view->checkSizeConstraint(&ok);
  EXPECT_EQ(ok.getWidth(), 1000);
  EXPECT_EQ(ok.getHeight(), 500);
  EXPECT_EQ(view->checkSizeConstraint(nullptr), Steinberg::kInvalidArgument);
  EXPECT_EQ(view->canResize(), Steinberg::kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), Steinberg::kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("NSView"), Steinberg::kResultFalse);

  int parent = 0;
  EXPECT_EQ(view->attached(&parent, "NSView"), Steinberg::kResultOk);
  EXPECT_TRUE(p.mOpenedIn.empty());
  EXPECT_EQ(view->attached(&parent, "HWND"), Steinberg::kResultOk);
  ASSERT_EQ(p.mOpenedIn.size(), 1u);
  EXPECT_EQ(p.mOpenedIn[0], &parent);

  EXPECT_EQ(view->onKeyDown(0, Steinberg::KEY_RETURN, 0), Steinberg::kResultTrue);
  EXPECT_EQ(view->onKeyDown('x', 0, 0), Steinberg::kResultFalse);
  ASSERT_EQ(p.mKeys.size(), 2u);
  EXPECT_STREQ(p.mKeys[1].utf8, "x");

  Steinberg::IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(view->queryInterface(Steinberg::IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)),
            Steinberg::kResultOk);
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), Steinberg::kResultTrue);
  EXPECT_EQ(p.mScreenScale, 2.0f);
  scale->release();

  // The editor's own resize request reaches the host's plug frame.
  PlugFrame frame;
  view->setFrame(&frame);
  EXPECT_TRUE(p.ResizeEditor(1200, 600));
  ASSERT_EQ(frame.mResizes.size(), 1u);
  EXPECT_EQ(frame.mResizes[0].getWidth(), 1200);
  EXPECT_EQ(frame.mResizes[0].getHeight(), 600);
  EXPECT_EQ(p.GetEditorWidth(), 1200);
  EXPECT_TRUE(p.ResizeEditor(1200, 600)); // unchanged: the host is not asked again
  EXPECT_EQ(frame.mResizes.size(), 1u);

  EXPECT_EQ(view->removed(), Steinberg::kResultOk);
  EXPECT_EQ(p.mCloses, 1);
  view->setFrame(nullptr);
  // The host destroys the view: the wrapper forgets it, so a later resize request does not
  // reach a dead object.
  view->release();
  EXPECT_EQ(p.GetView(), nullptr);
  EXPECT_TRUE(p.ResizeEditor(900, 450));
  EXPECT_EQ(frame.mResizes.size(), 1u);
}

namespace {

// A control's side of the host menu: counts references and records the chosen items.
class MenuTarget : public Steinberg::Vst::IContextMenuTarget
{
public:
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
  {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return static_cast<Steinberg::uint32>(++refs); }
  Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32>(--refs); }
  Steinberg::tresult PLUGIN_API executeMenuItem(Steinberg::int32 tag) override
  {
    chosen.push_back(tag);
    return Steinberg::kResultOk;
  }
  int refs = 1;
  std::vector<int> chosen;
};

} // namespace

TEST(VST3View, HostParameterMenu)
{
  const plugkit::HostMenuItem items[] = {{"Reset", false}, {nullptr, false}, {"Learn", true}};
  for (bool offer3 : {true, false})
  {
    MenuTarget target; // outlives the host's menu, which lets go of it last
    ComponentHandler handler(true, offer3);
    Instance in(&handler);
    // No view yet: nothing.
    EXPECT_FALSE(plugkit::OpenVST3HostParamMenu(*in.plug, &target, items, 3, 2, 100.0f, 50.0f, 3.0f));
    Steinberg::IPlugView* view = in.plug->createView("editor");
    const bool shown = plugkit::OpenVST3HostParamMenu(*in.plug, &target, items, 3, 2, 100.0f, 50.0f, 1.5f * 2.0f);
    EXPECT_EQ(shown, offer3);
    if (offer3)
    {
      EXPECT_EQ(handler.mMenuParam, 2u);
      EXPECT_EQ(handler.mMenuView, view);
      ASSERT_EQ(handler.mMenu.mItems.size(), 3u);
      EXPECT_EQ(handler.mMenu.mItems[0].first.name[0], 'R');
      EXPECT_EQ(handler.mMenu.mItems[1].first.name[0], 0);
      EXPECT_EQ(handler.mMenu.mItems[2].first.tag, 2);
      EXPECT_EQ(handler.mMenu.mItems[2].first.flags, Steinberg::Vst::IContextMenuItem::kIsDisabled);
      EXPECT_EQ(handler.mMenu.mItems[0].first.flags, 0);
      ASSERT_EQ(handler.mMenu.mPopups.size(), 1u);
      EXPECT_EQ(handler.mMenu.mPopups[0].first, 300);
      EXPECT_EQ(handler.mMenu.mPopups[0].second, 150);
      // The host carries out a choice of ours by handing the tag back.
      handler.mMenu.mItems[0].second->executeMenuItem(handler.mMenu.mItems[0].first.tag);
      EXPECT_EQ(target.chosen, std::vector<int>{0});
      EXPECT_GE(target.refs, 1); // the host's references never end the control's life
    }
    else
    {
      EXPECT_EQ(handler.Count("menu"), 0);
    }
    view->release();
  }
}
