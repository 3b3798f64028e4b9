/*
 * Tests the reference-counted base object, the interface-holding reference and the string class,
 * then calls strings across the host boundary in both directions. Probe writes each teardown hook
 * into a shared log, so the order of BeforeDestroy and the destructor can be checked after the
 * last Release. The string tests trace values through formatting, parsing, editing and comparison.
 * The boundary test drives a library string through its slot table and a host string through the
 * library interface, checking the host's call log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hosts/aax/host/HostBoundary.h"
#include "aax-library/AAX_CString.h"
#include "aax-library/ACFUnknown.h"
#include "tests/aax/aax_fixture.h"

namespace {

// An interface id that Probe does not answer to, so QueryInterface and ACFInterfaceRef are
// expected to refuse it.
const acfIID kOtherId = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

// A counted object that records its hooks and its destruction.
class Probe : public CACFUnknown
{
public:
  // The log is held by reference and the destructor still writes into it, so the log must outlive
  // the Probe.
  explicit Probe(std::vector<std::string>& log, IACFUnknown* outer = nullptr) : CACFUnknown(outer), mLog(log) {}
  ~Probe() override { mLog.push_back("destructor"); }
  void BeforeDestroy() override { mLog.push_back("before destroy"); }

private:
  std::vector<std::string>& mLog;
};

} // namespace

TEST(AaxUnknown, CountsReferencesAndDestroysOnLastRelease)
{
  std::vector<std::string> log;
  const int32_t live = CACFUnknown::GetLiveObjectCount();
  Probe* p = new Probe(log);
  EXPECT_EQ(CACFUnknown::GetLiveObjectCount(), live + 1);
  IACFUnknown* unknown = p->GetPrivateUnknown();
  // The first AddRef returns 1, so a new object starts at a count of zero.
  EXPECT_EQ(unknown->AddRef(), 1u);

  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(unknown->QueryInterface(kIID_IACFUnknown, &out), 0);
  EXPECT_EQ(out, unknown);
  EXPECT_EQ(p->GetReferenceCount(), 2);
  // An unknown id must fail, clear out and leave the count at 2.
  EXPECT_EQ(unknown->QueryInterface(kOtherId, &out), static_cast<int32_t>(0x80000004u));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(p->GetReferenceCount(), 2);

  // Dropping to 1 runs no hooks; only the release to zero runs BeforeDestroy and then the
  // destructor, after which the live count is back where it began.
  EXPECT_EQ(unknown->Release(), 1u);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(unknown->Release(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"before destroy", "destructor"}));
  EXPECT_EQ(CACFUnknown::GetLiveObjectCount(), live);
}

TEST(AaxUnknown, OuterUnknownAndIdsAndInterlocked)
{
  std::vector<std::string> log;
  aaxhost::FakeHost host;
  aaxhost::FakeObject& outer = host.Make("outer");
  {
    Probe aggregated(log, aaxtest::Unknown(outer));
    EXPECT_EQ(aggregated.GetOuterUnknown(), aaxtest::Unknown(outer));
    Probe plain(log, nullptr);
    EXPECT_EQ(plain.GetOuterUnknown(), plain.GetPrivateUnknown());
  }
  EXPECT_TRUE(IsEqualInterfaceId(kOtherId, kOtherId));
  acfIID changed = kOtherId;
  // Changing only the last byte of Data4 is enough to make the ids differ.
  changed.Data4[7] = 9;
  EXPECT_FALSE(IsEqualInterfaceId(kOtherId, changed));
  int32_t v = 5;
  EXPECT_EQ(ACFInterlockedIncrement(&v), 6);
  EXPECT_EQ(ACFInterlockedDecrement(&v), 5);
}

TEST(AaxInterfaceRef, HoldsAndReleases)
{
  aaxhost::FakeHost host;
  aaxhost::FakeObject& o = host.Make("o", {"ControllerV1"});
  {
    ACFInterfaceRef<IACFUnknown> a(aaxtest::Unknown(o));
    EXPECT_EQ(o.RefCount(), 1);
    ACFInterfaceRef<IACFUnknown> b(a);
    EXPECT_EQ(o.RefCount(), 2);
    // Self-assignment must neither release first nor add an extra reference.
    b = b;
    EXPECT_EQ(o.RefCount(), 2);
    b.reset();
    EXPECT_EQ(o.RefCount(), 1);
    EXPECT_THROW(b.detach(), ACFRESULT);
    EXPECT_THROW(b.operator->(), ACFRESULT);
  }
  EXPECT_EQ(o.RefCount(), 0);
  EXPECT_THROW((ACFInterfaceRef<IACFUnknown>(kOtherId, nullptr)), ACFRESULT);
  try
  {
    ACFInterfaceRef<IACFUnknown> r(kOtherId, aaxtest::Unknown(o));
  }
  catch (ACFRESULT code)
  {
    EXPECT_EQ(static_cast<uint32_t>(code), 0x80000004u);
  }
}

TEST(AaxString, NumbersHexAndConversions)
{
  const struct
  {
    double value;
    int precision;
    const char* text;
  } numbers[] = {{2.5, 2, "2.50"}, {2.5, 0, "2"}, {-1.25, 1, "-1.2"}, {1234.5678, 3, "1234.568"}, {0.0, 2, "0.00"}};
  for (const auto& n : numbers)
  {
    AAX_CString s;
    s.AppendNumber(n.value, n.precision);
    EXPECT_EQ(s, n.text);
  }
  const struct
  {
    int32_t value, width;
    const char* text;
  } hex[] = {{255, 4, "0x00ff"}, {255, 0, "0xff"}, {-1, 0, "0xffffffff"}, {0, 2, "0x00"}};
  for (const auto& h : hex)
  {
    AAX_CString s;
    s.AppendHex(h.value, h.width);
    EXPECT_EQ(s, h.text);
  }
  AAX_CString i;
  i.AppendNumber(int32_t(-42));
  EXPECT_EQ(i, "-42");

  const struct
  {
    const char* text;
    bool ok;
    double value;
  } doubles[] = {
      {"12.5abc", true, 12.5}, {"abc", false, 0.0}, {"  7", true, 7.0}, {"", false, 0.0}, {"-3e2", true, -300.0}};
  for (const auto& d : doubles)
  {
    double v = 99.0;
    EXPECT_EQ(AAX_CString(d.text).ToDouble(&v), d.ok) << d.text;
    EXPECT_EQ(v, d.value) << d.text;
  }
  int32_t n = 5;
  // 250.7 is truncated to 250; the failed parse below resets n to 0.
  EXPECT_TRUE(AAX_CString("250.7").ToInteger(&n));
  EXPECT_EQ(n, 250);
  EXPECT_FALSE(AAX_CString("x").ToInteger(&n));
  EXPECT_EQ(n, 0);

  AAX_CString empty(static_cast<const char*>(nullptr));
  EXPECT_EQ(empty.Length(), 0u);
  ASSERT_NE(empty.Get(), nullptr);
  EXPECT_EQ(empty.Get()[0], '\0');
  EXPECT_EQ(empty.MaxLength(), 4294967294u);
  EXPECT_EQ(AAX_CString("abc").MaxLength(), 4294967294u);
}

TEST(AaxString, EditingAndComparing)
{
  AAX_CString s("hello");
  // Trace: "hello" becomes "> hello", then "> hello world"; Replace(2, 5, "bye") swaps "hello" for
  // "bye" and Erase(0, 2) drops "> ".
  s.Insert(0, "> ").Append(" world");
  EXPECT_EQ(s, "> hello world");
  s.Replace(2, 5, "bye").Erase(0, 2);
  EXPECT_EQ(s, "bye world");
  // InsertNumber at 3 gives "bye1.5 world", then InsertHex at 0 with width 2 prefixes "0x10", so
  // "bye" starts at index 4.
  s.InsertNumber(3, 1.5, 1).InsertHex(0, 16, 2);
  EXPECT_EQ(s, "0x10bye1.5 world");
  AAX_CString sub;
  s.SubString(4, 3, &sub);
  EXPECT_EQ(sub, "bye");
  EXPECT_THROW(s.Erase(100, 1), std::out_of_range);
  EXPECT_TRUE(AAX_CString("a") < AAX_CString("b"));
  EXPECT_TRUE(AAX_CString("ab") > AAX_CString("a"));
  // This holds only if bytes compare as unsigned, since 0xff as a signed char would sort before
  // 'a'.
  EXPECT_TRUE(AAX_CString("\xff") > AAX_CString("a"));
  EXPECT_TRUE(AAX_CString("x") == std::string("x"));
  AAX_CString a("one"), b("two");
  a.Swap(b);
  EXPECT_EQ(a, "two");
  AAX_CString moved(std::move(a));
  EXPECT_EQ(moved, "two");
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(s.Find("x"), 0xFFFFFFFFu);
}

// The string interface called from the host's side through its own table,
// and the host's string called from the library through the interface.
TEST(AaxBoundary, StringTablesBothWays)
{
  using namespace aaxhost;
  AAX_CString* mine = new AAX_CString("abc");
  // Each slot is reached through the object's own table, as the host calls it, not through the
  // member names.
  EXPECT_EQ(CallSlot<uint32_t>(mine, string_slots::kLength), 3u);
  EXPECT_EQ(CallSlot<uint32_t>(mine, string_slots::kMaxLength), 4294967294u);
  EXPECT_STREQ(CallSlot<const char*>(mine, string_slots::kGet), "abc");
  CallSlot<void>(mine, string_slots::kSet, "set");
  EXPECT_EQ(*mine, "set");
  EXPECT_EQ(CallSlot<void*>(mine, string_slots::kAssignText, "text"), mine);
  EXPECT_EQ(*mine, "text");
  HostString hs("from host");
  EXPECT_EQ(CallSlot<void*>(mine, string_slots::kAssignString, static_cast<void*>(&hs)), mine);
  EXPECT_EQ(*mine, "from host");
  DeleteThroughTable(mine); // the one deleting destructor on Windows, with the flag to free

  HostString host("host text");
  // The host's object is viewed as the library's interface, so each call below goes through the
  // host's table and is written to host.log.
  AAX_IString& theirs = *reinterpret_cast<AAX_IString*>(&host);
  EXPECT_EQ(theirs.Length(), 9u);
  EXPECT_EQ(theirs.MaxLength(), 1000u);
  EXPECT_STREQ(theirs.Get(), "host text");
  theirs.Set("a");
  // Assigning text goes through the AssignText slot and assigning another string through
  // AssignString, as the logged order shows.
  theirs = "b";
  EXPECT_EQ(host.text, "b");
  AAX_CString source("c");
  theirs = static_cast<const AAX_IString&>(source);
  EXPECT_EQ(host.text, "c");
  EXPECT_EQ(host.log, (std::vector<std::string>{"Length", "MaxLength", "Get", "Set", "AssignText", "AssignString"}));

  AAX_CString fromHost(theirs);
  EXPECT_EQ(fromHost, "c");
}
