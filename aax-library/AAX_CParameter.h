/*
 * Implements the host-facing parameter over one value type T, with AAX_CParameterValue holding the
 * identifier and current value. Conversions run through two delegates: the taper maps values to
 * and from the 0–1 normalized range, and the display maps values to and from text. Typed accessors
 * succeed only when the requested type equals T. SetValue stores directly when no automation
 * delegate is set, and otherwise requests the change through the delegate inside a touch/release
 * pair. UpdateNormalizedValue is the path that stores the value and posts it to the delegate; the
 * parameter owns and deletes clones of both delegates.
 */
#pragma once

// The parameter object the host sees, over one value type (bool, int32 or
// double in this system), and its value snapshot.

#include <cstring>
#include <map>
#include <type_traits>

#include "aax-library/AAX_CGlobalHostServices.h"
#include "aax-library/AAX_Conversions.h"
#include "aax-library/AAX_IParameter.h"

template <class T>
class AAX_CParameterValue final : public AAX_IParameterValue
{
public:
  // The identifier is copied into a fixed buffer, so the caller's string need not outlive the
  // value.
  AAX_CParameterValue(AAX_CParamID identifier, T value) : mValue(value) { SetIdentifier(identifier); }

  AAX_IParameterValue* Clone() const override { return new AAX_CParameterValue(mIdentifier, mValue); }
  AAX_CParamID Identifier() const override { return mIdentifier; }
  bool ValueAsBool(bool* value) const override { return Read(value); }
  bool ValueAsInt32(int32_t* value) const override { return Read(value); }
  bool ValueAsFloat(float* value) const override { return Read(value); }
  bool ValueAsDouble(double* value) const override { return Read(value); }
  bool ValueAsText(AAX_IString*) const override { return false; }

  T Get() const { return mValue; }
  void Set(T value) { mValue = value; }

private:
  template <class U>
  bool Read(U* out) const
  {
    // Only the exact type T can be read. A double value asked for as float returns false and
    // leaves the output untouched. A null output still reports success for the matching type.
    if constexpr (std::is_same_v<U, T>)
    {
      if (out)
        *out = mValue;
      return true;
    }
    else
    {
      (void)out;
      return false;
    }
  }

  void SetIdentifier(AAX_CParamID identifier)
  {
    const char* id = identifier ? identifier : "";
    const size_t len = std::strlen(id);
    // An identifier that does not fit with its terminator is reported as a failed assertion. It is
    // then cut to the buffer size minus one characters.
    if (!(len < static_cast<size_t>(eParemeterDefaultMaxIdentifierSize)))
      AAX_CGlobalHostServices::ReportFailedAssertion(__FILE__, __LINE__, "len < eParemeterDefaultMaxIdentifierSize", 1);
    const size_t n =
        len < size_t(eParemeterDefaultMaxIdentifierSize) ? len : size_t(eParemeterDefaultMaxIdentifierSize - 1);
    std::memcpy(mIdentifier, id, n);
    mIdentifier[n] = '\0';
  }

  char mIdentifier[eParemeterDefaultMaxIdentifierSize] = {};
  T mValue;
};

template <class T>
class AAX_CParameter : public AAX_IParameter
{
public:
  AAX_CParameter(AAX_CParamID identifier, const AAX_CString& name, T defaultValue, const AAX_ITaperDelegate<T>& taper,
                 const AAX_IDisplayDelegate<T>& display, bool automatable)
      : mName(name),
        mAutomatable(automatable),
        mTaper(taper.Clone()),
        mDisplay(display.Clone()),
        mValue(identifier, T()),
        mDefault(defaultValue)
  {
    // mKind still holds its member initializer here, because SetKind can only run after
    // construction, so that initial kind alone picks the step count.
    if (mSteps == 0)
    {
      if (mKind == AAX_eParameterType_Discrete)
        mSteps = 2;
      else if (mKind == AAX_eParameterType_Continuous)
        mSteps = 128;
      else
        AAX_CGlobalHostServices::ReportFailedAssertion(__FILE__, __LINE__, "0", 1);
    }
    // No automation delegate can be set yet, so this stores the default through
    // UpdateNormalizedValue. The stored value is the default round-tripped through the taper.
    SetValue(mDefault);
  }

  ~AAX_CParameter() override
  {
    // The delegate is told to unregister this id before the taper and display clones are freed.
    if (mAutomation)
      mAutomation->UnregisterParameter(Identifier());
    delete mTaper;
    delete mDisplay;
  }

