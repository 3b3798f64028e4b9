/*
 * Maps each parameter between its plain value, a 0..1 normalised position and display text. A
 * Shape object, cloned from the one given at initialisation and owned by the parameter, converts
 * between plain and normalised values using the parameter's range; Constrain snaps stepped values
 * and clamps to the range, and every setter stores through it. The Init functions fill name,
 * range, flags and display precision, the specialised ones by calling InitDouble; display texts
 * pin text to exact values and are consulted when formatting and parsing.
 */
#include "plugkit/IParam.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plugkit {

const char* const kParamSourceStrs[kNumParamSources] = {"Reset",           "Host",      "Preset", "UI",
                                                        "Editor Delegate", "Recompile", "Unknown"};

const char* ParamSourceStr(EParamSource source)
{
  const int i = static_cast<int>(source);
  // Sources outside the table map to the Unknown entry.
  return (i >= 0 && i < kNumParamSources) ? kParamSourceStrs[i] : kParamSourceStrs[kUnknown];
}

// --- Shapes -------------------------------------------------------------------

double IParam::ShapeLinear::NormalizedToValue(double normalized, const IParam& param) const
{
  return param.mMin + normalized * (param.mMax - param.mMin);
}

double IParam::ShapeLinear::ValueToNormalized(double value, const IParam& param) const
{
  const double range = param.mMax - param.mMin;
  // A zero range maps every value to 0 instead of dividing by zero.
  return range != 0.0 ? (value - param.mMin) / range : 0.0;
}

int IParam::ShapePowCurve::GetDisplayType() const
{
  if (mShape > 2.5)
    return 6;
  if (mShape > 1.5)
    return 4;
  if (mShape < 0.4)
    return 5;
  if (mShape < 0.6666666666666666)
    return 3;
  return 0;
}

double IParam::ShapePowCurve::NormalizedToValue(double normalized, const IParam& param) const
{
  return param.mMin + std::pow(normalized, mShape) * (param.mMax - param.mMin);
}

double IParam::ShapePowCurve::ValueToNormalized(double value, const IParam& param) const
{
  const double range = param.mMax - param.mMin;
  if (range == 0.0)
    return 0.0;
  // Inverse of the power curve: shape 2 maps a value halfway through the range to sqrt(0.5), about
  // 0.707.
  return std::pow((value - param.mMin) / range, 1.0 / mShape);
}

void IParam::ShapeExp::Init(const IParam& param)
{
  // The logarithm needs a positive lower end, so a minimum of zero or below is taken as 1e-8.
  const double lower = param.mMin <= 0.0 ? 1e-8 : param.mMin;
  mAdd = std::log(lower);
  mMul = std::log(param.mMax / lower);
}

double IParam::ShapeExp::NormalizedToValue(double normalized, const IParam& param) const
{
  (void)param;
  // Geometric interpolation: for 20..20000, 0.5 gives exp(log 20 + 0.5 log 1000), about 632.
  return std::exp(normalized * mMul + mAdd);
}

double IParam::ShapeExp::ValueToNormalized(double value, const IParam& param) const
{
  (void)param;
  // Equal ends make mMul zero, and every value then maps to 0.
  return mMul != 0.0 ? (std::log(value) - mAdd) / mMul : 0.0;
}

// --- Construction -------------------------------------------------------------

IParam::IParam() : mShape(new ShapeLinear) {}

IParam::~IParam() { delete mShape; }

// --- Initialisers -------------------------------------------------------------

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit,
                        DisplayFunc displayFunc)
{
  // The type is set only while still none, so a wrapping initialiser such as InitInt keeps the
  // type it chose.
  if (mType == kTypeNone)
    mType = kTypeDouble;

  CopyText(mName, name);
  CopyText(mLabel, label);
  CopyText(mGroup, group);

  // The range always holds at least one step.
  mMin = minVal;
  // Example: min 0, max 0, step 1 gives a range of 0..1.
  mMax = (minVal + step > maxVal) ? minVal + step : maxVal;
  mStep = step;
  // A NaN default falls back to the minimum.
  mDefault = std::isnan(defaultVal) ? minVal : defaultVal;
  mUnit = unit;
  mFlags = flags;

  mDisplayFunc = std::move(displayFunc);

  // The stored value starts at the constrained default; a NaN result leaves the previous value.
  const double initial = Constrain(mDefault);
  if (!std::isnan(initial))
    mValue.exchange(initial);

  mDisplayPrecision = 0;
  double x = step;
  // Counts the decimals of step, at most 6: step 0.5 gives 1, an integer step gives 0.
  for (int i = 0; i < 6 && std::floor(x) != x; ++i)
  {
    ++mDisplayPrecision;
    x *= 10.0;
  }

  // Cloning before deleting keeps the copy valid even when shape is this parameter's current
  // shape.
  Shape* clone = shape.Clone();
  delete mShape;
  mShape = clone;
  // Init runs after the range is set, because a shape such as ShapeExp precomputes from mMin and
  // mMax.
  mShape->Init(*this);
}

