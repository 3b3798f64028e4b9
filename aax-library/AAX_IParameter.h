/*
 * Declares the abstract parameter, a snapshot of its value, and the taper and display delegates. A
 * parameter holds normalized values; it converts them through its taper delegate to a typed value
 * and through its display delegate to text. The delegates arrive as untyped bases, so one
 * interface serves every value type. CloneValue yields an AAX_IParameterValue whose typed
 * accessors mirror the parameter's own.
 */
#pragma once

// The parameter interfaces: a parameter, a snapshot of its value, and the
// taper and display delegates it converts through.

#include <cstdint>

#include "aax-library/AAX_CString.h"
#include "aax-library/AAX_IAutomationDelegate.h"

constexpr int32_t eParemeterDefaultMaxIdentifierSize = 32;

enum AAX_EParameterType : int32_t
{
  // Fixed at 0 and 1 with an int32_t base, so the values keep their width when they cross as
  // integers.
  AAX_eParameterType_Discrete = 0,
  AAX_eParameterType_Continuous = 1,
};

class AAX_IParameterValue
{
public:
  virtual ~AAX_IParameterValue() = default;
  virtual AAX_IParameterValue* Clone() const = 0;
  virtual AAX_CParamID Identifier() const = 0;
  // Each typed accessor writes through its pointer and returns a bool rather than an AAX_Result.
  virtual bool ValueAsBool(bool* value) const = 0;
  virtual bool ValueAsInt32(int32_t* value) const = 0;
  virtual bool ValueAsFloat(float* value) const = 0;
  virtual bool ValueAsDouble(double* value) const = 0;
  virtual bool ValueAsText(AAX_IString* value) const = 0;
};

class AAX_IParameter
{
public:
  virtual ~AAX_IParameter() = default;
  virtual AAX_IParameterValue* CloneValue() const = 0;
  virtual AAX_CParamID Identifier() const = 0;
  virtual void SetName(const AAX_CString& name) = 0;
  virtual const AAX_CString& Name() const = 0;
  // ShortenedName takes a maximum length and returns a reference, so the text stays owned by the
  // parameter; AddShortenedName and ClearShortenedNames build and reset that set.
  virtual void AddShortenedName(const AAX_CString& name) = 0;
  virtual const AAX_CString& ShortenedName(int32_t maxLength) const = 0;
  virtual void ClearShortenedNames() = 0;
  virtual bool IsAutomatable() const = 0;
  virtual void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) = 0;
  virtual void Touch() = 0;
  virtual void Release() = 0;
  virtual void SetNormalizedValue(double normalized) = 0;
  virtual double GetNormalizedValue() const = 0;
  virtual void SetNormalizedDefault(double normalized) = 0;
  virtual double GetNormalizedDefault() const = 0;
  virtual void SetToDefault() = 0;
  virtual void SetStepCount(uint32_t steps) = 0;
  virtual uint32_t GetStepCount() const = 0;
  virtual uint32_t GetCurrentStep() const = 0;
  // Steps convert to and from normalized values through these two calls, and SetStepCount fixes
  // how many steps there are.
  virtual double NormalizedFromStep(uint32_t step) const = 0;
  virtual uint32_t StepFromNormalized(double normalized) const = 0;
  virtual void SetStep(uint32_t step) = 0;
  // Text getters and TextFromNormalized each come as a pair, one form bounded by a maximum length.
  virtual bool GetValueText(int32_t maxLength, AAX_CString* text) const = 0;
  virtual bool GetValueText(AAX_CString* text) const = 0;
  virtual bool NormalizedFromBool(bool value, double* normalized) const = 0;
  virtual bool NormalizedFromInt32(int32_t value, double* normalized) const = 0;
  virtual bool NormalizedFromFloat(float value, double* normalized) const = 0;
  virtual bool NormalizedFromDouble(double value, double* normalized) const = 0;
  virtual bool NormalizedFromText(const AAX_CString& text, double* normalized) const = 0;
  virtual bool BoolFromNormalized(double normalized, bool* value) const = 0;
  virtual bool Int32FromNormalized(double normalized, int32_t* value) const = 0;
  virtual bool FloatFromNormalized(double normalized, float* value) const = 0;
  virtual bool DoubleFromNormalized(double normalized, double* value) const = 0;
  virtual bool TextFromNormalized(double normalized, int32_t maxLength, AAX_CString& text) const = 0;
  virtual bool TextFromNormalized(double normalized, AAX_CString& text) const = 0;
  virtual bool SetValueFromText(const AAX_CString& text) = 0;
  virtual bool ValueAsBool(bool* value) const = 0;
  virtual bool ValueAsInt32(int32_t* value) const = 0;
  virtual bool ValueAsFloat(float* value) const = 0;
  virtual bool ValueAsDouble(double* value) const = 0;
  virtual bool ValueAsText(AAX_IString* value) const = 0;
  virtual bool SetValueBool(bool value) = 0;
  virtual bool SetValueInt32(int32_t value) = 0;
  virtual bool SetValueFloat(float value) = 0;
  virtual bool SetValueDouble(double value) = 0;
  virtual bool SetValueText(const AAX_IString& value) = 0;
  virtual void SetKind(int32_t kind) = 0;
  virtual int32_t GetKind() const = 0;
  virtual void SetDisplayHint(int32_t hint) = 0;
  virtual int32_t GetDisplayHint() const = 0;
  // The elaborated class names declare both delegate bases at namespace scope ahead of their
  // definitions below; the parameter takes taper and display by reference.
  virtual void SetTaperDelegate(class AAX_ITaperDelegateBase& taper, bool keepValue) = 0;
  virtual void SetDisplayDelegate(class AAX_IDisplayDelegateBase& display) = 0;
  virtual void UpdateNormalizedValue(double normalized) = 0;
};

// Untyped bases so that a parameter of any value type can take its delegates
// through the interface; each parameter checks the delegate's value type.
class AAX_ITaperDelegateBase
{
public:
  virtual ~AAX_ITaperDelegateBase() = default;
};
class AAX_IDisplayDelegateBase
{
public:
  virtual ~AAX_IDisplayDelegateBase() = default;
};

// Clone returns the derived template type, so a copy keeps its value type; the limits, the clamp
// and the normalized conversions all work in T.
template <class T>
class AAX_ITaperDelegate : public AAX_ITaperDelegateBase
{
public:
  virtual AAX_ITaperDelegate* Clone() const = 0;
  virtual T GetUpperLimit() const = 0;
  virtual T GetLowerLimit() const = 0;
  virtual T LimitValue(T value) const = 0;
  virtual T ValueFromNormalized(double normalized) const = 0;
  virtual double NormalizedFromValue(T value) const = 0;
};

template <class T>
class AAX_IDisplayDelegate : public AAX_IDisplayDelegateBase
{
public:
  // ValueToText has a bounded and an unbounded form, and TextToValue writes through its pointer
  // and reports success with a bool.
  virtual AAX_IDisplayDelegate* Clone() const = 0;
  virtual bool ValueToText(T value, int32_t maxLength, AAX_CString* text) const = 0;
  virtual bool ValueToText(T value, AAX_CString* text) const = 0;
  virtual bool TextToValue(const AAX_CString& text, T* value) const = 0;
};
