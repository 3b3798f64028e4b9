#pragma once

// One automatable parameter: kind, range, step, default, the current value
// (stored atomically), the mapping to and from 0..1 (its Shape) and the rules
// that turn values into display text and text back into values.

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>

#include "plugkit/HeapBuf.h"
#include "plugkit/StringBuf.h"

namespace plugkit {

enum EParamType : int32_t
{
  kTypeNone = 0, // not yet initialised
  kTypeBool = 1,
  kTypeInt = 2,
  kTypeEnum = 3,
  kTypeDouble = 4
};

enum EParamUnit : int32_t
{
  kUnitPercent = 0,
  kUnitSeconds = 1,
  kUnitMilliseconds = 2,
  kUnitDecibels = 4,
  kUnitDegrees = 8,
  kUnitHertz = 12,
  kUnitCustom = 21
};

enum EParamFlags : int32_t
{
  kNoParamFlags = 0,
  kFlagCannotAutomate = 0x1, // wrappers report the parameter as not automatable
  kFlagStepped = 0x2,        // Constrain rounds to the step
  kFlagNegateDisplay = 0x4,  // displayed and parsed numbers are negated
  kFlagSignDisplay = 0x8,    // non-zero numbers shown with an explicit sign
  kFlagCarried = 0x10        // stored and passed along; no behaviour here
};

// Where a parameter change came from.
enum EParamSource : int32_t
{
  kReset = 0,
  kHost = 1,
  kPreset = 2,
  kUI = 3,
  kEditorDelegate = 4,
  kRecompile = 5,
  kUnknown = 6,
  kNumParamSources = 7
};

// "Reset", "Host", "Preset", "UI", "Editor Delegate", "Recompile", "Unknown".
extern const char* const kParamSourceStrs[kNumParamSources];

// The text of a source; "Unknown" for a code outside the table.
const char* ParamSourceStr(EParamSource source);

class IParam
{
public:
  static constexpr int kTextLength = 32; // name, label, group, display texts

  // The enumeration types, also reachable through the class (IParam::EParamType::kTypeBool).
  using EParamType = plugkit::EParamType;
  using EParamUnit = plugkit::EParamUnit;
  using EParamFlags = plugkit::EParamFlags;

  using DisplayFunc = std::function<void(double value, StringBuf& out)>;

  struct DisplayText
  {
    double mValue;
    char mText[kTextLength];
  };

  // The mapping between a real value and 0..1.
  struct Shape
  {
    virtual ~Shape() = default;
    virtual Shape* Clone() const = 0;
    // Called at the end of every InitDouble with the parameter.
    virtual void Init(const IParam& param) { (void)param; }
    // Display-type code for format wrappers.
    virtual int GetDisplayType() const = 0;
    virtual double NormalizedToValue(double normalized, const IParam& param) const = 0;
    virtual double ValueToNormalized(double value, const IParam& param) const = 0;
  };

  // min + n * (max - min)
  struct ShapeLinear : public Shape
  {
    Shape* Clone() const override { return new ShapeLinear(*this); }
    int GetDisplayType() const override { return 0; }
    double NormalizedToValue(double normalized, const IParam& param) const override;
    double ValueToNormalized(double value, const IParam& param) const override;
  };

  // min + n^exponent * (max - min)
  struct ShapePowCurve : public Shape
  {
    explicit ShapePowCurve(double exponent) : mShape(exponent) {}
    Shape* Clone() const override { return new ShapePowCurve(*this); }
    int GetDisplayType() const override;
    double NormalizedToValue(double normalized, const IParam& param) const override;
    double ValueToNormalized(double value, const IParam& param) const override;

    double mShape;
  };

  // exp(n * mul + add): an exponential sweep from max(min, 1e-8) to max.
  struct ShapeExp : public Shape
  {
    Shape* Clone() const override { return new ShapeExp(*this); }
    void Init(const IParam& param) override;
    int GetDisplayType() const override { return 1; }
    double NormalizedToValue(double normalized, const IParam& param) const override;
    double ValueToNormalized(double value, const IParam& param) const override;

    double mMul = 1.0;
    double mAdd = 1.0;
  };

  IParam();
  ~IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // --- Initialisers. The first one called fixes the type. Name, label, group
  // and display texts are copied bounded to kTextLength - 1 characters.

  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "", const Shape& shape = ShapeLinear(),
                  EParamUnit unit = kUnitCustom, DisplayFunc displayFunc = nullptr);