  AAX_CParameter(const AAX_CParameter&) = delete;
  AAX_CParameter& operator=(const AAX_CParameter&) = delete;

  AAX_IParameterValue* CloneValue() const override { return new AAX_CParameterValue<T>(Identifier(), mValue.Get()); }
  AAX_CParamID Identifier() const override { return mValue.Identifier(); }
  void SetName(const AAX_CString& name) override { mName = name; }
  const AAX_CString& Name() const override { return mName; }
  // Short names are keyed by their length, so adding a second name of the same length replaces the
  // first.
  void AddShortenedName(const AAX_CString& name) override { mShortNames[static_cast<int32_t>(name.Length())] = name; }

  // Returns the longest stored name no longer than maxLength. Example: stored lengths 4 and 8 with
  // a 12-character name. maxLength 6 gives the 4-character text, and 9 gives the 8-character one.
  // A maxLength of 12 or more, or a negative one, gives the full name.
  const AAX_CString& ShortenedName(int32_t maxLength) const override
  {
    if (maxLength < 0 || maxLength >= static_cast<int32_t>(mName.Length()) || mShortNames.empty())
      return mName;
    auto it = mShortNames.upper_bound(maxLength);
    if (it == mShortNames.begin())
      return it->second; // every stored text is longer: the shortest
    return std::prev(it)->second;
  }

  void ClearShortenedNames() override { mShortNames.clear(); }
  bool IsAutomatable() const override { return mAutomatable; }