void IParam::InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label, int flags,
                     const char* group)
{
  if (mType == kTypeNone)
    mType = kTypeInt;
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, label, flags | kFlagStepped, group, ShapeLinear(), kUnitCustom);
}

void IParam::InitEnum(const char* name, int defaultVal, std::initializer_list<const char*> texts, int flags,
                      const char* group)
{
  if (mType == kTypeNone)
    mType = kTypeEnum;
  const int count = static_cast<int>(texts.size());
  // count texts give the range 0 .. count - 1 with step 1, and each text is pinned to its index in
  // order.
  InitDouble(name, defaultVal, 0.0, count - 1, 1.0, "", flags | kFlagStepped, group, ShapeLinear(), kUnitCustom);
  int i = 0;
  for (const char* text : texts)
    SetDisplayText(i++, text);
}

void IParam::InitEnumFromArray(const char* name, int defaultVal, int count, const char* label, int flags,
                               const char* group, const char* const* texts, int nTexts)
{
  if (mType == kTypeNone)
    mType = kTypeEnum;
  InitInt(name, defaultVal, 0, count - 1, label, flags | kFlagStepped, group);
  // Texts are read only when the first is non-null, and at most count of them.
  if (nTexts > 0 && texts[0])
  {
    const int n = std::min(count, nTexts);
    for (int i = 0; i < n; ++i)
      SetDisplayText(i, texts[i]);
  }
}

void IParam::InitBool(const char* name, bool defaultVal, const char* label, int flags, const char* group,
                      const char* offText, const char* onText)
{
  if (mType == kTypeNone)
    mType = kTypeBool;
  InitEnum(name, defaultVal ? 1 : 0, 2, label, flags | kFlagStepped, group);
  SetDisplayText(0, offText);
  SetDisplayText(1, onText);
}

void IParam::InitPercentage(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                            const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, "%", flags, group, ShapeLinear(), kUnitPercent);
}

void IParam::InitGain(const char* name, double defaultVal, double minVal, double maxVal, double step, int flags,
                      const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, step, "dB", flags, group, ShapeLinear(), kUnitDecibels);
}

void IParam::InitFrequency(const char* name, double defaultVal, double minVal, double maxVal, double step, int flags,
                           const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, step, "Hz", flags, group, ShapeExp(), kUnitHertz);
}

void IParam::InitSeconds(const char* name, double defaultVal, double minVal, double maxVal, double step, int flags,
                         const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, step, "Seconds", flags, group, ShapeLinear(), kUnitSeconds);
}

void IParam::InitMilliseconds(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                              const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, "ms", flags, group, ShapeLinear(), kUnitMilliseconds);
}

void IParam::InitAngleDegrees(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                              const char* group)
{
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, "degrees", flags, group, ShapeLinear(), kUnitDegrees);
}