  void InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label = "", int flags = 0,
               const char* group = "");

  // List form: one display text per entry, value = its index.
  void InitEnum(const char* name, int defaultVal, std::initializer_list<const char*> texts, int flags = 0,
                const char* group = "");

  // Count form: range 0 .. count - 1; when the first trailing text is not
  // null, the texts are taken in order, text i getting value i (never more
  // than count, and never more than were passed).
  template <typename... Texts>
  void InitEnum(const char* name, int defaultVal, int count, const char* label = "", int flags = 0,
                const char* group = "", Texts... texts)
  {
    static_assert((std::is_convertible_v<Texts, const char*> && ...), "enum texts must be C strings");
    const char* list[] = {static_cast<const char*>(texts)..., nullptr};
    InitEnumFromArray(name, defaultVal, count, label, flags, group, list, static_cast<int>(sizeof...(Texts)));
  }

  void InitBool(const char* name, bool defaultVal, const char* label = "", int flags = 0, const char* group = "",
                const char* offText = "off", const char* onText = "on");

  void InitPercentage(const char* name, double defaultVal = 0.0, double minVal = 0.0, double maxVal = 100.0,
                      int flags = 0, const char* group = "");
  void InitGain(const char* name, double defaultVal = 0.0, double minVal = -70.0, double maxVal = 24.0,
                double step = 0.5, int flags = 0, const char* group = "");
  void InitFrequency(const char* name, double defaultVal = 1000.0, double minVal = 0.1, double maxVal = 10000.0,
                     double step = 0.1, int flags = 0, const char* group = "");
  void InitSeconds(const char* name, double defaultVal = 1.0, double minVal = 0.0, double maxVal = 10.0,
                   double step = 0.1, int flags = 0, const char* group = "");
  void InitMilliseconds(const char* name, double defaultVal = 1.0, double minVal = 0.0, double maxVal = 100.0,
                        int flags = 0, const char* group = "");
  void InitAngleDegrees(const char* name, double defaultVal = 0.0, double minVal = 0.0, double maxVal = 360.0,
                        int flags = 0, const char* group = "");
  // Display texts name the notes lowestNote .. highestNote; the value is the
  // index from lowestNote, and so is defaultVal.
  void InitPitch(const char* name, int defaultVal = 60, int lowestNote = 0, int highestNote = 128, int flags = 0,
                 const char* group = "", bool middleCisC4 = false);

  // Takes over another parameter's setup; the name gets the first occurrence
  // of searchStr replaced by replaceStr; the group is newGroup unless empty.
  void InitFromParam(const IParam& other, const char* searchStr = "", const char* replaceStr = "",
                     const char* newGroup = "");

  // --- Values

  // Steps (halves away from zero) when stepped, then clamps; NaN passes.
  double Constrain(double value) const;
  double FromNormalized(double normalized) const;
  // 0..1; NaN in gives 0.
  double ToNormalized(double value) const;
  double ConstrainNormalized(double normalized) const;

  double Value() const { return mValue.load(); }
  bool Bool() const { return Value() >= 0.5; }
  int Int() const { return static_cast<int>(Value()); }
  double GetNormalized() const { return ToNormalized(Value()); }

  // Store the constrained value atomically. NaN is ignored (the value stays),
  // so no NaN reaches signal processing.
  void Set(double value);
  void SetNormalized(double normalized);
  void SetToDefault() { Set(mDefault); }

  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }
  void GetBounds(double& minVal, double& maxVal) const
  {
    minVal = mMin;
    maxVal = mMax;
  }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  int GetFlags() const { return mFlags; }
  bool GetCanAutomate() const { return !(mFlags & kFlagCannotAutomate); }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetNegateDisplay() const { return (mFlags & kFlagNegateDisplay) != 0; }
  bool GetSignDisplay() const { return (mFlags & kFlagSignDisplay) != 0; }
  EParamUnit GetUnit() const { return mUnit; }
  EParamType Type() const { return mType; }
  const Shape* GetShape() const { return mShape; }
  int GetDisplayPrecision() const { return mDisplayPrecision; }
  void SetDisplayPrecision(int precision) { mDisplayPrecision = precision; }
  bool HasDisplayFunc() const { return static_cast<bool>(mDisplayFunc); }

  const char* GetName() const { return mName; }
  const char* GetGroup() const { return mGroup; }
  // "" while the current value (truncated) has a non-empty display text.
  const char* GetLabel() const;

  // --- Display texts

  // Appends an entry (text cut to kTextLength - 1 characters). Entries are
  // never replaced or removed. False when memory runs out.
  bool SetDisplayText(double value, const char* text);
  int NDisplayTexts() const { return mDisplayTexts.GetSize(); }
  // "" (value untouched) for an index out of range.
  const char* GetDisplayTextAtIdx(int index, double* value = nullptr) const;
  // The first entry whose value equals value exactly, else "".
  const char* GetDisplayText(double value) const;
  // The first entry whose text equals text exactly gives its value and true.
  bool MapDisplayText(const char* text, double* value) const;

  // --- Text

  void GetDisplay(double value, bool normalized, StringBuf& out, bool withDisplayText = true) const;
  // Display of the current value, with the label when there is one.
  void GetDisplay(StringBuf& out, bool withDisplayText = true) const
  {
    GetDisplay(Value(), false, out, withDisplayText);
  }
  void GetDisplayAndLabel(StringBuf& out, bool withDisplayText = true) const;
  double StringToValue(const char* text) const;
  void GetJSON(StringBuf& out, int index) const;

private:
  void InitEnumFromArray(const char* name, int defaultVal, int count, const char* label, int flags, const char* group,
                         const char* const* texts, int nTexts);

  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  std::atomic<double> mValue{0.0};
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int32_t mDisplayPrecision = 0;
  int32_t mFlags = 0;
  char mName[kTextLength] = {};
  char mLabel[kTextLength] = {};
  char mGroup[kTextLength] = {};
  Shape* mShape = nullptr;
  DisplayFunc mDisplayFunc;
  TypedBuf<DisplayText> mDisplayTexts{4096};
};

} // namespace plugkit