  // The old delegate is unregistered before switching, so this code registers the parameter with
  // at most one delegate at a time. Passing null only unregisters.
  void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) override
  {
    if (mAutomation)
      mAutomation->UnregisterParameter(Identifier());
    mAutomation = delegate;
    if (mAutomation)
      mAutomation->RegisterParameter(Identifier());
  }

  void Touch() override
  {
    if (mAutomation)
      mAutomation->RequestTouch(Identifier());
  }
  void Release() override
  {
    if (mAutomation)
      mAutomation->RequestRelease(Identifier());
  }

  // The taper maps the input to a value, which then goes through SetValue, so with an automation
  // delegate it becomes a host request.
  void SetNormalizedValue(double normalized) override { SetValue(mTaper->ValueFromNormalized(normalized)); }
  double GetNormalizedValue() const override { return mTaper->NormalizedFromValue(mValue.Get()); }
  void SetNormalizedDefault(double normalized) override
  {
    // The default is clamped by the taper's LimitValue, as SetDefaultValue does for a plain value.
    mDefault = mTaper->LimitValue(mTaper->ValueFromNormalized(normalized));
  }
  double GetNormalizedDefault() const override { return mTaper->NormalizedFromValue(mDefault); }
  void SetToDefault() override { SetValue(mDefault); }

  void SetStepCount(uint32_t steps) override
  {
    // Zero is refused with an assertion and the old count stays.
    if (steps == 0)
    {
      AAX_CGlobalHostServices::ReportFailedAssertion(__FILE__, __LINE__, "0 < numSteps", 1);
      return;
    }
    mSteps = steps;
  }
  uint32_t GetStepCount() const override { return mSteps; }
  uint32_t GetCurrentStep() const override { return StepFromNormalized(GetNormalizedValue()); }

  double NormalizedFromStep(uint32_t step) const override
  {
    if (mSteps < 2)
      return 0.0;
    // Steps are spaced evenly over 0–1. With 128 steps, step 64 gives 64/127, about 0.504, and
    // steps past the last clamp to 1.
    double n = static_cast<double>(step) * (1.0 / static_cast<double>(mSteps - 1));
    if (n < 0.0)
      n = 0.0;
    if (n > 1.0)
      n = 1.0;
    return n;
  }

  uint32_t StepFromNormalized(double normalized) const override
  {
    if (mSteps < 2)
      return 0;
    // Rounds to the nearest step. With 128 steps, 0.5 gives 0.5*127 + 0.5 = 64. With 2 steps, 0.4
    // gives 0.9 and so step 0.
    double x = normalized / (1.0 / static_cast<double>(mSteps - 1)) + 0.5;
    if (!(x >= 0.0))
      x = 0.0; // NaN too: the lower limit
    if (x > static_cast<double>(mSteps - 1))
      x = static_cast<double>(mSteps - 1);
    return static_cast<uint32_t>(x);
  }

  void SetStep(uint32_t step) override
  {
    // With fewer than two steps there is no step grid, so the call does nothing.
    if (mSteps >= 2)
      SetNormalizedValue(NormalizedFromStep(step));
  }

  bool GetValueText(int32_t, AAX_CString* text) const override { return GetValueText(text); }
  // A null text fails before the display delegate is asked.
  bool GetValueText(AAX_CString* text) const override { return text && mDisplay->ValueToText(mValue.Get(), text); }

  bool NormalizedFromBool(bool value, double* normalized) const override { return FromValue(value, normalized); }
  bool NormalizedFromInt32(int32_t value, double* normalized) const override { return FromValue(value, normalized); }
  bool NormalizedFromFloat(float value, double* normalized) const override { return FromValue(value, normalized); }
  bool NormalizedFromDouble(double value, double* normalized) const override { return FromValue(value, normalized); }

  bool NormalizedFromText(const AAX_CString& text, double* normalized) const override
  {
    T v{};
    if (!mDisplay->TextToValue(text, &v))
      return false;
    if (normalized)
      *normalized = mTaper->NormalizedFromValue(v);
    return true;
  }

  bool BoolFromNormalized(double normalized, bool* value) const override { return ToValue(normalized, value); }
  bool Int32FromNormalized(double normalized, int32_t* value) const override { return ToValue(normalized, value); }
  bool FloatFromNormalized(double normalized, float* value) const override { return ToValue(normalized, value); }
  bool DoubleFromNormalized(double normalized, double* value) const override { return ToValue(normalized, value); }

  bool TextFromNormalized(double normalized, int32_t maxLength, AAX_CString& text) const override
  {
    const T v = mTaper->ValueFromNormalized(normalized);
    const bool ok = mDisplay->ValueToText(v, maxLength, &text);
    // The text may be written even when this returns false, since a value outside the taper's
    // limits is reported as failure after formatting.
    return ok && mTaper->GetLowerLimit() <= v && v <= mTaper->GetUpperLimit();
  }
  bool TextFromNormalized(double normalized, AAX_CString& text) const override
  {
    const T v = mTaper->ValueFromNormalized(normalized);
    const bool ok = mDisplay->ValueToText(v, &text);
    return ok && mTaper->GetLowerLimit() <= v && v <= mTaper->GetUpperLimit();
  }

  bool SetValueFromText(const AAX_CString& text) override
  {
    T v{};
    if (!mDisplay->TextToValue(text, &v))
      return false;
    // Parsed text goes through SetValue, so it follows the same automation routing as any
    // plug-in-side change.
    SetValue(v);
    return true;
  }

  bool ValueAsBool(bool* value) const override { return mValue.ValueAsBool(value); }
  bool ValueAsInt32(int32_t* value) const override { return mValue.ValueAsInt32(value); }
  bool ValueAsFloat(float* value) const override { return mValue.ValueAsFloat(value); }
  bool ValueAsDouble(double* value) const override { return mValue.ValueAsDouble(value); }
  bool ValueAsText(AAX_IString* value) const override
  {
    if (!value)
      return false;
    AAX_CString text;
    const bool ok = GetValueText(&text);
    if (ok)
      *value = static_cast<const AAX_IString&>(text);
    return ok;
  }

  bool SetValueBool(bool value) override { return SetTyped(value); }
  bool SetValueInt32(int32_t value) override { return SetTyped(value); }
  bool SetValueFloat(float value) override { return SetTyped(value); }
  bool SetValueDouble(double value) override { return SetTyped(value); }
  bool SetValueText(const AAX_IString& value) override { return SetValueFromText(AAX_CString(value)); }

  void SetKind(int32_t kind) override { mKind = kind; }
  int32_t GetKind() const override { return mKind; }
  void SetDisplayHint(int32_t hint) override { mDisplayHint = hint; }
  int32_t GetDisplayHint() const override { return mDisplayHint; }

  void SetTaperDelegate(AAX_ITaperDelegateBase& taper, bool keepValue) override
  {
    auto* typed = dynamic_cast<AAX_ITaperDelegate<T>*>(&taper);
    if (!typed)
      return; // a delegate of another value type cannot serve this parameter
    // The normalized position is read under the old taper before that taper is replaced.
    const double oldNormalized = GetNormalizedValue();
    AAX_ITaperDelegate<T>* old = mTaper;
    mTaper = typed->Clone();
    delete old;
    // Forcing the notify flag makes the next UpdateNormalizedValue store and post even when the
    // value is unchanged.
    mNeedNotify = true;
    // keepValue re-maps the current value through the new taper. Otherwise the old normalized
    // position is kept and the value becomes whatever the new taper gives there. Example: if the
    // old taper put 10 at 0.5, true keeps 10, while false keeps 0.5 and takes the new taper's
    // value at that point.
    if (keepValue)
      SetValue(mValue.Get());
    else
      UpdateNormalizedValue(oldNormalized);
  }

  void SetDisplayDelegate(AAX_IDisplayDelegateBase& display) override
  {
    auto* typed = dynamic_cast<AAX_IDisplayDelegate<T>*>(&display);
    if (!typed)
      return;
    AAX_IDisplayDelegate<T>* old = mDisplay;
    mDisplay = typed->Clone();
    delete old;
    // Only the text mapping changed, yet the current normalized value is posted to the delegate
    // again.
    if (mAutomation)
      mAutomation->PostCurrentValue(Identifier(), GetNormalizedValue());
  }

  void UpdateNormalizedValue(double normalized) override
  {
    const T v = mTaper->ValueFromNormalized(normalized);
    // Nothing is stored or posted when the mapped value equals the stored one and no notify is
    // pending.
    if (!mNeedNotify && v == mValue.Get())
      return; // NaN compares unequal: it is stored
    mValue.Set(v);
    // The delegate receives the normalized input as given, not the stored value re-normalized by
    // the taper.
    if (mAutomation)
      mAutomation->PostCurrentValue(Identifier(), normalized);
    mNeedNotify = false;
  }

  // Non-virtual members.
  T GetValue() const { return mValue.Get(); }
  T GetDefaultValue() const { return mDefault; }
  void SetDefaultValue(T value) { mDefault = mTaper->LimitValue(value); }

  // From the plug-in side: through the host when an automation delegate is set.
  void SetValue(T value)
  {
    // Without a delegate, the value is stored at once, past the equality check. With one, this
    // call only asks the host, and mValue changes only when UpdateNormalizedValue is called later.
    const double normalized = mTaper->NormalizedFromValue(value);
    if (!mAutomation)
    {
      mNeedNotify = true;
      UpdateNormalizedValue(normalized);
      return;
    }
    Touch();
    mAutomation->RequestValueChange(Identifier(), normalized);
    Release();
  }

  const AAX_ITaperDelegate<T>* TaperDelegate() const { return mTaper; }
  const AAX_IDisplayDelegate<T>* DisplayDelegate() const { return mDisplay; }