void IParam::InitPitch(const char* name, int defaultVal, int lowestNote, int highestNote, int flags, const char* group,
                       bool middleCisC4)
{
  static const char* const kNoteNames[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
  // One entry per note from lowestNote to highestNote, each named after its note and octave.
  InitEnum(name, defaultVal, highestNote - lowestNote + 1, "", flags, group);
  for (int note = lowestNote; note <= highestNote; ++note)
  {
    // Notes below 0 still get a name; the octave follows integer division.
    const int idx = ((note % 12) + 12) % 12;
    // Note 60 gives octave 4 with middleCisC4 and 3 without; note -1 gives name index 11 and
    // octave 0 minus the offset, since the division truncates toward zero.
    const int octave = note / 12 - (middleCisC4 ? 1 : 2);
    char text[kTextLength];
    FormatText(text, sizeof(text), "%s%i", kNoteNames[idx], octave);
    SetDisplayText(note - lowestNote, text);
  }
}

void IParam::InitFromParam(const IParam& other, const char* searchStr, const char* replaceStr, const char* newGroup)
{
  if (mType == kTypeNone)
    mType = other.mType;

  StringBuf name(other.mName);
  if (searchStr && searchStr[0])
  {
    // Only the first occurrence is replaced: "Gain 1" with "1" replaced by "2" becomes "Gain 2".
    const char* found = std::strstr(other.mName, searchStr);
    if (found)
    {
      const int at = static_cast<int>(found - other.mName);
      // A match at the start leaves nothing before the replacement.
      if (at > 0)
        name.Set(other.mName, at);
      else
        name.Set("");
      name.Append(replaceStr);
      name.Append(found + std::strlen(searchStr));
    }
  }
  // A null or empty new group keeps the source's group.
  const char* group = (newGroup && newGroup[0]) ? newGroup : other.mGroup;

  // Copy what InitDouble reads from other before it overwrites our fields:
  // other may be this very object.
  char label[kTextLength];
  CopyText(label, other.mLabel);
  char groupCopy[kTextLength];
  CopyText(groupCopy, group);
  Shape* shape = other.mShape->Clone();
  DisplayFunc func = other.mDisplayFunc;
  TypedBuf<DisplayText> texts = other.mDisplayTexts;

  InitDouble(name.Get(), other.mDefault, other.mMin, other.mMax, other.mStep, label, other.mFlags, groupCopy, *shape,
             other.mUnit, func);
  delete shape;

  // The copied texts are pinned again after InitDouble.
  for (int i = 0; i < texts.GetSize(); ++i)
    SetDisplayText(texts.Get()[i].mValue, texts.Get()[i].mText);
}

// --- Values -------------------------------------------------------------------

double IParam::Constrain(double value) const
{
  double v = value;
  // Rounding uses absolute multiples of mStep: step 0.25 turns 0.3 into 0.25. A NaN passes both
  // comparisons unchanged, so callers check for it.
  if ((mFlags & kFlagStepped) && mStep > 0.0)
    v = std::round(v / mStep) * mStep;
  if (v < mMin)
    v = mMin;
  else if (v > mMax)
    v = mMax;
  return v;
}

double IParam::FromNormalized(double normalized) const
{
  // The shape's result is snapped and clamped, so a normalised input outside 0..1 still yields an
  // in-range value.
  return Constrain(mShape->NormalizedToValue(normalized, *this));
}

double IParam::ToNormalized(double value) const
{
  const double n = mShape->ValueToNormalized(Constrain(value), *this);
  if (std::isnan(n))
    return 0.0;
  // A NaN from the shape reads as 0; other results are clamped to 0..1.
  return std::clamp(n, 0.0, 1.0);
}

// A round trip that snaps a normalised position onto the step grid: for a stepped 0..4 parameter,
// 0.3 gives 1.2, then 1, then 0.25.
double IParam::ConstrainNormalized(double normalized) const { return ToNormalized(FromNormalized(normalized)); }

void IParam::Set(double value)
{
  const double v = Constrain(value);
  // A NaN after constraining leaves the stored value untouched.
  if (std::isnan(v))
    return;
  mValue.exchange(v);
}

void IParam::SetNormalized(double normalized)
{
  const double v = Constrain(FromNormalized(normalized));
  if (std::isnan(v))
    return;
  mValue.exchange(v);
}

const char* IParam::GetLabel() const
{
  // The label is hidden when a non-empty display text is pinned to the value truncated toward
  // zero.
  const double truncated = std::trunc(Value());
  const int n = mDisplayTexts.GetSize();
  const DisplayText* list = mDisplayTexts.Get();
  for (int i = 0; i < n; ++i)
    if (list[i].mValue == truncated && list[i].mText[0] != '\0')
      return "";
  return mLabel;
}

// --- Display texts ------------------------------------------------------------

bool IParam::SetDisplayText(double value, const char* text)
{
  DisplayText entry;
  entry.mValue = value;
  CopyText(entry.mText, text);
  // Duplicates are not merged; lookups stop at the first entry with the value.
  return mDisplayTexts.Add(entry);
}

const char* IParam::GetDisplayTextAtIdx(int index, double* value) const
{
  if (index < 0 || index >= mDisplayTexts.GetSize())
    return "";
  const DisplayText& entry = mDisplayTexts.Get()[index];
  if (value)
    *value = entry.mValue;
  return entry.mText;
}

const char* IParam::GetDisplayText(double value) const
{
  const int n = mDisplayTexts.GetSize();
  const DisplayText* list = mDisplayTexts.Get();
  for (int i = 0; i < n; ++i)
    if (list[i].mValue == value)
      return list[i].mText;
  return "";
}

bool IParam::MapDisplayText(const char* text, double* value) const
{
  if (!text)
    return false;
  const int n = mDisplayTexts.GetSize();
  const DisplayText* list = mDisplayTexts.Get();
  for (int i = 0; i < n; ++i)
  {
    if (std::strcmp(list[i].mText, text) == 0)
    {
      if (value)
        *value = list[i].mValue;
      return true;
    }
  }
  return false;
}

// --- Text ---------------------------------------------------------------------

void IParam::GetDisplay(double value, bool normalized, StringBuf& out, bool withDisplayText) const
{
  if (normalized)
    value = FromNormalized(value);

  // A display function takes over all formatting, display texts included.
  if (mDisplayFunc)
  {
    mDisplayFunc(value, out);
    return;
  }

  if (withDisplayText)
  {
    const int n = mDisplayTexts.GetSize();
    const DisplayText* list = mDisplayTexts.Get();
    for (int i = 0; i < n; ++i)
    {
      if (list[i].mValue == value)
      {
        // Only the first entry with the exact value counts; if its text is empty the number is
        // shown.
        if (list[i].mText[0] != '\0')
        {
          out.Set(list[i].mText, kTextLength);
          return;
        }
        break;
      }
    }
  }

  // Negation affects only the shown text; StringToValue undoes it.
  double v = (mFlags & kFlagNegateDisplay) ? -value : value;
  if (v == 0.0)
    v = 0.0; // -0 shows as 0

  char text[kTextLength + 1];
  if (mDisplayPrecision <= 0)
  {
    // Truncated toward zero, without the overflow of an int conversion.
    double t = std::trunc(v);
    // Example: 2.7 shows as 2 and -0.4 as 0, not -0.
    if (t == 0.0)
      t = 0.0;
    FormatText(text, sizeof(text), "%.0f", t);
  }
  else if ((mFlags & kFlagSignDisplay) && v != 0.0)
  {
    // The plus sign is left off for zero, so 0 with precision 2 shows as 0.00, not +0.00.
    FormatText(text, sizeof(text), "%+.*f", mDisplayPrecision, v);
  }
  else
  {
    FormatText(text, sizeof(text), "%.*f", mDisplayPrecision, v);
  }

  // A value that rounds to zero ("-0.00") is shown without a minus sign.
  if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1))
    std::memmove(text, text + 1, std::strlen(text));

  out.Set(text, kTextLength);
}

