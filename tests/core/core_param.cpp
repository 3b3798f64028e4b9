/*
 * Tests IParam from its default state through typed initialisation, range and step rules,
 * constraining, normalised mappings and shape display types. It also covers how NaN and infinity
 * are handled, number and text display, text parsing, limits on text fields, copying a setup from
 * another parameter, JSON output, independence from a comma locale, and reads that overlap
 * concurrent writes. Most checks initialise a fresh parameter and compare one accessor's result
 * with a fixed expectation. The Display helper gives the formatted text as a std::string.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "plugkit/IParam.h"
#include "core_param_locale.h"

using plugkit::IParam;
using plugkit::StringBuf;

namespace {

// With normalized set, v is taken as 0..1 and mapped through the parameter's shape before
// formatting, as DisplayOfNumbers checks with 0.75 giving 50.00 on -100..100.
std::string Display(const IParam& p, double v, bool normalized = false)
{
  StringBuf s;
  p.GetDisplay(v, normalized, s, true);
  return s.Get();
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

} // namespace

// A default parameter has no type, a custom unit, value 0, range 0..1, step 1, an empty name and a
// shape of display type 0. The source texts follow the enum order, and an out-of-range source such
// as 42 gives "Unknown".
TEST(CoreParam, DefaultStateAndSourceTexts)
{
  IParam p;
  EXPECT_EQ(p.Type(), plugkit::kTypeNone);
  EXPECT_EQ(p.GetUnit(), plugkit::kUnitCustom);
  EXPECT_EQ(p.Value(), 0.0);
  EXPECT_EQ(p.GetMin(), 0.0);
  EXPECT_EQ(p.GetMax(), 1.0);
  EXPECT_EQ(p.GetStep(), 1.0);
  EXPECT_STREQ(p.GetName(), "");
  ASSERT_NE(p.GetShape(), nullptr);
  EXPECT_EQ(p.GetShape()->GetDisplayType(), 0);

  const char* expected[] = {"Reset", "Host", "Preset", "UI", "Editor Delegate", "Recompile", "Unknown"};
  for (int i = 0; i < plugkit::kNumParamSources; ++i)
    EXPECT_STREQ(plugkit::ParamSourceStr(static_cast<plugkit::EParamSource>(i)), expected[i]);
  EXPECT_STREQ(plugkit::ParamSourceStr(static_cast<plugkit::EParamSource>(42)), "Unknown");
}

// The type comes from whichever initialiser is called, and the percentage form counts as a double.
// The enum with three texts gets a maximum of 2, and the bool gets two display texts.
TEST(CoreParam, FirstInitialiserFixesTheType)
{
  IParam b, e, i, d, pct;
  b.InitBool("b", true);
  e.InitEnum("e", 1, {"x", "y", "z"});
  i.InitInt("i", 3, 0, 10);
  d.InitDouble("d", 0.5, 0.0, 1.0, 0.01);
  pct.InitPercentage("p", 50.0);
  EXPECT_EQ(b.Type(), plugkit::kTypeBool);
  EXPECT_EQ(e.Type(), plugkit::kTypeEnum);
  EXPECT_EQ(i.Type(), plugkit::kTypeInt);
  EXPECT_EQ(d.Type(), plugkit::kTypeDouble);
  EXPECT_EQ(pct.Type(), plugkit::kTypeDouble);

  // bool, enum and int are stepped; bool is a two-value enum with texts.
  for (const IParam* p : {&b, &e, &i})
    EXPECT_TRUE(p->GetFlags() & plugkit::kFlagStepped);
  EXPECT_FALSE(d.GetFlags() & plugkit::kFlagStepped);
  EXPECT_EQ(b.Value(), 1.0);
  EXPECT_EQ(b.GetMax(), 1.0);
  EXPECT_EQ(b.NDisplayTexts(), 2);
  EXPECT_EQ(e.GetMax(), 2.0);
  EXPECT_EQ(e.Value(), 1.0);
  EXPECT_STREQ(pct.GetLabel(), "%");
  EXPECT_EQ(pct.GetUnit(), plugkit::kUnitPercent);
  EXPECT_EQ(pct.GetMax(), 100.0);
}

// Each convenience initialiser sets its own label, unit code, step and shape. The frequency form
// is the only one with display type 1. All of them are unstepped doubles.
TEST(CoreParam, ConvenienceInitialisersSetLabelUnitStepAndShape)
{
  IParam pct, gain, freq, sec, ms, deg;
  pct.InitPercentage("p", 10.0, 0.0, 100.0);
  gain.InitGain("g", 0.0, -12.0, 12.0, 0.5);
  freq.InitFrequency("f", 100.0, 20.0, 20000.0, 0.1);
  sec.InitSeconds("s", 1.0, 0.0, 10.0, 0.01);
  ms.InitMilliseconds("m", 5.0, 0.0, 500.0);
  deg.InitAngleDegrees("d", 90.0, 0.0, 360.0);
  const struct
  {
    const IParam* p;
    const char* label;
    int unit; // the code wrappers report
    double step;
    int displayType;
  } cases[] = {
      {&pct, "%", 0, 1.0, 0},        {&gain, "dB", 4, 0.5, 0}, {&freq, "Hz", 12, 0.1, 1},
      {&sec, "Seconds", 1, 0.01, 0}, {&ms, "ms", 2, 1.0, 0},   {&deg, "degrees", 8, 1.0, 0},
  };
  for (const auto& c : cases)
  {
    EXPECT_STREQ(c.p->GetLabel(), c.label);
    EXPECT_EQ(static_cast<int>(c.p->GetUnit()), c.unit) << c.label;
    EXPECT_EQ(c.p->GetStep(), c.step) << c.label;
    EXPECT_EQ(c.p->GetShape()->GetDisplayType(), c.displayType) << c.label;
    EXPECT_EQ(c.p->Type(), plugkit::kTypeDouble) << c.label;
    EXPECT_FALSE(c.p->GetFlags() & plugkit::kFlagStepped) << c.label;
  }
  IParam plain;
  plain.InitDouble("x", 0.0, 0.0, 1.0, 0.1);
  // InitDouble without a unit argument reports a unit code different from every convenience form
  // above.
  EXPECT_EQ(static_cast<int>(plain.GetUnit()), 21);
}

// A range narrower than one step is widened to min plus step. With min 0, max 0 and step 1, the
// maximum becomes 1. With min 2, max 3 and step 2, the maximum becomes 4, and the default 5 is
// then constrained to 4.
TEST(CoreParam, RangeAlwaysHoldsOneStep)
{
  IParam p;
  p.InitDouble("x", 0.0, 0.0, 0.0, 1.0);
  EXPECT_EQ(p.GetMin(), 0.0);
  EXPECT_EQ(p.GetMax(), 1.0);

  IParam q;
  q.InitDouble("x", 5.0, 2.0, 3.0, 2.0);
  EXPECT_EQ(q.GetMax(), 4.0);
  EXPECT_EQ(q.Value(), 4.0); // the default is constrained
}

// The precision is the number of decimals the step needs. 0.25 needs 2 and 0.125 needs 3. A step
// of 1 or more needs 0. The tiny step 1e-7 is capped at 6.
TEST(CoreParam, DisplayPrecisionFollowsTheStep)
{
  const struct
  {
    double step;
    int precision;
  } cases[] = {
      {1.0, 0}, {0.5, 1}, {0.25, 2}, {0.01, 2}, {1e-7, 6}, {0.1, 1}, {0.001, 3}, {10.0, 0}, {0.125, 3},
  };
  for (const auto& c : cases)
  {
    IParam p;
    p.InitDouble("x", 0.0, 0.0, 100.0, c.step);
    EXPECT_EQ(p.GetDisplayPrecision(), c.precision) << c.step;
  }
}

// Rounding to the 0.5 grid happens before clamping. 0.74 goes to 0.5, while 0.75 lies exactly
// between 0.5 and 1.0 and goes away from zero to 1.0, and -0.75 goes to -1.0 in the same way.
// Infinities are clamped to -2 and 2, while NaN passes through unchanged.
TEST(CoreParam, ConstrainRoundsHalvesAwayFromZeroThenClamps)
{
  IParam p;
  p.InitDouble("x", 0.0, -2.0, 2.0, 0.5, "", plugkit::kFlagStepped);
  const struct
  {
    double in, out;
  } cases[] = {
      {0.74, 0.5}, {0.75, 1.0}, {-0.74, -0.5}, {-0.75, -1.0}, {0.25, 0.5},   {-0.25, -0.5},
      {1.25, 1.5}, {5.0, 2.0},  {-9.0, -2.0},  {kInf, 2.0},   {-kInf, -2.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(p.Constrain(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(p.Constrain(kNaN)));

  IParam free; // not stepped: only clamped
  free.InitDouble("y", 0.0, 0.0, 1.0, 0.5);
  EXPECT_EQ(free.Constrain(0.74), 0.74);
  EXPECT_EQ(free.Constrain(1.2), 1.0);
}

// On the linear range -10..10, normalised 0.75 gives -10 + 0.75 * 20 = 5. ToNormalized clamps
// out-of-range values and maps NaN to 0. On the int range 0..4, 0.3 gives 1.2, which becomes 1, so
// ConstrainNormalized snaps it to 0.25. 0.4 gives 1.6, which becomes 2, so it snaps to 0.5.
TEST(CoreParam, NormalisedMappingsClampAndSnap)
{
  IParam lin;
  lin.InitDouble("lin", 0.0, -10.0, 10.0, 0.1);
  EXPECT_DOUBLE_EQ(lin.FromNormalized(0.75), 5.0);
  EXPECT_DOUBLE_EQ(lin.ToNormalized(5.0), 0.75);
  EXPECT_EQ(lin.ToNormalized(50.0), 1.0);
  EXPECT_EQ(lin.ToNormalized(-50.0), 0.0);
  EXPECT_EQ(lin.ToNormalized(kNaN), 0.0);

  IParam stepped;
  stepped.InitInt("int", 0, 0, 4);
  EXPECT_EQ(stepped.FromNormalized(0.3), 1.0);
  EXPECT_EQ(stepped.ConstrainNormalized(0.3), 0.25);
  EXPECT_EQ(stepped.ConstrainNormalized(0.4), 0.5);
  EXPECT_EQ(stepped.ConstrainNormalized(1.7), 1.0);

  IParam pow;
  // With exponent 2, normalised 0.5 gives 0.5 squared times 10, which is 2.5, and ToNormalized
  // inverts this exactly.
  pow.InitDouble("pow", 0.0, 0.0, 10.0, 0.01, "", 0, "", IParam::ShapePowCurve(2.0));
  EXPECT_DOUBLE_EQ(pow.FromNormalized(0.5), 2.5);
  EXPECT_DOUBLE_EQ(pow.ToNormalized(2.5), 0.5);

  IParam freq;
  freq.InitFrequency("f", 1000.0, 0.0, 20000.0, 0.1);
  EXPECT_STREQ(freq.GetLabel(), "Hz");
  EXPECT_EQ(freq.GetUnit(), plugkit::kUnitHertz);
  EXPECT_EQ(freq.GetShape()->GetDisplayType(), 1);
  // Minimum 0 maps to 1e-8 as the lower end of the exponential sweep.
  EXPECT_NEAR(freq.GetShape()->NormalizedToValue(0.0, freq), 1e-8, 1e-20);
  EXPECT_NEAR(freq.GetShape()->NormalizedToValue(1.0, freq), 20000.0, 1e-8);
  // The exponential sweep runs from 1e-8 to 20000, so its midpoint is their geometric mean.
  EXPECT_NEAR(freq.FromNormalized(0.5), std::sqrt(1e-8 * 20000.0), 1e-9);
  EXPECT_NEAR(freq.ToNormalized(freq.FromNormalized(0.3)), 0.3, 1e-12);
}

// Only certain exponents get their own display type. 1.5 and 2/3 fall back to 0, while 2.5 shares
// type 4 with 2.
TEST(CoreParam, PowCurveDisplayTypes)
{
  const struct
  {
    double exponent;
    int type;
  } cases[] = {
      {3.0, 6}, {2.0, 4}, {1.0, 0}, {0.3, 5}, {0.5, 3}, {0.6666666666666666, 0}, {1.5, 0}, {2.5, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IParam::ShapePowCurve(c.exponent).GetDisplayType(), c.type) << c.exponent;
}

// Set and SetNormalized ignore NaN but clamp infinities to the range ends.
TEST(CoreParam, SettersIgnoreNaN)
{
  IParam p;
  p.InitDouble("x", 3.0, 0.0, 10.0, 0.1);
  p.Set(kNaN);
  EXPECT_EQ(p.Value(), 3.0);
  p.SetNormalized(kNaN);
  EXPECT_EQ(p.Value(), 3.0);
  p.Set(kInf);
  EXPECT_EQ(p.Value(), 10.0);
  p.SetNormalized(-kInf);
  EXPECT_EQ(p.Value(), 0.0);

  // Text that reads as NaN or infinity is no number: 0, constrained.
  IParam q;
  q.InitDouble("q", 5.0, 1.0, 10.0, 0.1);
  // These texts read as 0, and 0 is then constrained to the minimum 1.
  for (const char* t : {"nan", "NaN", "inf", "-inf", "infinity", "1e999"})
    EXPECT_EQ(q.StringToValue(t), 1.0) << t;

  IParam r;
  // A NaN default is replaced, so both the value and the default become finite, with the value at
  // the minimum 2.
  r.InitDouble("r", kNaN, 2.0, 4.0, 1.0);
  EXPECT_EQ(r.Value(), 2.0);
  EXPECT_FALSE(std::isnan(r.GetDefault()));
}

// Numbers are cut toward zero at the display precision rather than rounded, so 2.9 shows as "2"
// and 1.005 as "1.00". A result that reads as zero never carries a minus sign. The sign flag adds
// "+" only for positive values. The negate flag flips the sign before formatting.
TEST(CoreParam, DisplayOfNumbers)
{
  IParam p0, p2, s2, neg;
  p0.InitDouble("p0", 0.0, -100.0, 100.0, 1.0);
  p2.InitDouble("p2", 0.0, -100.0, 100.0, 0.01);
  s2.InitDouble("s2", 0.0, -100.0, 100.0, 0.01, "", plugkit::kFlagSignDisplay);
  neg.InitDouble("neg", 0.0, -100.0, 100.0, 1.0, "", plugkit::kFlagNegateDisplay);

  const struct
  {
    const IParam* p;
    double v;
    const char* text;
  } cases[] = {
      {&p0, -0.0, "0"},     {&p0, 2.9, "2"},        {&p0, -2.9, "-2"},     {&p0, -0.4, "0"},    {&p2, -0.0, "0.00"},
      {&p2, 1.005, "1.00"}, {&p2, -12.5, "-12.50"}, {&p2, -0.001, "0.00"}, {&s2, -0.0, "0.00"}, {&s2, 0.0, "0.00"},
      {&s2, 1.5, "+1.50"},  {&s2, -1.5, "-1.50"},   {&neg, 3.0, "-3"},     {&neg, 0.0, "0"},    {&neg, -7.0, "7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Display(*c.p, c.v), c.text) << c.v;

  // Huge values are bounded to the display field, never an int overflow.
  EXPECT_LE(Display(p0, 1e300).size(), 32u);
  // 1e300 is formatted within the 32-character field and still starts with its leading digit.
  EXPECT_EQ(Display(p0, 1e300).substr(0, 1), "1");

  // Normalised input goes through the shape first.
  EXPECT_EQ(Display(p2, 0.75, true), "50.00");

  IParam gain;
  gain.InitGain("Gain", 3.0, -70.0, 24.0, 0.5);
  StringBuf s;
  gain.GetDisplayAndLabel(s);
  EXPECT_STREQ(s.Get(), "3.0 dB");

  IParam custom;
  // A custom formatting callback replaces the numeric display entirely, so 1.0 is shown as "<2>".
  custom.InitDouble("c", 1.0, 0.0, 2.0, 0.1, "", 0, "", IParam::ShapeLinear(), plugkit::kUnitCustom,
                    [](double v, StringBuf& out) { out.SetFormatted(32, "<%g>", v * 2); });
  EXPECT_EQ(Display(custom, 1.0), "<2>");
}

// Bool texts are matched exactly and case-sensitively. Text that matches neither gives 0, even the
// digit "1".
TEST(CoreParam, BoolAndEnumTexts)
{
  IParam b;
  b.InitBool("Enabled", false, "", 0, "", "off", "on");
  EXPECT_EQ(Display(b, 0.0), "off");
  EXPECT_EQ(Display(b, 1.0), "on");
  EXPECT_EQ(b.StringToValue("on"), 1.0);
  EXPECT_EQ(b.StringToValue("off"), 0.0);
  EXPECT_EQ(b.StringToValue("1"), 0.0); // no display text matches: 0
  EXPECT_EQ(b.StringToValue("ON"), 0.0);

  // Count form with trailing texts; fewer texts than the count are fine.
  IParam e;
  // The count form sets the maximum to count - 1. Asking for an index with no text returns an
  // empty string and leaves the output value untouched. A value with no text is shown as a number.
  e.InitEnum("Mode", 0, 4, "", 0, "", "A", "B", "C");
  EXPECT_EQ(e.Type(), plugkit::kTypeEnum);
  EXPECT_EQ(e.GetMax(), 3.0);
  EXPECT_EQ(e.NDisplayTexts(), 3);
  double v = -1;
  EXPECT_STREQ(e.GetDisplayTextAtIdx(2, &v), "C");
  EXPECT_EQ(v, 2.0);
  EXPECT_STREQ(e.GetDisplayTextAtIdx(3, &v), "");
  EXPECT_EQ(v, 2.0);
  EXPECT_EQ(Display(e, 3.0), "3");

  // More texts than the count: only count of them are taken.
  IParam f;
  f.InitEnum("F", 0, 2, "", 0, "", "x", "y", "z");
  EXPECT_EQ(f.NDisplayTexts(), 2);

  IParam noTexts;
  // A null first text means no display texts at all.
  noTexts.InitEnum("N", 0, 3, "", 0, "", static_cast<const char*>(nullptr));
  EXPECT_EQ(noTexts.NDisplayTexts(), 0);

  EXPECT_STREQ(e.GetDisplayText(1.0), "B");
  // Texts belong to exact values, so 1.5 finds none. MapDisplayText is case-sensitive.
  EXPECT_STREQ(e.GetDisplayText(1.5), "");
  EXPECT_TRUE(e.MapDisplayText("C", &v));
  EXPECT_EQ(v, 2.0);
  EXPECT_FALSE(e.MapDisplayText("c", &v));
}

// The label is hidden while the current value has a non-empty display text. An empty text neither
// hides the label nor replaces the number.
TEST(CoreParam, LabelHiddenWhileValueHasText)
{
  IParam p;
  p.InitDouble("Time", 0.0, 0.0, 10.0, 0.5, "ms");
  p.SetDisplayText(0.0, "off");
  p.SetDisplayText(2.0, "");
  EXPECT_STREQ(p.GetLabel(), "");
  p.Set(0.5); // truncated to 0, which has a text
  EXPECT_STREQ(p.GetLabel(), "");
  p.Set(1.0);
  EXPECT_STREQ(p.GetLabel(), "ms");
  p.Set(2.0); // an empty text does not hide the label
  EXPECT_STREQ(p.GetLabel(), "ms");
  EXPECT_EQ(Display(p, 2.0), "2.0"); // and falls through to the number

  StringBuf s;
  // When the current value has a text, GetDisplayAndLabel gives only that text with no label.
  p.Set(0.0);
  p.GetDisplayAndLabel(s);
  EXPECT_STREQ(s.Get(), "off");
}

// One text is made for each note from 60 to 72, that is 13. Index i maps to value i counted from
// the minimum. The trailing true shifts the octave number by one, so the same note 60 reads "C 4"
// here and "C 3" in q.
TEST(CoreParam, PitchNames)
{
  IParam p;
  p.InitPitch("Note", 60, 60, 72, 0, "", true);
  ASSERT_EQ(p.NDisplayTexts(), 13);
  double v = -1;
  EXPECT_STREQ(p.GetDisplayTextAtIdx(0, &v), "C 4");
  EXPECT_EQ(v, 0.0);
  EXPECT_STREQ(p.GetDisplayTextAtIdx(1), "C#4");
  EXPECT_STREQ(p.GetDisplayTextAtIdx(11), "B 4");
  EXPECT_STREQ(p.GetDisplayTextAtIdx(12, &v), "C 5");
  EXPECT_EQ(v, 12.0);
  EXPECT_EQ(p.Type(), plugkit::kTypeEnum);

  IParam q;
  q.InitPitch("Note", 60, 60, 61);
  EXPECT_STREQ(q.GetDisplayTextAtIdx(0), "C 3");
}

// The name, group, label and display texts each keep at most 31 characters. Null strings become
// empty.
TEST(CoreParam, FixedTextFieldsAreBounded)
{
  const std::string longText(60, 'n');
  IParam p;
  p.InitDouble(longText.c_str(), 0.0, 0.0, 1.0, 0.1, longText.c_str(), 0, longText.c_str());
  EXPECT_EQ(std::string(p.GetName()), longText.substr(0, 31));
  EXPECT_EQ(std::string(p.GetGroup()), longText.substr(0, 31));
  p.Set(0.5);
  EXPECT_EQ(std::string(p.GetLabel()), longText.substr(0, 31));

  p.SetDisplayText(0.5, longText.c_str());
  EXPECT_EQ(std::string(p.GetDisplayTextAtIdx(0)), longText.substr(0, 31));
  EXPECT_EQ(Display(p, 0.5), longText.substr(0, 31));

  IParam b;
  b.InitBool(longText.c_str(), false, "", 0, "", longText.c_str(), "on");
  EXPECT_EQ(std::strlen(b.GetName()), 31u);
  EXPECT_EQ(std::strlen(b.GetDisplayText(0.0)), 31u);

  IParam nulls;
  nulls.InitDouble(nullptr, 0.0, 0.0, 1.0, 0.1, nullptr, 0, nullptr);
  EXPECT_STREQ(nulls.GetName(), "");
}

// Leading spaces are skipped, and parsing stops at the first character that is not part of a
// number, so "3,7" reads as 3 and "-2.25 dB" reads as -2.25. Non-numeric text gives 0, and the
// result is clamped, so 99 becomes 10.
TEST(CoreParam, StringToValueReadsNumbers)
{
  IParam p;
  p.InitDouble("x", 0.0, -10.0, 10.0, 0.01);
  const struct
  {
    const char* text;
    double value;
  } cases[] = {
      {"1.5", 1.5}, {"  -2.25 dB", -2.25}, {"abc", 0.0}, {"99", 10.0}, {"3,7", 3.0}, {"", 0.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(p.StringToValue(c.text), c.value) << c.text;
  EXPECT_EQ(p.StringToValue(nullptr), 0.0);

  IParam neg;
  // The parsed 4.4 is negated and then snapped to the step of 1, which gives -4.
  neg.InitDouble("n", 0.0, -10.0, 10.0, 1.0, "", plugkit::kFlagNegateDisplay | plugkit::kFlagStepped);
  EXPECT_EQ(neg.StringToValue("4.4"), -4.0);

  IParam e;
  e.InitEnum("e", 0, {"a", "b"});
  EXPECT_EQ(e.StringToValue("1"), 0.0); // enums read only their texts
  EXPECT_EQ(e.StringToValue("b"), 1.0);
}

// Each occurrence of the search text in the name is replaced, and a name without it stays as it
// was. An empty new group keeps the source group. Range, default, flags, unit, shape and display
// texts are all copied.
TEST(CoreParam, InitFromParamCopiesSetup)
{
  IParam src;
  src.InitDouble("Left Delay", 100.0, 1.0, 2000.0, 1.0, "ms", plugkit::kFlagCannotAutomate, "Delay",
                 IParam::ShapePowCurve(3.0), plugkit::kUnitMilliseconds);
  src.SetDisplayText(1.0, "min");

  IParam dst;
  dst.InitFromParam(src, "Left", "Right", "");
  EXPECT_STREQ(dst.GetName(), "Right Delay");
  EXPECT_STREQ(dst.GetGroup(), "Delay");
  EXPECT_EQ(dst.Type(), plugkit::kTypeDouble);
  EXPECT_EQ(dst.GetMax(), 2000.0);
  EXPECT_EQ(dst.GetDefault(), 100.0);
  EXPECT_EQ(dst.GetFlags(), plugkit::kFlagCannotAutomate);
  EXPECT_EQ(dst.GetUnit(), plugkit::kUnitMilliseconds);
  EXPECT_EQ(dst.GetShape()->GetDisplayType(), 6);
  EXPECT_STREQ(dst.GetDisplayText(1.0), "min");

  IParam other;
  other.InitFromParam(src, "Nothing", "X", "Echo");
  EXPECT_STREQ(other.GetName(), "Left Delay");
  EXPECT_STREQ(other.GetGroup(), "Echo");

  // From itself: the texts are appended again, the setup unchanged.
  dst.InitFromParam(dst, "", "", "");
  EXPECT_EQ(dst.NDisplayTexts(), 2);
  EXPECT_STREQ(dst.GetName(), "Right Delay");
}

// The fields come in a fixed order, with numbers printed to six decimals. A gain parameter is
// typed "float".
TEST(CoreParam, JsonDescription)
{
  IParam p;
  p.InitGain("Gain", 0.0, -70.0, 24.0, 0.5);
  StringBuf s;
  p.GetJSON(s, 3);
  EXPECT_STREQ(s.Get(),
               "{\"id\":3, \"name\":\"Gain\", \"type\":\"float\", \"min\":-70.000000, \"max\":24.000000, "
               "\"default\":0.000000, \"rate\":\"control\"}");

  IParam q; // a quote or backslash in the name must not break the JSON text
  q.InitBool("Say \"hi\"\\", false);
  s.Set("");
  q.GetJSON(s, 0);
  // Quote and backslash characters in the name are escaped with backslashes.
  EXPECT_NE(std::strstr(s.Get(), "\"name\":\"Say \\\"hi\\\"\\\\\", \"type\":\"bool\""), nullptr) << s.Get();
}

// All three results are captured while the comma locale is active. The locale is then reset to "C"
// before any check, so a failed check cannot leave later tests in the comma locale.
TEST(CoreParam, NumbersIgnoreACommaLocale)
{
  if (!plugkit_test::SetCommaLocale())
    GTEST_SKIP() << "no locale with a decimal comma on this system";
  IParam p;
  p.InitDouble("x", 0.0, -10.0, 10.0, 0.01);
  const std::string shown = Display(p, 1.5);
  const double read = p.StringToValue("2.5");
  StringBuf json;
  p.GetJSON(json, 0);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(shown, "1.50");
  EXPECT_EQ(read, 2.5);
  EXPECT_NE(std::strstr(json.Get(), "\"min\":-10.000000"), nullptr);
}

// The writer alternates two values whose bits differ widely. The range is huge and the step is
// unstepped, so Set stores both values unchanged. A read that mixed their halves would equal
// neither value nor the initial 0.
TEST(CoreParam, ValueIsNeverTorn)
{
  IParam p;
  p.InitDouble("x", 0.0, -1e300, 1e300, 1e-6);
  const double a = 1.0000000000000002;
  const double b = -123456789.98765432;
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 100000; ++i)
      p.Set((i & 1) ? a : b);
    stop = true;
  });
  bool allValid = true;
  while (!stop)
  {
    const double v = p.Value();
    if (v != a && v != b && v != 0.0)
      allValid = false;
  }
  writer.join();
  EXPECT_TRUE(allValid);
}
