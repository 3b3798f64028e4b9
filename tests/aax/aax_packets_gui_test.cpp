/*
 * Exercises the packet sender and the effect GUI against a fake host. CountingHandler fills
 * packets with a fixed four-byte word and a chosen result. ManyParameters registers integer
 * parameters followed by one bool. RecordingGUI logs its view hooks into a vector the test reads.
 * The sender tests bind parameter ids to packet ids, mark, send, and count how many posts reach
 * the controller's ControllerV1 slot 12. The GUI tests call interface slots by number through
 * CallSlot and check hook order, reference counts and container state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/hosts/aax/host/HostBoundary.h"
#include "aax-library/AAX_CEffectGUI.h"
#include "aax-library/AAX_CEffectParameters.h"
#include "aax-library/AAX_CParameter.h"
#include "aax-library/AAX_DisplayDelegates.h"
#include "aax-library/AAX_TaperDelegates.h"
#include "plugkit/AAX/AAX_CIPluginTaperDelegate.h"
#include "tests/aax/aax_fixture.h"

using aaxhost::FakeHost;
using aaxhost::FakeObject;
using aaxtest::Unknown;

namespace {

// Fills with a fixed result and counts its fills; optionally calls back into the sender.
struct CountingHandler : AAX_IPacketHandler
{
  int* fills;
  AAX_Result result;
  AAX_CPacketSender* reenter = nullptr;
  CountingHandler(int* f, AAX_Result r) : fills(f), result(r) {}
  // The copy keeps the same fills pointer and reenter, so a clone held by the sender still counts
  // into the test's int and calls back into the same sender.
  AAX_IPacketHandler* Clone() const override { return new CountingHandler(*this); }
  AAX_Result Fill(AAX_CParamID id, AAX_CDataPacket& packet) const override
  {
    ++*fills;
    if (reenter)
      reenter->MarkPacketsForParameter(id, false); // same thread: must not block
    const uint32_t word = 0xA5A5A5A5u;
    std::memcpy(packet.ResizeData(4), &word, 4);
    packet.SetSize(4);
    // A non-zero result makes the sender skip the post, as the failing case in MarkSendAndRefuse
    // shows.
    return result;
  }
};

// An effect with N double parameters named "1".."N" and a bool.
class ManyParameters : public AAX_CEffectParameters
{
public:
  explicit ManyParameters(int count) : mCount(count) {}
  AAX_Result PrepareEffect() override
  {
    // Every integer parameter shares this 0..100 taper and whole-number display; its default
    // equals its index, so "1" starts at 1.
    AAX_CLinearTaperDelegate<int32_t, 1> taper(0, 100);
    AAX_CNumberDisplayDelegate<int32_t, 0, 0> display;
    // Runs count − 1 times: with count 3 it registers "1" and "2", and the bool then takes "3".
    for (int i = 1; i < mCount; ++i)
      mParameterRegistry.Register(
          new AAX_CParameter<int32_t>(std::to_string(i).c_str(), AAX_CString("P"), i, taper, display, true));
    AAX_CBinaryTaperDelegate<bool> boolTaper;
    AAX_CBinaryDisplayDelegate<bool> boolDisplay("off", "on");
    mParameterRegistry.Register(
        new AAX_CParameter<bool>(std::to_string(mCount).c_str(), AAX_CString("B"), true, boolTaper, boolDisplay, true));
    return AAX_SUCCESS;
  }

private:
  int mCount;
};

class RecordingGUI : public AAX_CEffectGUI
{
public:
  // A reference to the caller's vector, so the entries stay readable after the host releases the
  // GUI object.
  std::vector<std::string>& log;
  explicit RecordingGUI(std::vector<std::string>& l) : log(l) {}
  void PrepareView() override { log.push_back("prepare"); }
  void OpenView() override { log.push_back("open"); }
  void CloseView() override { log.push_back("close"); }
  AAX_Result OnParameterUpdated(const char* id) override
  {
    log.push_back(std::string("param ") + id);
    return AAX_SUCCESS;
  }
};

} // namespace

TEST(AaxPacketSender, MarkSendAndRefuse)
{
  FakeHost host;
  FakeObject& o = host.Make("controller", {"ControllerV1"});
  // The wrapper is built over an object that only offers ControllerV1; calls to its slot 12 are
  // what these checks count as posts.
  AAX_VController controller(Unknown(o));
  AAX_CPacketSender sender;
  sender.Attach(&controller, nullptr);
  // Marking an unbound parameter returns 0, and sending with nothing marked makes no post.
  EXPECT_EQ(sender.MarkPacketsForParameter("none", true), 0);
  EXPECT_EQ(sender.SendMarkedPackets(), 0);
  EXPECT_EQ(host.CountCalls("ControllerV1", 12), 0u);

  int fills = 0;
  CountingHandler ok(&fills, 0);
  // A negative packet id would make a binding without a packet.
  EXPECT_EQ(sender.BindPacket("a", -1, ok), -20043);
  EXPECT_EQ(sender.BindingCount(), 0u);
  EXPECT_EQ(sender.PacketCount(), 0u);

  EXPECT_EQ(sender.BindPacket("a", 4, ok), 0);
  EXPECT_EQ(sender.BindPacket("b", 4, ok), 0);
  // "a" and "b" both bind packet 4, so only one packet exists; marking both then sending fills it
  // once and posts once.
  EXPECT_EQ(sender.PacketCount(), 1u);
  sender.MarkPacketsForParameter("a", true);
  sender.MarkPacketsForParameter("b", true);
  // The controller's answer to slot 12 is set to 3, and SendMarkedPackets returns that answer.
  o.SetResult("ControllerV1", 12, 3);
  EXPECT_EQ(sender.SendMarkedPackets(), 3);
  EXPECT_EQ(fills, 1);
  ASSERT_EQ(host.CountCalls("ControllerV1", 12), 1u);
  auto post = host.CallsTo("ControllerV1", 12)[0];
  // Argument 0 is the packet id and argument 2 the size: id 4 and the four-byte word.
  EXPECT_EQ(post.args[0].i, 4);
  EXPECT_EQ(post.args[2].i, 4);
  EXPECT_FALSE(sender.Packet(4)->IsDirty());

  // A failing fill is not posted and the packet is clean afterwards.
  int failedFills = 0;
  CountingHandler failing(&failedFills, -1);
  sender.BindPacket("c", 9, failing);
  // A newly bound packet is dirty at once, so the next send fills it without any mark.
  EXPECT_TRUE(sender.Packet(9)->IsDirty());
  EXPECT_EQ(sender.SendMarkedPackets(), 0);
  EXPECT_EQ(failedFills, 1);
  // The failed fill still leaves the packet clean, and the post count stays at 1.
  EXPECT_FALSE(sender.Packet(9)->IsDirty());
  EXPECT_EQ(host.CountCalls("ControllerV1", 12), 1u);

  // A handler that calls back into the sender on the same thread does not block.
  CountingHandler reentrant(&fills, 0);
  reentrant.reenter = &sender;
  sender.BindPacket("d", 11, reentrant);
  // The nested MarkPacketsForParameter runs during this send on the same thread; the send still
  // completes and returns 3, the controller's set answer.
  EXPECT_EQ(sender.SendMarkedPackets(), 3);

  // Without a controller wrapper the post answers -20004.
  AAX_CPacketSender detached;
  detached.BindPacket("x", 0, ok);
  // Binding works without a controller; only posting fails.
  EXPECT_EQ(detached.SendMarkedPackets(), -20004);
}

TEST(AaxPacketSender, FillsFromParameterValues)
{
  FakeHost host;
  FakeObject& o = host.Make("controller", {"ControllerV1"});
  // "1" and "2" are integers with defaults 1 and 2; "3" is the bool, set true.
  ManyParameters effect(3);
  ASSERT_EQ(effect.Initialize(Unknown(o)), 0);
  AAX_CPacketSender& sender = effect.PacketSender();
  AAX_CDataPacket packet(1);
  EXPECT_EQ(sender.FillPacketFromParameter("1", packet), 0);
  // An int32 parameter fills four bytes holding its current value.
  EXPECT_EQ(packet.GetSize(), 4);
  int32_t i = 0;
  std::memcpy(&i, packet.Data(), 4);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(sender.FillPacketFromParameter("3", packet), 0);
  std::memcpy(&i, packet.Data(), 4);
  EXPECT_EQ(i, 1); // the bool as a 4-byte integer
  EXPECT_EQ(sender.FillPacketFromParameter("missing", packet), -20004);

  plugkit::IParam gain;
  gain.InitDouble("Gain", 2.5, 0.0, 10.0, 0.01);
  AAX_CIPluginTaperDelegate<double> taper(&gain);
  AAX_CNumberDisplayDelegate<double, 2, 0> display;
  effect.Parameters().SetAutomationDelegate(nullptr);
  effect.Parameters().Register(new AAX_CParameter<double>("g", AAX_CString("Gain"), 2.5, taper, display, true));
  EXPECT_EQ(sender.FillPacketFromParameter("g", packet), 0);
  // A double parameter fills eight bytes, so the size goes from 4 to 8.
  EXPECT_EQ(packet.GetSize(), 8);
  double d = 0;
  std::memcpy(&d, packet.Data(), 8);
  EXPECT_EQ(d, 2.5);
  effect.Uninitialize();
}

TEST(AaxPacketSender, ThreadStressMarkingAndSending)
{
  FakeHost host;
  AAX_CPacketSender sender;
  int fills = 0;
  CountingHandler ok(&fills, 0);
  sender.BindPacket("a", 1, ok);
  sender.BindPacket("b", 2, ok);
  // The fake host is not thread-safe, so no controller: posts answer -20004.
  auto mark = [&] {
    for (int i = 0; i < 2000; ++i)
      sender.MarkPacketsForParameter(i % 2 ? "a" : "b", true);
  };
  auto send = [&] {
    for (int i = 0; i < 2000; ++i)
      sender.SendMarkedPackets();
  };
  // Two threads mark while one sends, all through the same sender.
  std::thread a(mark), b(send);
  mark();
  a.join();
  b.join();
  // How marks and sends interleave varies, so the check only requires that some send found a dirty
  // packet.
  EXPECT_GT(fills, 0);
}

TEST(AaxEffectGUI, NullHostAndHookOrder)
{
  std::vector<std::string> log;
  auto* gui = new RecordingGUI(log);
  void* iface = static_cast<AAX_IEffectGUI*>(gui);
  // Slot 1 here and the successful slot 0 query below are matched by the two slot 2 calls; the
  // second of those answers 0.
  aaxhost::CallSlot<uint32_t>(iface, 1);
  // Slot 3 with a null host answers -20011 and runs no hook, yet GetController stays non-null.
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 3, static_cast<void*>(nullptr)), -20011);
  EXPECT_TRUE(log.empty());
  EXPECT_NE(gui->GetController(), nullptr);

  // Detaching with nothing attached still closes once; uninitialising without a container calls nothing.
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 6, static_cast<void*>(nullptr)), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"close"}));
  log.clear();
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 4), 0);
  EXPECT_TRUE(log.empty());

  void* out = nullptr;
  // Querying the effect-GUI id writes back the same interface pointer held in iface.
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 0, &aaxhost::ids::EffectGUI, &out), 0);
  EXPECT_EQ(out, iface);
  aaxhost::CallSlot<uint32_t>(iface, 2);
  // With all-null arguments, slot 11 answers -20004 and slot 5 answers 0; slot 12 takes an id, a
  // bool and an int.
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 11, nullptr, nullptr, nullptr), -20004);
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 5, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 12, "1", true, 3), 0);
  EXPECT_EQ(aaxhost::CallSlot<uint32_t>(iface, 2), 0u);
}

TEST(AaxEffectGUI, AttachingNotifiesEveryParameterInOrder)
{
  FakeHost host;
  // Parameters "1".."21" are integers and "22" is the bool, so attaching a container logs 22
  // updates.
  auto* effect = new ManyParameters(22);
  void* effectIface = static_cast<AAX_IEffectParameters*>(effect);
  // Slot 1 gives the effect a count of 1; the GUI's attach raises it to 2.
  aaxhost::CallSlot<uint32_t>(effectIface, 1);
  FakeObject& controller = host.Make("controller", {"ControllerV1", "TransportV1", "AutomationDelegate"});
  // Queries for the effect-parameters interface on the controller go to the effect, which is how
  // the GUI reaches it.
  controller.Forward(aaxhost::ids::EffectParametersV1, effectIface);
  ASSERT_EQ(effect->Initialize(Unknown(controller)), 0);

  std::vector<std::string> log;
  auto* gui = new RecordingGUI(log);
  void* iface = static_cast<AAX_IEffectGUI*>(gui);
  aaxhost::CallSlot<uint32_t>(iface, 1);
  // Attaching the controller through slot 3 runs only PrepareView; OpenView waits for a container.
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 3, Unknown(controller)), 0);
  EXPECT_EQ(gui->GetEffectParameters(), effectIface);
  EXPECT_EQ(effect->GetReferenceCount(), 2);
  EXPECT_NE(gui->GetTransport(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"prepare"}));

  FakeObject& window = host.Make("window", {"ViewContainerV1"});
  int native = 0;
  // The container's slot 4 answers the address of native and slot 3 answers 2; the GUI reports
  // them as its native view and container kind.
  window.SetResult("ViewContainerV1", 4, static_cast<int64_t>(reinterpret_cast<intptr_t>(&native)));
  window.SetResult("ViewContainerV1", 3, 2);
  log.clear();
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 6, Unknown(window)), 0);
  // One "open", then one "param N" for each of the 22 parameters in registration order: 1 + 22 =
  // 23 entries.
  ASSERT_EQ(log.size(), 23u);
  EXPECT_EQ(log[0], "open");
  for (int i = 1; i <= 22; ++i)
    EXPECT_EQ(log[i], "param " + std::to_string(i));
  EXPECT_EQ(gui->ContainerNativeView(), &native);
  EXPECT_EQ(gui->ContainerKind(), 2);

  // A new container replaces the old one without a close.
  log.clear();
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 6, Unknown(window)), 0);
  EXPECT_EQ(log.front(), "open");

  log.clear();
  // Slot 4 closes the view once, drops the container and the effect, and brings the effect's count
  // from 2 back to 1.
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 4), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"close"}));
  EXPECT_EQ(gui->GetViewContainer(), nullptr);
  EXPECT_EQ(gui->GetEffectParameters(), nullptr);
  EXPECT_EQ(effect->GetReferenceCount(), 1);
  EXPECT_EQ(gui->ContainerNativeView(), nullptr);
  EXPECT_EQ(gui->ContainerKind(), 0);

  // Released while a container is attached: dropped without calling into the
  // editor part that is already destroyed.
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 3, Unknown(controller)), 0);
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(iface, 6, Unknown(window)), 0);
  log.clear();
  // The last release answers 0 with an empty log, so CloseView never runs, and the effect's count
  // returns to 1.
  EXPECT_EQ(aaxhost::CallSlot<uint32_t>(iface, 2), 0u);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(effect->GetReferenceCount(), 1);

  effect->Uninitialize();
  // Balances the slot 1 call made on the effect at the start.
  aaxhost::CallSlot<uint32_t>(effectIface, 2);
}