void IParam::GetDisplayAndLabel(StringBuf& out, bool withDisplayText) const
{
  GetDisplay(Value(), false, out, withDisplayText);
  const char* label = GetLabel();
  // The label is appended after a space only when GetLabel returns one.
  if (label[0] != '\0')
  {
    out.Append(" ");
    out.Append(label);
  }
}

double IParam::StringToValue(const char* text) const
{
  double v = 0.0;
  if (MapDisplayText(text, &v))
    return v;
  // Text that names no display entry gives 0 for bool and enum parameters instead of being parsed
  // as a number.
  if (mType == kTypeBool || mType == kTypeEnum)
    return 0.0;
  ParseDouble(text, v);
  if (mFlags & kFlagNegateDisplay)
    v = -v;
  // The parsed number is constrained, so 150 on a 0..100 parameter gives 100.
  return Constrain(v);
}

void IParam::GetJSON(StringBuf& out, int index) const
{
  constexpr int kMax = 8192;
  // The name is escaped so that any text makes valid JSON.
  StringBuf name;
  name.Set("");
  for (const char* p = mName; *p; ++p)
  {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\')
    {
      const char esc[3] = {'\\', static_cast<char>(c), '\0'};
      name.Append(esc);
    }
    else if (c < 0x20)
    {
      name.AppendFormatted(8, "\\u%04x", c);
    }
    else
    {
      const char ch[2] = {static_cast<char>(c), '\0'};
      name.Append(ch);
    }
  }

  out.AppendFormatted(kMax, "{");
  out.AppendFormatted(kMax, "\"id\":%i, ", index);
  out.AppendFormatted(kMax, "\"name\":\"%s\", ", name.Get());
  // A parameter without a type writes no type key.
  const char* type = nullptr;
  switch (mType)
  {
    case kTypeBool: type = "bool"; break;
    case kTypeInt: type = "int"; break;
    case kTypeEnum: type = "enum"; break;
    case kTypeDouble: type = "float"; break;
    default: break;
  }
  if (type)
    out.AppendFormatted(kMax, "\"type\":\"%s\", ", type);
  // %f writes six decimals, so 0.5 appears as 0.500000.
  out.AppendFormatted(kMax, "\"min\":%f, ", mMin);
  out.AppendFormatted(kMax, "\"max\":%f, ", mMax);
  out.AppendFormatted(kMax, "\"default\":%f, ", mDefault);
  out.AppendFormatted(kMax, "\"rate\":\"control\"");
  out.AppendFormatted(kMax, "}");
}

} // namespace plugkit