private:
  template <class U>
  bool FromValue(U value, double* normalized) const
  {
    // Accepts only T, as in AAX_CParameterValue::Read. Other types return false without touching
    // the output.
    if constexpr (std::is_same_v<U, T>)
    {
      if (normalized)
        *normalized = mTaper->NormalizedFromValue(value);
      return true;
    }
    else
    {
      (void)value, (void)normalized;
      return false;
    }
  }
  template <class U>
  bool ToValue(double normalized, U* value) const
  {
    if constexpr (std::is_same_v<U, T>)
    {
      if (value)
        *value = mTaper->ValueFromNormalized(normalized);
      return true;
    }
    else
    {
      (void)normalized, (void)value;
      return false;
    }
  }
  template <class U>
  bool SetTyped(U value)
  {
    // A value of another type is refused, so SetValueFloat on a double parameter returns false and
    // changes nothing.
    if constexpr (std::is_same_v<U, T>)
    {
      SetValue(value);
      return true;
    }
    else
    {
      (void)value;
      return false;
    }
  }

  AAX_CString mName;
  std::map<int32_t, AAX_CString> mShortNames;
  bool mAutomatable;
  // Zero until the constructor picks a default count.
  uint32_t mSteps = 0;
  int32_t mKind = AAX_eParameterType_Continuous;
  int32_t mDisplayHint = 0;
  AAX_ITaperDelegate<T>* mTaper;
  AAX_IDisplayDelegate<T>* mDisplay;
  AAX_IAutomationDelegate* mAutomation = nullptr;
  // Starts true, so the first UpdateNormalizedValue always stores and posts.
  bool mNeedNotify = true;
  AAX_CParameterValue<T> mValue;
  T mDefault;
};
