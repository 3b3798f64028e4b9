/*
 * Checks the parameter pieces. Tapers map values to a normalized 0..1 position. Display delegates
 * turn values into length-bounded text and back. Parameters combine both with step counts,
 * shortened names and host automation. Also covered are the parameter registry and the saturating
 * conversions. Edge cases sit in tables of input and expected output that are looped over, with
 * the input printed on failure. Automation records every call the fake host receives on its
 * AutomationDelegate interface, so a check can compare the slot sequence a parameter produces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/hosts/aax/host/HostBoundary.h"
#include "aax-library/AAX_CParameter.h"
#include "aax-library/AAX_CParameterRegistry.h"
#include "aax-library/AAX_DisplayDelegates.h"
#include "aax-library/AAX_TaperDelegates.h"
#include "plugkit/AAX/AAX_CIPluginTaperDelegate.h"
#include "aax-library/AAX_VAutomationDelegate.h"
#include "tests/aax/aax_fixture.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

using IntParam = AAX_CParameter<int32_t>;
using DoubleParam = AAX_CParameter<double>;
using BoolParam = AAX_CParameter<bool>;

// A negative len selects the overload without a length, so one table can cover both ValueToText
// forms.
std::string Text(const AAX_IDisplayDelegate<double>& d, double v, int32_t len)
{
  AAX_CString s;
  if (len < 0)
    d.ValueToText(v, &s);
  else
    d.ValueToText(v, len, &s);
  return s.StdString();
}

// Host automation that records what parameters send it.
struct Automation
{
  aaxhost::FakeHost host;
  // Members initialise in declaration order: host must exist before object is made from it, and
  // object before delegate wraps it.
  aaxhost::FakeObject& object = host.Make("controller", {"AutomationDelegate"});
  AAX_VAutomationDelegate delegate{aaxtest::Unknown(object)};
  std::vector<int> Slots() const
  {
    std::vector<int> s;
    // Keeps only the slot numbers of AutomationDelegate calls, in call order.
    for (auto& c : host.calls)
      if (c.iface == "AutomationDelegate")
        s.push_back(c.slot);
    return s;
  }
};

} // namespace

TEST(AaxTaper, LinearIntegerTaper)
{
  AAX_CLinearTaperDelegate<int32_t, 1> t(20, 2000);
  // 0.5 of the 20..2000 range: 20 + 0.5 × 1980 = 1010.
  EXPECT_EQ(t.ValueFromNormalized(0.5), 1010);
  // 250 lies 230 above the minimum, over a span of 1980.
  EXPECT_DOUBLE_EQ(t.NormalizedFromValue(250), 230.0 / 1980.0);
  EXPECT_EQ(t.LimitValue(2500), 2000);
  EXPECT_EQ(t.LimitValue(5), 20);
  // Non-finite and far out-of-range normalized values saturate instead of overflowing.
  const struct
  {
    double n;
    int32_t v;
  } edges[] = {{kNaN, 20}, {kInf, 20}, {-kInf, 20}, {1e300, 2000}, {-1e300, 20}, {0.0, 20}, {1.0, 2000}};
  for (auto& e : edges)
    EXPECT_EQ(t.ValueFromNormalized(e.n), e.v) << e.n;

  // A zero-width range: every normalized input gives 3 and every value, in range or not, maps to
  // 0.5.
  AAX_CLinearTaperDelegate<int32_t, 1> flat(3, 3);
  for (double n : {0.0, 0.3, 1.0, kNaN})
    EXPECT_EQ(flat.ValueFromNormalized(n), 3);
  for (int32_t v : {-5, 3, 100})
    EXPECT_EQ(flat.NormalizedFromValue(v), 0.5);

  // The full int32 range, whose span exceeds int32, still reaches both ends exactly.
  AAX_CLinearTaperDelegate<int32_t, 1> wide(INT32_MIN, INT32_MAX);
  EXPECT_EQ(wide.ValueFromNormalized(1.0), INT32_MAX);
  EXPECT_EQ(wide.ValueFromNormalized(0.0), INT32_MIN);

  AAX_CBinaryTaperDelegate<bool> b;
  // Any positive normalized value is true; 0 and NaN are false.
  EXPECT_TRUE(b.ValueFromNormalized(0.01));
  EXPECT_FALSE(b.ValueFromNormalized(0.0));
  EXPECT_FALSE(b.ValueFromNormalized(kNaN));
  EXPECT_EQ(b.NormalizedFromValue(true), 1.0);
}

TEST(AaxTaper, FrameworkParameterTaperFollowsItsShape)
{
  plugkit::IParam p;
  p.InitDouble("Drive", 10.0, 0.0, 100.0, 0.01, "", 0, "", plugkit::IParam::ShapePowCurve(2.0));
  AAX_CIPluginTaperDelegate<double> t(&p);
  // With the power-curve shape, 0.5 maps to 25, a quarter of the 0..100 range, and 25 maps back to
  // 0.5.
  EXPECT_DOUBLE_EQ(t.ValueFromNormalized(0.5), 25.0);
  EXPECT_DOUBLE_EQ(t.NormalizedFromValue(25.0), 0.5);
  EXPECT_EQ(t.LimitValue(150.0), 100.0);
  EXPECT_EQ(t.NormalizedFromValue(-10.0), 0.0);
  EXPECT_EQ(t.GetUpperLimit(), 100.0);
  EXPECT_EQ(t.GetLowerLimit(), 0.0);
  // NaN falls to the lower limit 0.
  EXPECT_EQ(t.ValueFromNormalized(kNaN), 0.0);
}

TEST(AaxDisplay, NumberAndUnitTexts)
{
  AAX_CNumberDisplayDelegate<double, 2, 0> number;
  AAX_CUnitDisplayDelegateDecorator<double> percent(number, "%");
  const struct
  {
    const AAX_IDisplayDelegate<double>* d;
    double v;
    int32_t len;
    const char* text;
  } cases[] = {
      {&number, 5.0, -1, "5.00"},   {&percent, 30.0, -1, "30.00%"}, {&number, 12.345, 4, "12.3"},
      {&number, 123.45, 4, "123"},  {&number, 5.0, 0, ""},          {&percent, 30.0, 6, "30.00%"},
      {&percent, 30.0, 5, "30.00"}, {&number, 1.5, 10, "1.50"},
  };
  // A length caps the text. 12.345 at 4 is "12.3", and 123.45 loses its decimals to "123". Length
  // 0 gives "". The percent text drops its unit to fit in 5 but keeps it at 6.
  for (auto& c : cases)
    EXPECT_EQ(Text(*c.d, c.v, c.len), c.text) << c.v << " " << c.len;

  AAX_CString s;
  number.ValueToText(5.0, -3, &s); // a negative length counts as 0
  EXPECT_EQ(s, "");

  AAX_CNumberDisplayDelegate<int32_t, 0, 0> integer;
  integer.ValueToText(250, &s);
  EXPECT_EQ(s, "250");
  int32_t v = 1;
  // Parsing into an integer truncates toward zero: 250.7 gives 250 and -250.7 gives -250.
  EXPECT_TRUE(integer.TextToValue(AAX_CString("250.7"), &v));
  EXPECT_EQ(v, 250);
  EXPECT_TRUE(integer.TextToValue(AAX_CString("-250.7"), &v));
  EXPECT_EQ(v, -250);
  // Numbers beyond the integer range saturate.
  EXPECT_TRUE(integer.TextToValue(AAX_CString("1e12"), &v));
  EXPECT_EQ(v, INT32_MAX);
  EXPECT_TRUE(integer.TextToValue(AAX_CString("-1e12"), &v));
  EXPECT_EQ(v, INT32_MIN);
  EXPECT_FALSE(integer.TextToValue(AAX_CString("abc"), &v));
  // A failed parse still writes 0 to the output.
  EXPECT_EQ(v, 0);

  double d = 0;
  // The unit suffix is optional when parsing, but the unit alone does not parse.
  EXPECT_TRUE(percent.TextToValue(AAX_CString("30%"), &d));
  EXPECT_EQ(d, 30.0);
  EXPECT_TRUE(percent.TextToValue(AAX_CString("12"), &d));
  EXPECT_EQ(d, 12.0);
  EXPECT_FALSE(percent.TextToValue(AAX_CString("%"), &d));
}

TEST(AaxDisplay, StringAndBinaryTexts)
{
  // Values 0 and 2 share "off", so parsing "off" yields the first listed, 0.
  AAX_CStringDisplayDelegate<int32_t> onOff({{0, AAX_CString("off")}, {1, AAX_CString("on")}, {2, AAX_CString("off")}});
  AAX_CString s;
  EXPECT_FALSE(onOff.ValueToText(3, &s));
  // An unmapped value returns false and leaves a fixed placeholder text.
  EXPECT_EQ(s, "String Not Found");
  EXPECT_TRUE(onOff.ValueToText(1, 1, &s));
  EXPECT_EQ(s, "on");
  int32_t v = 9;
  EXPECT_TRUE(onOff.TextToValue(AAX_CString("on"), &v));
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(onOff.TextToValue(AAX_CString("off"), &v));
  EXPECT_EQ(v, 0); // the first value of a repeated text
  EXPECT_FALSE(onOff.TextToValue(AAX_CString("x"), &v));
  EXPECT_EQ(v, 0);

  AAX_CBinaryDisplayDelegate<bool> bypass("bypass", "on");
  EXPECT_TRUE(bypass.ValueToText(true, &s));
  EXPECT_EQ(s, "on");
  bool b = false;
  EXPECT_TRUE(bypass.TextToValue(AAX_CString("on"), &b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(bypass.TextToValue(AAX_CString("bypass"), &b));
  EXPECT_FALSE(b);
  b = true;
  EXPECT_FALSE(bypass.TextToValue(AAX_CString("other"), &b));
  // A failed parse sets the bool to false instead of leaving it true.
  EXPECT_FALSE(b);

  // Without pairs every length gives the full text.
  bypass.ValueToText(false, 2, &s);
  EXPECT_EQ(s, "bypass");
  bypass.AddShortenedStrings("byp", "on", 3);
  bypass.AddShortenedStrings("b", "1", 1);
  const struct
  {
    bool v;
    int32_t len;
    const char* text;
  } cases[] = {{false, 6, "bypass"}, {false, 10, "bypass"}, {false, 5, "byp"}, {false, 3, "byp"},
               {false, 2, "b"},      {true, 1, "1"},        {false, 0, "b"},   {true, -4, "1"}};
  // When the full text is too long, the longest pair within the length is used. A length below
  // every pair, including 0 or negative, falls back to the shortest pair. So false at 5 gives
  // "byp", and at 2 or 0 gives "b".
  for (auto& c : cases)
  {
    EXPECT_TRUE(bypass.ValueToText(c.v, c.len, &s));
    EXPECT_EQ(s, c.text) << c.len;
  }
}

TEST(AaxParameter, StepsAndShortenedNames)
{
  AAX_CLinearTaperDelegate<int32_t, 1> taper(0, 16);
  AAX_CNumberDisplayDelegate<int32_t, 0, 0> display;
  IntParam p("Steps", AAX_CString("A twelve chr"), 0, taper, display, true);
  // Without SetStepCount the count is 128.
  EXPECT_EQ(p.GetStepCount(), 128u); // continuous by default
  p.SetStepCount(17);
  // 17 steps span 0..16, so 0.5 lands on step 8 and any step past 16 gives 1.0.
  EXPECT_EQ(p.StepFromNormalized(0.5), 8u);
  EXPECT_EQ(p.NormalizedFromStep(16), 1.0);
  EXPECT_EQ(p.NormalizedFromStep(100), 1.0);
  // Non-finite and huge inputs clamp to an end: NaN and -inf give step 0, while +inf and 1e300
  // give 16.
  EXPECT_EQ(p.StepFromNormalized(kNaN), 0u);
  EXPECT_EQ(p.StepFromNormalized(-kInf), 0u);
  EXPECT_EQ(p.StepFromNormalized(kInf), 16u);
  EXPECT_EQ(p.StepFromNormalized(1e300), 16u);
  p.SetStep(4);
  EXPECT_EQ(p.GetValue(), 4);
  EXPECT_EQ(p.GetCurrentStep(), 4u);
  // With one step, every position is step 0 and every step maps to 0.0.
  p.SetStepCount(1);
  for (double n : {0.0, 0.5, 1.0})
    EXPECT_EQ(p.StepFromNormalized(n), 0u);
  for (uint32_t s : {0u, 1u, 5u})
    EXPECT_EQ(p.NormalizedFromStep(s), 0.0);

  p.AddShortenedName(AAX_CString("Four"));
  p.AddShortenedName(AAX_CString("EightChr"));
  const struct
  {
    int32_t max;
    const char* name;
  } names[] = {{6, "Four"},          {2, "Four"},          {8, "EightChr"},     {11, "EightChr"},
               {20, "A twelve chr"}, {12, "A twelve chr"}, {-1, "A twelve chr"}};
  // The longest added name within max wins. The full "A twelve chr" has 12 characters, so max 12
  // or more, and -1, return it. Max 2 fits nothing and falls back to the shortest, "Four".
  for (auto& n : names)
    EXPECT_EQ(p.ShortenedName(n.max), n.name) << n.max;
  p.ClearShortenedNames();
  // After clearing, even max 2 returns the full name.
  EXPECT_EQ(p.ShortenedName(2), "A twelve chr");
}

TEST(AaxParameter, RegisteredValuesGoThroughTheHost)
{
  plugkit::IParam ip;
  ip.InitDouble("Gain", 0.0, 0.0, 10.0, 0.01);
  AAX_CIPluginTaperDelegate<double> t(&ip);
  AAX_CNumberDisplayDelegate<double, 2, 0> display;
  Automation a;

  DoubleParam unregistered("g", AAX_CString("Gain"), 2.0, t, display, true);
  // Without a delegate, SetValue stores the value directly.
  EXPECT_EQ(unregistered.GetValue(), 2.0);
  unregistered.SetValue(5.0);
  EXPECT_EQ(unregistered.GetValue(), 5.0);

  DoubleParam p("g", AAX_CString("Gain"), 2.0, t, display, true);
  // Attaching a delegate makes exactly one call, slot 3.
  p.SetAutomationDelegate(&a.delegate);
  EXPECT_EQ(a.Slots(), (std::vector<int>{3}));
  a.host.ClearCalls();
  p.SetValue(5.0);
  // With a delegate, SetValue does not store: the value stays 2.0 and the host gets slots 7, 5, 8.
  // Slot 5 carries the id and the target 0.5, which is 5 on 0..10.
  EXPECT_EQ(p.GetValue(), 2.0);
  EXPECT_EQ(a.Slots(), (std::vector<int>{7, 5, 8}));
  auto request = a.host.CallsTo("AutomationDelegate", 5);
  EXPECT_EQ(request[0].args[0].text, "g");
  EXPECT_DOUBLE_EQ(request[0].args[1].d, 0.5);

  // The host applies the value: stored and reported back with the given normalized value.
  a.host.ClearCalls();
  p.UpdateNormalizedValue(0.5);
  // UpdateNormalizedValue is the path that stores, 0.5 → 5.0, and it reports with slot 6; the same
  // value again makes no call.
  EXPECT_EQ(p.GetValue(), 5.0);
  EXPECT_EQ(a.Slots(), (std::vector<int>{6}));
  a.host.ClearCalls();
  p.UpdateNormalizedValue(0.5); // unchanged: nothing
  EXPECT_TRUE(a.Slots().empty());

  AAX_CString text;
  EXPECT_TRUE(p.GetValueText(&text));
  EXPECT_EQ(text, "5.00");
  // 0.25 of 0..10 is 2.5, shown with two decimals.
  EXPECT_TRUE(p.TextFromNormalized(0.25, 4, text));
  EXPECT_EQ(text, "2.50");
  double n = 0;
  EXPECT_TRUE(p.NormalizedFromText(AAX_CString("7.5"), &n));
  EXPECT_DOUBLE_EQ(n, 0.75);
  EXPECT_FALSE(p.NormalizedFromText(AAX_CString("x"), &n));
  int32_t i = 0;
  // A double parameter refuses the int32 accessors and accepts the double ones.
  EXPECT_FALSE(p.ValueAsInt32(&i));
  EXPECT_FALSE(p.SetValueInt32(1));
  double d = 0;
  EXPECT_TRUE(p.ValueAsDouble(&d));
  EXPECT_EQ(d, 5.0);
  EXPECT_FALSE(p.Int32FromNormalized(0.5, &i));
  EXPECT_TRUE(p.DoubleFromNormalized(0.5, &d));

  // Dropping the delegate unregisters only.
  a.host.ClearCalls();
  p.SetAutomationDelegate(nullptr);
  EXPECT_EQ(a.Slots(), (std::vector<int>{4}));
}

TEST(AaxParameter, AssertionsAndTaperSwap)
{
  // The installed services let the fake host record failed assertions raised inside the parameter.
  aaxtest::InstalledHostServices services({"HostServicesV3"});
  AAX_CLinearTaperDelegate<int32_t, 1> taper(0, 10);
  AAX_CNumberDisplayDelegate<int32_t, 0, 0> display;
  IntParam p("an identifier that is much too long for the field", AAX_CString("n"), 5, taper, display, false);
  EXPECT_EQ(std::string(p.Identifier()),
            std::string("an identifier that is much too long for the field").substr(0, 31));
  p.SetStepCount(0);
  // A step count of 0 raises an assertion with flags 1, and the count stays 128.
  EXPECT_EQ(p.GetStepCount(), 128u);
  ASSERT_EQ(services.host.assertions.size(), 2u);
  EXPECT_EQ(services.host.assertions[0].condition, "len < eParemeterDefaultMaxIdentifierSize");
  EXPECT_EQ(services.host.assertions[1].condition, "0 < numSteps");
  EXPECT_EQ(services.host.assertions[1].flags, 1);

  AAX_CLinearTaperDelegate<int32_t, 1> wider(0, 20);
  p.SetTaperDelegate(wider, true); // value stays 5, position moves
  EXPECT_EQ(p.GetValue(), 5);
  // Keeping value 5 on the 0..20 taper moves the position to 5 / 20 = 0.25.
  EXPECT_DOUBLE_EQ(p.GetNormalizedValue(), 0.25);
  p.SetTaperDelegate(taper, false); // position stays 0.25, value moves
  // Keeping 0.25 on the 0..10 taper gives 2.5, which becomes 3.
  EXPECT_EQ(p.GetValue(), 3);

  std::unique_ptr<AAX_IParameterValue> value(p.CloneValue());
  int32_t i = 0;
  EXPECT_TRUE(value->ValueAsInt32(&i));
  EXPECT_EQ(i, 3);
  bool b = false;
  // The cloned value answers as int32 but not as bool.
  EXPECT_FALSE(value->ValueAsBool(&b));
  aaxhost::HostString out("x");
  // ValueAsText writes through the host's string object; a null target returns false.
  EXPECT_TRUE(p.ValueAsText(reinterpret_cast<AAX_IString*>(&out)));
  EXPECT_EQ(out.text, "3");
  EXPECT_FALSE(p.ValueAsText(nullptr));
  EXPECT_TRUE(p.SetValueText(AAX_CString("7")));
  EXPECT_EQ(p.GetValue(), 7);
  p.SetNormalizedDefault(1.0);
  p.SetToDefault();
  // A normalized default of 1.0 on the 0..10 taper sets the value to 10.
  EXPECT_EQ(p.GetValue(), 10);
}

TEST(AaxRegistry, OrderLookupAndRemoval)
{
  AAX_CBinaryTaperDelegate<bool> taper;
  AAX_CBinaryDisplayDelegate<bool> display("off", "on");
  AAX_CParameterRegistry r;
  auto* a = new BoolParam("a", AAX_CString("A"), false, taper, display, true);
  auto* b = new BoolParam("b", AAX_CString("B"), false, taper, display, true);
  auto* c = new BoolParam("c", AAX_CString("C"), false, taper, display, true);
  BoolParam duplicate("a", AAX_CString("dup"), false, taper, display, true);
  r.Register(a);
  r.Register(&duplicate); // stays with the caller
  r.Register(b);
  r.Register(c);
  r.Register(nullptr);
  // Three distinct parameters, a second "a" and a null leave a count of 3.
  EXPECT_EQ(r.Count(), 3);
  EXPECT_EQ(r.FindByName("B"), b);
  EXPECT_EQ(r.FindByName(nullptr), nullptr);
  EXPECT_EQ(r.FindByIdentifier(nullptr), nullptr);
  EXPECT_EQ(r.IndexOfIdentifier("c"), 2);
  // Indexes out of range return null.
  EXPECT_EQ(r.ParameterAt(-1), nullptr);
  EXPECT_EQ(r.ParameterAt(3), nullptr);
  r.Unregister("a");
  // Removing "a" shifts the rest down, so b is now at index 0.
  EXPECT_EQ(r.ParameterAt(0), b);
  EXPECT_EQ(r.IndexOfIdentifier("a"), -1);
  EXPECT_EQ(r.FindByIdentifier("a"), nullptr);
  r.Unregister("zz");
  // Unknown and null identifiers are ignored.
  r.Unregister(nullptr);
  r.RemoveParameter(c);
  EXPECT_EQ(r.Count(), 1);
  r.DeleteAll();
  EXPECT_EQ(r.Count(), 0);
}

TEST(AaxConversions, NormalizedToInt32Saturates)
{
  const struct
  {
    double n;
    int32_t v;
  } cases[] = {{0.0, INT32_MIN},  {1.0, INT32_MAX}, {kNaN, INT32_MIN}, {-kInf, INT32_MIN},
               {kInf, INT32_MAX}, {2.0, INT32_MAX}, {-3.0, INT32_MIN}};
  for (auto& c : cases)
    EXPECT_EQ(AAX_NormalizedToInt32(c.n), c.v) << c.n;
  // A round trip through int32 keeps 0.25 within 1e-9.
  EXPECT_NEAR(AAX_Int32ToNormalized(AAX_NormalizedToInt32(0.25)), 0.25, 1e-9);
  EXPECT_EQ(AAX_BoolToNormalized(true), 1.0);
  // SaturatingCast clamps 1e9 to int16's maximum.
  EXPECT_EQ(AAX_SaturatingCast<int16_t>(1e9), INT16_MAX);
}
