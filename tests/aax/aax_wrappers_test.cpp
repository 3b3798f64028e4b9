/*
 * Checks that each library wrapper forwards its calls to the right slot of the right version of a
 * fake host object, and what it returns when a version or the whole host interface is absent.
 * FakeHost builds objects that answer a listed set of interface versions, records every call with
 * its arguments, and lets a test preset a slot's result or run a hook that writes out-parameters.
 * Wrappers that create host objects do so through a ComponentFactory interface and classes defined
 * on the FakeHost, so tests define those classes before building the wrapper. Reference counts on
 * the fake objects then show what each wrapper took and released.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/hosts/aax/host/HostBoundary.h"
#include "aax-library/AAX_VAutomationDelegate.h"
#include "aax-library/AAX_VController.h"
#include "aax-library/AAX_VDescriptors.h"
#include "aax-library/AAX_VPageTable.h"
#include "tests/aax/aax_fixture.h"

using aaxhost::Call;
using aaxhost::FakeHost;
using aaxhost::FakeObject;
using aaxtest::Unknown;
namespace ids = aaxhost::ids;

namespace {

// Turns a small integer into a recognizable pointer so tests can match it against recorded
// arguments.
void* P(uintptr_t v) { return reinterpret_cast<void*>(v); }

// The arguments of the last call to one host slot, as integers.
std::vector<int64_t> LastArgs(const FakeHost& host, const std::string& iface, int slot)
{
  // Calls come back in order, so back() is the most recent; with no calls the result is empty and
  // any comparison against expected arguments fails.
  auto calls = host.CallsTo(iface, slot);
  std::vector<int64_t> out;
  if (calls.empty())
    return out;
  for (const auto& a : calls.back().args)
    out.push_back(a.kind == aaxhost::Arg::kInt ? a.i : static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.p)));
  return out;
}

} // namespace

TEST(AaxController, ReachesTheListedHostSlots)
{
  FakeHost host;
  FakeObject& o = host.Make("controller", {"ControllerV1"});
  // The hook plays the host by writing the sample rate through the first argument.
  o.SetHook("ControllerV1", 4, [](Call& c) {
    *c.args[0].As<float>() = 48000.0f;
    return int64_t(0);
  });
  // Slot 10 returns 7, so SetSignalLatency is shown to hand the host's result straight back.
  o.SetResult("ControllerV1", 10, 7);
  AAX_VController c(Unknown(o));
  float rate = 0;
  EXPECT_EQ(c.GetSampleRate(&rate), 0);
  EXPECT_EQ(rate, 48000.0f);
  uint32_t stem = 0;
  EXPECT_EQ(c.GetInputStemFormat(&stem), 0);
  // The caller's own stem pointer must reach the host, not a copy.
  EXPECT_EQ(host.CallsTo("ControllerV1", 5)[0].args[0].p, &stem);
  EXPECT_EQ(c.GetOutputStemFormat(&stem), 0);
  EXPECT_EQ(host.CountCalls("ControllerV1", 6), 1u);
  EXPECT_EQ(c.SetSignalLatency(64), 7);
  EXPECT_EQ(LastArgs(host, "ControllerV1", 10), (std::vector<int64_t>{64}));
  const char payload[4] = {1, 2, 3, 4};
  EXPECT_EQ(c.PostPacket(3, payload, 4), 0);
  EXPECT_EQ(LastArgs(host, "ControllerV1", 12),
            (std::vector<int64_t>{3, static_cast<int64_t>(reinterpret_cast<uintptr_t>(payload)), 4}));

  // Unnamed first-version slots, 16 to 18 in the host's other order.
  const struct
  {
    // A member pointer on the interface, so each call goes through the virtual table as an
    // interface caller would make it.
    AAX_Result (AAX_IController::*op)(void*, void*, void*);
    int hostSlot;
  } first[] = {
      {&AAX_IController::Operation1, 3},   {&AAX_IController::Operation5, 7},   {&AAX_IController::Operation6, 8},
      {&AAX_IController::Operation7, 9},   {&AAX_IController::Operation9, 11},  {&AAX_IController::Operation13, 13},
      {&AAX_IController::Operation14, 14}, {&AAX_IController::Operation15, 15}, {&AAX_IController::Operation16, 18},
      {&AAX_IController::Operation17, 16}, {&AAX_IController::Operation18, 17}, {&AAX_IController::Operation19, 19}};
  for (auto& f : first)
  {
    // Calls are cleared each round so a call left from an earlier round cannot satisfy the check.
    host.ClearCalls();
    EXPECT_EQ((c.*f.op)(P(1), P(2), P(3)), 0);
    EXPECT_EQ(LastArgs(host, "ControllerV1", f.hostSlot), (std::vector<int64_t>{1, 2, 3})) << f.hostSlot;
  }
  // Later versions are absent.
  EXPECT_EQ(c.Operation11(P(1)), -20009);
  EXPECT_EQ(c.Operation12(P(1), P(2), 3), -20009);
  for (auto op : {&AAX_IController::Operation20, &AAX_IController::Operation22, &AAX_IController::Operation23,
                  &AAX_IController::Operation24})
    EXPECT_EQ((c.*op)(P(1), P(2), P(3)), -20009);
  int64_t out = 99;
  // Operation21 also writes 0 into its output when its version is absent.
  EXPECT_EQ(c.Operation21(&out, P(2), P(3)), -20009);
  EXPECT_EQ(out, 0);
}

TEST(AaxController, LaterVersionsAndAbsentHost)
{
  FakeHost host;
  FakeObject& o = host.Make("controller", {"ControllerV1", "ControllerV2", "ControllerV3"});
  AAX_VController c(Unknown(o));
  EXPECT_EQ(c.Operation11(P(5)), 0);
  // Operation11 forwards to the same host slot as Operation12, padding the two missing arguments
  // with zeros.
  EXPECT_EQ(LastArgs(host, "ControllerV2", 20), (std::vector<int64_t>{5, 0, 0}));
  EXPECT_EQ(c.Operation12(P(5), P(6), 7), 0);
  EXPECT_EQ(LastArgs(host, "ControllerV2", 20), (std::vector<int64_t>{5, 6, 7}));
  int64_t out = 0;
  EXPECT_EQ(c.Operation21(&out, P(2), P(3)), 0);
  EXPECT_EQ(host.CountCalls("ControllerV2", 22), 1u);
  EXPECT_EQ(c.Operation20(P(1), P(2), P(3)), 0);
  EXPECT_EQ(host.CountCalls("ControllerV2", 21), 1u);
  EXPECT_EQ(c.Operation23(P(1), P(2), P(3)), 0);
  EXPECT_EQ(c.Operation24(P(1), P(2), P(3)), 0);
  EXPECT_EQ(host.CountCalls("ControllerV3", 24), 1u);
  EXPECT_EQ(host.CountCalls("ControllerV3", 25), 1u);

  // A wrapper on no object returns -20004 for first-version operations but -20009 for Operation11,
  // and copies no page table.
  AAX_VController none(nullptr);
  float rate = 0;
  EXPECT_EQ(none.GetSampleRate(&rate), -20004);
  EXPECT_EQ(none.PostPacket(0, nullptr, 0), -20004);
  EXPECT_EQ(none.Operation11(nullptr), -20009);
  EXPECT_EQ(none.CopyPageTableA(1, 2, 3, 4, 5), nullptr);
}

TEST(AaxController, PageTableCopies)
{
  {
    // No page-table controller: null without touching the factory.
    FakeHost host;
    FakeObject& o = host.Make("controller", {"ControllerV1", "ComponentFactory"});
    AAX_VController c(Unknown(o));
    host.ClearCalls();
    EXPECT_EQ(c.CopyPageTableA(1, 2, 3, 4, 5), nullptr);
    EXPECT_EQ(c.CopyPageTableB(1, 2, 3, 4), nullptr);
    EXPECT_EQ(c.CopyPageTableC(1, 2, 3, 4, 5, 6, 7), nullptr);
    EXPECT_EQ(c.CopyPageTableD(P(1), P(2), P(3), P(4), P(5)), nullptr);
    EXPECT_FALSE(host.Touched("ComponentFactory"));
  }
  {
    // A page-table controller but no factory: the host gets a null table; a zero result still gives null.
    FakeHost host;
    FakeObject& o = host.Make("controller", {"PageTableControllerV1", "PageTableControllerV2"});
    AAX_VController c(Unknown(o));
    // The negative fourth argument arrives as -4, and the appended 0 is the null table the host
    // receives.
    EXPECT_EQ(c.CopyPageTableA(1, 2, 3, -4, 5), nullptr);
    EXPECT_EQ(LastArgs(host, "PageTableControllerV1", 3), (std::vector<int64_t>{1, 2, 3, -4, 5, 0}));
    EXPECT_EQ(c.CopyPageTableC(1, 2, 3, 4, 5, 6, 7), nullptr);
    EXPECT_EQ(LastArgs(host, "PageTableControllerV2", 5), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 0}));
  }
  {
    FakeHost host;
    // Each table the factory makes is a new fake object answering both table versions; LastMade
    // finds the newest.
    host.DefineClass(ids::PageTableClass, "table", {"PageTableV1", "PageTableV2"});
    FakeObject& o = host.Make("controller", {"PageTableControllerV1", "PageTableControllerV2", "ComponentFactory"});
    AAX_VController c(Unknown(o));
    std::unique_ptr<AAX_IPageTable> t(c.CopyPageTableB(10, 20, 30, 40));
    ASSERT_NE(t, nullptr);
    FakeObject* table = host.LastMade("table");
    // The new table reaches the host as its second-version interface, in the fifth argument.
    EXPECT_EQ(host.CallsTo("PageTableControllerV1", 4).back().args[4].p, table->Interface("PageTableV2"));
    EXPECT_EQ(table->RefCount(), 2); // the wrapper's two versions
    EXPECT_EQ(t->Operation(1, P(1), P(2), P(3)), 0);
    EXPECT_EQ(LastArgs(host, "PageTableV1", 3), (std::vector<int64_t>{1, 2, 3}));
    // Operation n reaches slot n + 2 of whichever version holds it, so 17 lands on slot 19 of the
    // second version.
    EXPECT_EQ(t->Operation(17, P(1), P(2), P(3)), 0);
    EXPECT_EQ(host.CountCalls("PageTableV2", 19), 1u);
    // Deleting the wrapper drops both of its references, leaving the table with none.
    t.reset();
    EXPECT_EQ(table->RefCount(), 0);

    // A failing host copy releases the new table.
    o.SetResult("PageTableControllerV2", 6, -1);
    EXPECT_EQ(c.CopyPageTableD(P(1), P(2), P(3), P(4), P(5)), nullptr);
    EXPECT_EQ(host.LastMade("table")->RefCount(), 0);
    EXPECT_EQ(LastArgs(host, "PageTableControllerV2", 6).size(), 6u);
  }
}

TEST(AaxPageTable, AbsentVersions)
{
  FakeHost host;
  FakeObject& t = host.Make("table", {"PageTableV1"});
  AAX_VPageTable table(Unknown(t));
  // Operations 1 to 9 map onto first-version slots 3 to 11; 10 to 17 need the second version,
  // which this table lacks.
  for (int slot = 1; slot <= 9; ++slot)
  {
    EXPECT_EQ(table.Operation(slot, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(host.CountCalls("PageTableV1", slot + 2), 1u);
  }
  for (int slot = 10; slot <= 17; ++slot)
    EXPECT_EQ(table.Operation(slot, nullptr, nullptr, nullptr), -20009);
}

TEST(AaxTransport, VersionsAndBothWaysThroughTheBoundaryTable)
{
  FakeHost host;
  FakeObject& o = host.Make("host", {"TransportV1"});
  o.SetHook("TransportV1", 3, [](Call& c) {
    *c.args[0].As<double>() = 133.0;
    return int64_t(0);
  });
  // Allocated with new because DeleteThroughTable frees it through its table below.
  auto* t = new AAX_VTransport(Unknown(o));
  // The host's view: operation n in slot TransportSlot(n).
  double tempo = 0;
  // TransportSlot gives the table slot of operation n; the wrapper then forwards to host slot n +
  // 2.
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(t, aaxhost::TransportSlot(1), &tempo), 0);
  EXPECT_EQ(tempo, 133.0);
  int32_t n = 0, d = 0;
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(t, aaxhost::TransportSlot(2), &n, &d), 0);
  EXPECT_EQ(host.CountCalls("TransportV1", 4), 1u);
  bool playing = false;
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(t, aaxhost::TransportSlot(3), &playing), 0);
  int64_t a = 0, b = 0;
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(t, aaxhost::TransportSlot(4), &a), 0);
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(t, aaxhost::TransportSlot(5), &playing, &a, &b), 0);
  EXPECT_EQ(aaxhost::CallSlot<int32_t>(t, aaxhost::TransportSlot(6), &a), 0);
  for (int op = 7; op <= 10; ++op)
  {
    EXPECT_EQ(aaxhost::CallSlot<int32_t>(t, aaxhost::TransportSlot(op), P(op), P(2), P(3)), 0);
    // The first argument carries op, so a call sent to the wrong slot would record a different
    // value.
    EXPECT_EQ(LastArgs(host, "TransportV1", op + 2), (std::vector<int64_t>{op, 2, 3}));
  }
  for (int op = 11; op <= 14; ++op)
    EXPECT_EQ(aaxhost::CallSlot<int32_t>(t, aaxhost::TransportSlot(op), P(1), P(2), P(3)), -20009);
  // Across the calls above, each first-version slot 3 to 12 was called exactly once.
  for (int slot = 3; slot <= 12; ++slot)
    EXPECT_EQ(host.CountCalls("TransportV1", slot), 1u) << slot;
  aaxhost::DeleteThroughTable(t);
  // Deleting the wrapper released its only reference to the host object.
  EXPECT_EQ(o.RefCount(), 0);

  AAX_VTransport none(nullptr);
  // The null wrapper returns -20004 for GetTempo and Operation10 but -20009 for Operation14.
  EXPECT_EQ(none.GetTempo(&tempo), -20004);
  EXPECT_EQ(none.Operation10(nullptr, nullptr, nullptr), -20004);
  EXPECT_EQ(none.Operation14(nullptr, nullptr, nullptr), -20009);

  // The host's render-call transport object called through the library's interface.
  aaxhost::HostTransport ht;
  ht.tempo = 98.5;
  ht.numerator = 7;
  ht.denominator = 8;
  ht.playing = true;
  ht.ticks = 960000;
  ht.looping = true;
  ht.loopStart = 1;
  ht.loopEnd = 2;
  ht.samplePosition = 12345;
  void* raw = &ht;
  // The host's struct is called through the library's interface; each getter reads the fields set
  // above and logs its operation number.
  const AAX_ITransport& it = *static_cast<const AAX_ITransport*>(raw);
  EXPECT_EQ(it.GetTempo(&tempo), 0);
  EXPECT_EQ(tempo, 98.5);
  EXPECT_EQ(it.GetMeter(&n, &d), 0);
  // n * 10 + d checks meter 7 and 8 in one comparison; below, the loop bounds 1 and 2 are checked
  // by their sum.
  EXPECT_EQ(n * 10 + d, 78);
  EXPECT_EQ(it.GetIsPlaying(&playing), 0);
  EXPECT_TRUE(playing);
  EXPECT_EQ(it.GetTickPosition(&a), 0);
  EXPECT_EQ(a, 960000);
  bool looping = false;
  EXPECT_EQ(it.GetLoopRange(&looping, &a, &b), 0);
  EXPECT_TRUE(looping);
  EXPECT_EQ(a + b, 3);
  EXPECT_EQ(it.GetSamplePosition(&a), 0);
  EXPECT_EQ(a, 12345);
  EXPECT_EQ(it.Operation14(P(1), P(2), P(3)), 0);
  // The log lists operations 1 to 6 in call order, then Operation14.
  EXPECT_EQ(ht.log, (std::vector<int>{1, 2, 3, 4, 5, 6, 14}));
  EXPECT_EQ(ht.genericArgs.back()[0], P(1));
}

TEST(AaxAutomationDelegate, AbsentInterface)
{
  AAX_VAutomationDelegate none(nullptr);
  bool touched = true;
  // Without an interface each listed call returns -20004.
  EXPECT_EQ(none.RegisterParameter("a"), -20004);
  EXPECT_EQ(none.RequestValueChange("a", 0.5), -20004);
  EXPECT_EQ(none.GetTouchState("a", &touched), -20004);
  FakeHost host;
  FakeObject& o = host.Make("host", {"AutomationDelegate"});
  AAX_VAutomationDelegate d(Unknown(o));
  EXPECT_EQ(d.PostCurrentValue("id", 0.25), 0);
  // PostCurrentValue uses slot 6, passing the identifier as text and the value as a double.
  auto call = host.CallsTo("AutomationDelegate", 6).back();
  EXPECT_EQ(call.args[0].text, "id");
  EXPECT_EQ(call.args[1].d, 0.25);
  EXPECT_EQ(d.GetTouchState("id", &touched), 0);
  EXPECT_EQ(host.CountCalls("AutomationDelegate", 9), 1u);
}

TEST(AaxViewContainer, OperationsAndReferences)
{
  FakeHost host;
  FakeObject& empty = host.Make("container");
  {
    AAX_VViewContainer c(Unknown(empty));
    // With no version the getters return null and 0 and SetViewSize reports success, while the
    // remaining operations return -20009.
    EXPECT_EQ(c.GetNativeView(), nullptr);
    EXPECT_EQ(c.GetViewType(), 0);
    AAX_Point size{100, 200};
    EXPECT_EQ(c.SetViewSize(size), 0);
    uint32_t mods = 0;
    EXPECT_EQ(c.QueryHostModifiers(&mods), -20009);
    EXPECT_EQ(c.OfferParameterMouseDown("1", 0), -20009);
    for (auto op : {&AAX_IViewContainer::Operation6, &AAX_IViewContainer::Operation7, &AAX_IViewContainer::Operation8,
                    &AAX_IViewContainer::Operation9, &AAX_IViewContainer::Operation10})
      EXPECT_EQ((c.*op)(nullptr, nullptr, nullptr), -20009);
  }

  FakeObject& full = host.Make("container", {"ViewContainerV1", "ViewContainerV2"});
  int window = 0;
  full.SetResult("ViewContainerV1", 3, 2);
  // Slot 4's integer result is the native view, so GetNativeView must turn it back into the same
  // address.
  full.SetResult("ViewContainerV1", 4, static_cast<int64_t>(reinterpret_cast<intptr_t>(&window)));
  full.SetHook("ViewContainerV1", 5, [](Call& c) {
    *c.args[0].As<uint32_t>() = 0x12;
    return int64_t(0);
  });
  full.SetResult("ViewContainerV1", 7, 0);
  // Read before the wrapper exists, so the final check counts only what the wrapper itself
  // acquired.
  const int32_t before = full.RefCount();
  {
    AAX_VViewContainer c(Unknown(full));
    EXPECT_EQ(c.GetViewType(), 2);
    EXPECT_EQ(c.GetNativeView(), &window);
    uint32_t mods = 0;
    EXPECT_EQ(c.QueryHostModifiers(&mods), 0);
    EXPECT_EQ(mods, 0x12u);
    // The parameter id arrives as text and the modifier 0x4 as the integer 4.
    EXPECT_EQ(c.OfferParameterMouseDown("7", 0x4), 0);
    auto click = host.CallsTo("ViewContainerV1", 7).back();
    EXPECT_EQ(click.args[0].text, "7");
    EXPECT_EQ(click.args[1].i, 4);
    AAX_Point size{300, 600};
    EXPECT_EQ(c.SetViewSize(size), 0);
    const float* sent = host.CallsTo("ViewContainerV1", 6).back().args[0].As<float>();
    EXPECT_EQ(sent[0], 300.0f); // height first
    EXPECT_EQ(sent[1], 600.0f);
    // Operation6 reaches first-version slot 8 and Operation10 second-version slot 12.
    EXPECT_EQ(c.Operation6(P(1), nullptr, nullptr), 0);
    EXPECT_EQ(host.CountCalls("ViewContainerV1", 8), 1u);
    EXPECT_EQ(c.Operation10(P(1), nullptr, nullptr), 0);
    EXPECT_EQ(host.CountCalls("ViewContainerV2", 12), 1u);
  }
  // The wrapper's own queries took two references; its destruction releases none.
  EXPECT_EQ(full.RefCount(), before + 2);
}

TEST(AaxPropertyMap, StemFormatsAndLocalPointers)
{
  FakeHost host;
  host.DefineClass(ids::PropertyMapClass, "map", {"PropertyMapV1", "PropertyMapV2"});
  FakeObject& h = host.Make("host", {"ComponentFactory"});
  std::unique_ptr<AAX_VPropertyMap> map(AAX_VPropertyMap::Create(Unknown(h)));
  ASSERT_NE(map, nullptr);
  FakeObject* hostMap = host.LastMade("map");
  EXPECT_EQ(map->GetHostInterface(), hostMap->Interface("PropertyMapV2"));

  // Property 51 refuses 0x000E0004 and 52 refuses 0x000D0000 with -20039, storing nothing on the
  // host; the loop's values are then accepted for 51, each overwriting the last.
  EXPECT_EQ(map->AddProperty(51, 0x000E0004), -20039);
  EXPECT_EQ(map->AddProperty(52, 0x000D0000), -20039);
  EXPECT_EQ(hostMap->properties.count(51), 0u);
  for (int32_t v : {0x00010002, static_cast<int32_t>(0xFF9C0000u), static_cast<int32_t>(0xFFFF0000u), 0x000C0008})
  {
    EXPECT_EQ(map->AddProperty(51, v), 0);
    EXPECT_EQ(hostMap->properties[51], v);
  }
  // Property 60 accepts the value 51 refused; RemoveProperty then makes it unreadable.
  EXPECT_EQ(map->AddProperty(60, 0x000E0004), 0);
  AAX_CPropertyValue value = 0;
  EXPECT_TRUE(map->GetProperty(60, &value));
  EXPECT_EQ(value, 0x000E0004);
  EXPECT_EQ(map->RemoveProperty(60), 0);
  EXPECT_FALSE(map->GetProperty(60, &value));

  // Pointer properties without the third version: process procedures only, kept locally.
  int procedure = 0;
  // Without the third map version, pointer 36 is kept in the wrapper and read back from it, while
  // 43 is refused with -20009 and stays unreadable.
  EXPECT_EQ(map->AddPointerProperty(36, &procedure), 0);
  const void* back = nullptr;
  EXPECT_TRUE(map->GetPointerProperty(36, &back));
  EXPECT_EQ(back, &procedure);
  EXPECT_EQ(map->AddPointerPropertyAlt(37, &procedure), 0);
  EXPECT_EQ(map->AddPointerProperty(43, &procedure), -20009);
  EXPECT_FALSE(map->GetPointerProperty(43, &back));
  // A null output makes the read fail even for a stored property.
  EXPECT_FALSE(map->GetPointerProperty(36, nullptr));
  EXPECT_FALSE(host.Touched("PropertyMapV3"));
  // Operation7 goes to second-version slot 6.
  EXPECT_EQ(map->Operation7(P(1), nullptr, nullptr), 0);
  EXPECT_EQ(host.CountCalls("PropertyMapV2", 6), 1u);

  // With a description host every stem format reaches the host.
  FakeObject& described = host.Make("host2", {"ComponentFactory", "DescriptionHost"});
  std::unique_ptr<AAX_VPropertyMap> map2(AAX_VPropertyMap::Create(Unknown(described)));
  // The value refused above for 51 is accepted once the host also answers DescriptionHost.
  EXPECT_EQ(map2->AddProperty(51, 0x000E0004), 0);

  // With the third version, pointers go to the host.
  host.DefineClass(ids::PropertyMapClass, "map3", {"PropertyMapV1", "PropertyMapV2", "PropertyMapV3"});
  FakeHost host3;
  host3.DefineClass(ids::PropertyMapClass, "map", {"PropertyMapV1", "PropertyMapV2", "PropertyMapV3"});
  FakeObject& h3 = host3.Make("host", {"ComponentFactory"});
  std::unique_ptr<AAX_VPropertyMap> map3(AAX_VPropertyMap::Create(Unknown(h3)));
  EXPECT_EQ(map3->AddPointerProperty(43, &procedure), 0);
  EXPECT_TRUE(map3->GetPointerProperty(43, &back));
  // With the third version the pointer lands in the host map itself, and GetHostInterface returns
  // the third-version interface.
  EXPECT_EQ(host3.LastMade("map")->pointerProperties[43], &procedure);
  EXPECT_EQ(map3->GetHostInterface(), host3.LastMade("map")->Interface("PropertyMapV3"));

  // No factory: no map.
  FakeObject& bare = host.Make("bare");
  // Neither an object without a factory nor a null object gives a map.
  EXPECT_EQ(AAX_VPropertyMap::Create(Unknown(bare)), nullptr);
  EXPECT_EQ(AAX_VPropertyMap::Create(nullptr), nullptr);
  std::unique_ptr<AAX_VPropertyMap> noInterfaces(
      AAX_VPropertyMap::Create(Unknown(bare.AnswerEmpty(ids::ComponentFactory, 0))));
  ASSERT_NE(noInterfaces, nullptr);
  EXPECT_EQ(noInterfaces->GetHostInterface(), nullptr);
  EXPECT_EQ(noInterfaces->AddProperty(1, 1), -20004);
}

TEST(AaxCollection, WithoutHostInterfaces)
{
  FakeHost host;
  FakeObject& o = host.Make("host");
  AAX_VCollection c(Unknown(o));
  // With no host interfaces, each of these collection calls returns -20004.
  EXPECT_EQ(c.SetManufacturerName("m"), -20004);
  EXPECT_EQ(c.AddPackageName("p"), -20004);
  EXPECT_EQ(c.SetPackageVersion(1), -20004);
  EXPECT_EQ(c.SetProperties(nullptr), -20004);
  // CreateEffectDescriptor still returns an object, but its own host calls fail the same way.
  AAX_IEffectDescriptor* d = c.CreateEffectDescriptor();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(c.RegisterEffect("id", d), -20004);
  EXPECT_EQ(d->AddName("n"), -20004);
  EXPECT_EQ(c.CreatePropertyMap(), nullptr);
  EXPECT_EQ(c.GetDescriptionHost(), nullptr);
  EXPECT_EQ(static_cast<const AAX_VCollection&>(c).DescriptionHost(), nullptr);
  EXPECT_EQ(c.GetHostDefinition(), nullptr);
}

TEST(AaxCollection, RegistersThroughTheHost)
{
  FakeHost host;
  host.DefineClass(ids::CollectionClass, "collection", {"Collection"});
  host.DefineClass(ids::EffectDescriptorClass, "effect", {"EffectDescriptorV1"});
  host.DefineClass(ids::PropertyMapClass, "map", {"PropertyMapV1", "PropertyMapV2"});
  FakeObject& o = host.Make("host", {"ComponentFactory", "DescriptionHost", "HostDefinition"});
  {
    AAX_VCollection c(Unknown(o));
    FakeObject* collection = host.LastMade("collection");
    AAX_IEffectDescriptor* d = c.CreateEffectDescriptor();
    FakeObject* effect = host.LastMade("effect");
    // A null id and descriptor are refused with -20004 before any host call.
    EXPECT_EQ(c.RegisterEffect(nullptr, nullptr), -20004);
    EXPECT_EQ(host.CountCalls("Collection", 7), 0u);
    EXPECT_EQ(c.RegisterEffect("com.test.effect", d), 0);
    auto reg = host.CallsTo("Collection", 7).back();
    EXPECT_EQ(reg.args[0].text, "com.test.effect");
    // The descriptor reaches the host as its first-version interface.
    EXPECT_EQ(reg.args[1].p, effect->Interface("EffectDescriptorV1"));
    EXPECT_EQ(c.SetManufacturerName("Maker"), 0);
    EXPECT_EQ(host.CallsTo("Collection", 8).back().args[0].text, "Maker");
    EXPECT_EQ(c.AddPackageName("Pkg"), 0);
    EXPECT_EQ(host.CountCalls("Collection", 9), 1u);
    EXPECT_EQ(c.SetPackageVersion(0x10002), 0);
    EXPECT_EQ(LastArgs(host, "Collection", 10), (std::vector<int64_t>{0x10002}));
    AAX_IPropertyMap* map = c.CreatePropertyMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(c.SetProperties(map), 0);
    // SetProperties passes the map as its second-version interface in slot 11.
    EXPECT_EQ(host.CallsTo("Collection", 11).back().args[0].p, host.LastMade("map")->Interface("PropertyMapV2"));
    EXPECT_NE(c.GetDescriptionHost(), nullptr);
    EXPECT_EQ(c.GetHostDefinition(), o.Interface("HostDefinition"));
    // The collection still holds a reference to the descriptor while it lives.
    EXPECT_GT(effect->RefCount(), 0);
    (void)collection;
  }
  // Deleting the collection deleted its descriptors and maps.
  EXPECT_EQ(host.LastMade("effect")->RefCount(), 0);
  EXPECT_EQ(host.LastMade("map")->RefCount(), 0);
  EXPECT_EQ(host.LastMade("collection")->RefCount(), 0);
  EXPECT_EQ(o.RefCount(), 0);
}

TEST(AaxDescriptionHost, FeatureInformation)
{
  const acfIID feature = {0x11223344, 0x5566, 0x7788, {9, 10, 11, 12, 13, 14, 15, 16}};
  FakeHost host;
  FakeObject& plain = host.Make("host");
  AAX_VDescriptionHost none(Unknown(plain));
  EXPECT_EQ(none.AcquireFeatureInfo(feature), nullptr);

  FakeObject& o = host.Make("host", {"DescriptionHost"});
  FakeObject& info = host.Make("info", {"FeatureInfo"});
  AAX_VDescriptionHost dh(Unknown(o));
  // A failing slot 3 yields no feature info.
  o.SetResult("DescriptionHost", 3, -1);
  EXPECT_EQ(dh.AcquireFeatureInfo(feature), nullptr);
  // The hook plays the host: it writes the info object into the second argument and adds the
  // reference the wrapper then owns.
  o.SetHook("DescriptionHost", 3, [&](Call& c) {
    *c.args[1].As<void*>() = info.Unknown();
    info.AddRef();
    return int64_t(0);
  });
  std::unique_ptr<AAX_IFeatureInfo> fi(dh.AcquireFeatureInfo(feature));
  ASSERT_NE(fi, nullptr);
  EXPECT_EQ(std::memcmp(&fi->GetFeatureId(), &feature, sizeof(feature)), 0);
  // The host receives the feature id by pointer in the first argument, with the same bytes.
  EXPECT_TRUE(aaxtest::SameBytes(
      feature, *static_cast<const aaxhost::Guid*>(host.CallsTo("DescriptionHost", 3).back().args[0].p)));
  EXPECT_EQ(fi->Operation1(P(1), P(2), P(3)), 0);
  // FeatureInfo slot 4 has no hook yet, so no property map comes back.
  EXPECT_EQ(fi->AcquireProperties(), nullptr);
  FakeObject& props = host.Make("props", {"PropertyMapV1"});
  info.SetHook("FeatureInfo", 4, [&](Call& c) {
    *c.args[0].As<void*>() = props.Unknown();
    props.AddRef();
    return int64_t(0);
  });
  props.properties[5] = 6;
  std::unique_ptr<AAX_IPropertyMap> map(fi->AcquireProperties());
  ASSERT_NE(map, nullptr);
  AAX_CPropertyValue v = 0;
  EXPECT_TRUE(map->GetProperty(5, &v));
  EXPECT_EQ(v, 6);
  map.reset();
  // Deleting the map released the only reference the hook handed over.
  EXPECT_EQ(props.RefCount(), 0);
}

TEST(AaxEffectDescriptor, WithoutFactoryAndWithHost)
{
  FakeHost host;
  FakeObject& bare = host.Make("host");
  {
    AAX_VEffectDescriptor d(Unknown(bare));
    // Without a factory the descriptor still creates a component descriptor, while its host calls
    // return -20004 and Operation11 returns -20009.
    EXPECT_NE(d.CreateComponentDescriptor(), nullptr);
    EXPECT_EQ(d.AddComponent(nullptr), -20004);
    EXPECT_EQ(d.AddName("n"), -20004);
    EXPECT_EQ(d.AddCategory(0), -20004);
    EXPECT_EQ(d.Operation5(nullptr, nullptr, nullptr), -20004);
    EXPECT_EQ(d.AddProcedure(nullptr, 0), -20004);
    EXPECT_EQ(d.CreatePropertyMap(), nullptr);
    EXPECT_EQ(d.SetProperties(nullptr), -20004);
    EXPECT_EQ(d.Operation9(nullptr, nullptr, nullptr), -20004);
    EXPECT_EQ(d.Operation10(0, nullptr, nullptr), -20004);
    EXPECT_EQ(d.Operation11(nullptr, nullptr, nullptr), -20009);
  }

  host.DefineClass(ids::EffectDescriptorClass, "effect", {"EffectDescriptorV1", "EffectDescriptorV2"});
  host.DefineClass(ids::ComponentDescriptorClass, "component", {"ComponentDescriptorV1"});
  FakeObject& o = host.Make("host", {"ComponentFactory"});
  AAX_VEffectDescriptor d(Unknown(o));
  // A null component is forwarded as a null first argument to slot 3, not refused.
  EXPECT_EQ(d.AddComponent(nullptr), 0);
  EXPECT_EQ(host.CallsTo("EffectDescriptorV1", 3).back().args[0].p, nullptr);
  AAX_IComponentDescriptor* comp = d.CreateComponentDescriptor();
  EXPECT_EQ(d.AddComponent(comp), 0);
  EXPECT_EQ(host.CallsTo("EffectDescriptorV1", 3).back().args[0].p,
            host.LastMade("component")->Interface("ComponentDescriptorV1"));
  EXPECT_EQ(d.AddName("Korvel"), 0);
  EXPECT_EQ(host.CallsTo("EffectDescriptorV1", 4).back().args[0].text, "Korvel");
  EXPECT_EQ(d.AddCategory(0), 0);
  int procedure = 0;
  // AddProcedure passes its second argument in the second position of slot 7.
  EXPECT_EQ(d.AddProcedure(&procedure, 1), 0);
  EXPECT_EQ(LastArgs(host, "EffectDescriptorV1", 7)[1], 1);
  EXPECT_EQ(d.Operation11(P(1), P(2), P(3)), 0);
  EXPECT_EQ(host.CountCalls("EffectDescriptorV2", 11), 1u);
}

namespace {

// A component descriptor on a host with only its first version, and property maps without the third.
struct ComponentHost
{
  FakeHost host;
  // Refers into host, which is declared first so it is built before this reference is bound.
  FakeObject& object;
  std::unique_ptr<AAX_VComponentDescriptor> component;
  // The host object offers the factory and the first host-services version; the descriptor class
  // offers only its first version.
  ComponentHost() : object(host.Make("host", {"ComponentFactory", "HostServicesV1"}))
  {
    host.DefineClass(ids::ComponentDescriptorClass, "component", {"ComponentDescriptorV1"});
    host.DefineClass(ids::PropertyMapClass, "map", {"PropertyMapV1", "PropertyMapV2"});
    host.DefineClass(ids::HostServicesClass, "services", {"HostServicesV1", "HostServicesV2", "HostServicesV3"});
    component.reset(new AAX_VComponentDescriptor(Unknown(object)));
    // Global host services come from this object and are cleared in the destructor so later tests
    // do not see them.
    AAX_CGlobalHostServices::Install(Unknown(object));
  }
  ~ComponentHost() { AAX_CGlobalHostServices::Install(nullptr); }
  // Gives each listed property the value 1 and each pointer property the address 0x1000 plus its
  // id, so a test can tell which pointer reached the host.
  AAX_IPropertyMap* Map(std::initializer_list<int32_t> values, std::initializer_list<int32_t> pointers)
  {
    AAX_IPropertyMap* m = component->CreatePropertyMap();
    for (int32_t v : values)
      m->AddProperty(v, 1);
    for (int32_t p : pointers)
      m->AddPointerProperty(p, reinterpret_cast<const void*>(uintptr_t(0x1000 + p)));
    return m;
  }
};

} // namespace

TEST(AaxComponentDescriptor, ForwardsAndDuplicates)
{
  ComponentHost h;
  AAX_VComponentDescriptor& c = *h.component;
  EXPECT_EQ(c.AddAudioIn(1), 0);
  EXPECT_EQ(LastArgs(h.host, "ComponentDescriptorV1", 5), (std::vector<int64_t>{1}));
  EXPECT_EQ(c.AddAudioOut(2), 0);
  EXPECT_EQ(c.AddAudioBufferLength(3), 0);
  EXPECT_EQ(c.AddContextField(4), 0);
  EXPECT_EQ(LastArgs(h.host, "ComponentDescriptorV1", 9), (std::vector<int64_t>{4}));
  EXPECT_EQ(c.AddSideChainIn(5), 0);
  EXPECT_EQ(c.AddDataInPort(6, 8, 1), 0);
  EXPECT_EQ(LastArgs(h.host, "ComponentDescriptorV1", 11), (std::vector<int64_t>{6, 8, 1}));
  EXPECT_EQ(c.AddAuxOutputStem(7, 0x10002, "aux"), 0);
  EXPECT_EQ(c.AddPrivateData(8, 16, 0), 0);
  const uint32_t meters[2] = {1, 2};
  EXPECT_EQ(c.AddMeters(9, meters, 2), 0);
  // AddMeters sends the meter count as the third argument.
  EXPECT_EQ(LastArgs(h.host, "ComponentDescriptorV1", 18)[2], 2);
  EXPECT_EQ(c.AddMIDINode(10, 2, "midi", 0xFFFF), 0);
  EXPECT_EQ(h.host.CallsTo("ComponentDescriptorV1", 15).back().args[2].text, "midi");
  EXPECT_EQ(c.Operation1(P(1), P(2), P(3)), 0);
  EXPECT_EQ(h.host.CountCalls("ComponentDescriptorV1", 3), 1u);
  EXPECT_EQ(c.Operation5(P(1), P(2), P(3)), 0);
  EXPECT_EQ(h.host.CountCalls("ComponentDescriptorV1", 8), 1u);
  EXPECT_EQ(c.Operation12(P(1), P(2), P(3)), 0);
  EXPECT_EQ(h.host.CountCalls("ComponentDescriptorV1", 14), 1u);
  EXPECT_EQ(c.Operation15(P(1), P(2), P(3)), 0);
  EXPECT_EQ(h.host.CountCalls("ComponentDescriptorV1", 4), 1u);
  // With only the first descriptor version, Operation11 returns -20009.
  EXPECT_EQ(c.Operation11(P(1), P(2), P(3)), -20009);

  AAX_IPropertyMap* source = h.Map({9, 10, 401, 402, 51}, {36});
  static_cast<AAX_VPropertyMap*>(source)->AddProperty(52, 0x000E0004); // refused by the source already
  FakeObject* sourceMap = h.host.LastMade("map");
  sourceMap->properties[52] = 0x000E0004; // as if another writer had stored it
  // From the source properties 9, 10, 401, 402, 51 and 52, the copy keeps only 10, 51 and 401 with
  // value 1, dropping 52 although it was stored on the host map; pointer 36 is carried over.
  AAX_IPropertyMap* copy = c.DuplicatePropertyMap(source);
  ASSERT_NE(copy, nullptr);
  FakeObject* copied = h.host.LastMade("map");
  EXPECT_EQ(copied->properties, (std::map<int32_t, int32_t>{{10, 1}, {51, 1}, {401, 1}}));
  const void* p = nullptr;
  EXPECT_TRUE(copy->GetPointerProperty(36, &p));
  EXPECT_EQ(p, reinterpret_cast<const void*>(uintptr_t(0x1000 + 36)));

  // With no object, first-version calls return -20004 and no map is created.
  AAX_VComponentDescriptor none(nullptr);
  EXPECT_EQ(none.AddAudioIn(1), -20004);
  EXPECT_EQ(none.CreatePropertyMap(), nullptr);
  EXPECT_EQ(none.AddProcessProcs(nullptr, nullptr, 0), -20004);
}

TEST(AaxComponentDescriptor, ManuallyAddProcessProcs)
{
  {
    ComponentHost h;
    AAX_IPropertyMap* m = h.Map({13}, {36});
    uint32_t ids[3] = {7, 7, 7};
    // With three ids, one registration goes to slot 16 with pointer 36 and the map's host
    // interface; ids[0] gets a new value, ids[1] is set to 0 and ids[2] stays 7.
    EXPECT_EQ(h.component->AddProcessProcs(m, ids, 3), 0);
    ASSERT_EQ(h.host.CountCalls("ComponentDescriptorV1", 16), 1u);
    auto reg = h.host.CallsTo("ComponentDescriptorV1", 16).back();
    EXPECT_EQ(reg.args[0].p, reinterpret_cast<const void*>(uintptr_t(0x1000 + 36)));
    EXPECT_EQ(reg.args[1].p, m->GetHostInterface());
    EXPECT_NE(ids[0], 7u);
    EXPECT_EQ(ids[1], 0u);
    EXPECT_EQ(ids[2], 7u);
  }
  {
    ComponentHost h;
    AAX_IPropertyMap* m = h.Map({13}, {36});
    uint32_t ids[1] = {7};
    // With one id the registration still reaches the host, but the call returns -20046 and the id
    // stays 7.
    EXPECT_EQ(h.component->AddProcessProcs(m, ids, 1), -20046);
    EXPECT_EQ(h.host.CountCalls("ComponentDescriptorV1", 16), 1u);
    EXPECT_EQ(ids[0], 7u);
  }
  {
    ComponentHost h;
    AAX_IPropertyMap* m = h.Map({13, 54}, {36});
    FakeObject* given = h.host.LastMade("map");
    // The host receives a copy of the map without property 54, while the caller's map keeps it.
    EXPECT_EQ(h.component->AddProcessProcs(m, nullptr, 0), 0);
    auto reg = h.host.CallsTo("ComponentDescriptorV1", 16).back();
    FakeObject* copy = h.host.LastMade("map");
    ASSERT_NE(copy, given);
    EXPECT_EQ(reg.args[1].p, copy->Interface("PropertyMapV2"));
    EXPECT_EQ(copy->properties.count(54), 0u);
    EXPECT_EQ(copy->properties.count(13), 1u);
    EXPECT_EQ(given->properties.count(54), 1u);
  }
  {
    ComponentHost h;
    AAX_IPropertyMap* m = h.Map({15}, {});
    // Property 15 with no pointers gives two traces naming the missing values, and slot 17 is
    // still called with two nulls.
    EXPECT_EQ(h.component->AddProcessProcs(m, nullptr, 0), 0);
    ASSERT_EQ(h.host.traces.size(), 2u);
    EXPECT_EQ(h.host.traces[0].text,
              "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_TIDLLFileName");
    EXPECT_EQ(h.host.traces[1].text,
              "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_TIProcessProc");
    EXPECT_EQ(h.host.traces[0].priority, 0x08000000u);
    auto reg = h.host.CallsTo("ComponentDescriptorV1", 17).back();
    EXPECT_EQ(reg.args[0].p, nullptr);
    EXPECT_EQ(reg.args[1].p, nullptr);
  }
  {
    ComponentHost h;
    AAX_IPropertyMap* m = h.Map({}, {36});
    uint32_t ids[2] = {7, 7};
    h.host.ClearCalls();
    // A map with only pointer 36 and no properties makes no descriptor call; ids[0] is cleared to
    // 0 and ids[1] stays 7.
    EXPECT_EQ(h.component->AddProcessProcs(m, ids, 2), 0);
    EXPECT_FALSE(h.host.Touched("ComponentDescriptorV1"));
    EXPECT_EQ(ids[0], 0u);
    EXPECT_EQ(ids[1], 7u);
  }
  {
    ComponentHost h;
    AAX_IPropertyMap* m = h.Map({14, 15}, {36, 39, 40});
    // A failing slot 16 result is returned as is, and slot 17 is not called.
    h.host.SetResult("ComponentDescriptorV1", 16, -20012);
    EXPECT_EQ(h.component->AddProcessProcs(m, nullptr, 0), -20012);
    EXPECT_EQ(h.host.CountCalls("ComponentDescriptorV1", 17), 0u);
  }
  {
    ComponentHost h;
    AAX_IPropertyMap* m = h.Map({13}, {});
    EXPECT_EQ(h.component->AddProcessProcs(m, nullptr, 0), 0);
    // Property 13 without a pointer gives one trace, yet slot 16 is still called.
    ASSERT_EQ(h.host.traces.size(), 1u);
    EXPECT_EQ(
        h.host.traces[0].text,
        "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_NativeProcessProc");
    EXPECT_EQ(h.host.CountCalls("ComponentDescriptorV1", 16), 1u);
  }
  {
    // With the third version the host registers the procedures itself.
    FakeHost host;
    host.DefineClass(ids::ComponentDescriptorClass, "component",
                     {"ComponentDescriptorV1", "ComponentDescriptorV2", "ComponentDescriptorV3"});
    FakeObject& o = host.Make("host", {"ComponentFactory"});
    AAX_VComponentDescriptor c(Unknown(o));
    uint32_t ids[2] = {};
    // The third version's slot 20 receives the id count as its third argument, even with a null
    // map.
    EXPECT_EQ(c.AddProcessProcs(nullptr, ids, 2), 0);
    EXPECT_EQ(LastArgs(host, "ComponentDescriptorV3", 20)[2], 2);
  }
}
