#pragma once

// The parameter interfaces: a parameter, a snapshot of its value, and the
// taper and display delegates it converts through.

#include <cstdint>

#include "aax-library/AAX_CString.h"
#include "aax-library/AAX_IAutomationDelegate.h"

constexpr int32_t eParemeterDefaultMaxIdentifierSize = 32;

enum AAX_EParameterType : int32_t
{
  AAX_eParameterType_Discrete = 0,
  AAX_eParameterType_Continuous = 1,
};

class AAX_IParameterValue
{
public:
  virtual ~AAX_IParameterValue() = default;
  virtual AAX_IParameterValue* Clone() const = 0;
  virtual AAX_CParamID Identifier() const = 0;
  virtual bool GetValueAsBool(bool* value) const = 0;
  virtual bool GetValueAsInt32(int32_t* value) const = 0;
  virtual bool GetValueAsFloat(float* value) const = 0;
  virtual bool GetValueAsDouble(double* value) const = 0;
  virtual bool GetValueAsString(AAX_IString* value) const = 0;
};

class AAX_IParameter
{
public:
  virtual ~AAX_IParameter() = default;
  virtual AAX_IParameterValue* CloneValue() const = 0;
  virtual AAX_CParamID Identifier() const = 0;
  virtual void SetName(const AAX_CString& name) = 0;
  virtual const AAX_CString& Name() const = 0;
  virtual void AddShortenedName(const AAX_CString& name) = 0;
  virtual const AAX_CString& ShortenedName(int32_t maxLength) const = 0;
  virtual void ClearShortenedNames() = 0;
  virtual bool Automatable() const = 0;
  virtual void SetAutomationDelegate(AAX_IAutomationDelegate* delegate) = 0;
  virtual void Touch() = 0;
  virtual void Release() = 0;
  virtual void SetNormalizedValue(double normalized) = 0;
  virtual double GetNormalizedValue() const = 0;
  virtual void SetNormalizedDefaultValue(double normalized) = 0;
  virtual double GetNormalizedDefaultValue() const = 0;
  virtual void SetToDefaultValue() = 0;
  virtual void SetNumberOfSteps(uint32_t steps) = 0;
  virtual uint32_t GetNumberOfSteps() const = 0;
  virtual uint32_t GetStepValue() const = 0;
  virtual double GetNormalizedValueFromStep(uint32_t step) const = 0;
  virtual uint32_t GetStepValueFromNormalizedValue(double normalized) const = 0;
  virtual void SetStepValue(uint32_t step) = 0;
  virtual bool GetValueString(int32_t maxLength, AAX_CString* text) const = 0;
  virtual bool GetValueString(AAX_CString* text) const = 0;
  virtual bool GetNormalizedValueFromBool(bool value, double* normalized) const = 0;
  virtual bool GetNormalizedValueFromInt32(int32_t value, double* normalized) const = 0;
  virtual bool GetNormalizedValueFromFloat(float value, double* normalized) const = 0;
  virtual bool GetNormalizedValueFromDouble(double value, double* normalized) const = 0;
  virtual bool GetNormalizedValueFromString(const AAX_CString& text, double* normalized) const = 0;
  virtual bool GetBoolFromNormalizedValue(double normalized, bool* value) const = 0;
  virtual bool GetInt32FromNormalizedValue(double normalized, int32_t* value) const = 0;
  virtual bool GetFloatFromNormalizedValue(double normalized, float* value) const = 0;
  virtual bool GetDoubleFromNormalizedValue(double normalized, double* value) const = 0;
  virtual bool GetStringFromNormalizedValue(double normalized, int32_t maxLength, AAX_CString& text) const = 0;
  virtual bool GetStringFromNormalizedValue(double normalized, AAX_CString& text) const = 0;
  virtual bool SetValueFromString(const AAX_CString& text) = 0;
  virtual bool GetValueAsBool(bool* value) const = 0;
  virtual bool GetValueAsInt32(int32_t* value) const = 0;
  virtual bool GetValueAsFloat(float* value) const = 0;
  virtual bool GetValueAsDouble(double* value) const = 0;
  virtual bool GetValueAsString(AAX_IString* value) const = 0;
  virtual bool SetValueWithBool(bool value) = 0;
  virtual bool SetValueWithInt32(int32_t value) = 0;
  virtual bool SetValueWithFloat(float value) = 0;
  virtual bool SetValueWithDouble(double value) = 0;
  virtual bool SetValueWithString(const AAX_IString& value) = 0;
  virtual void SetType(int32_t kind) = 0;
  virtual int32_t GetType() const = 0;
  virtual void SetOrientation(int32_t hint) = 0;
  virtual int32_t GetOrientation() const = 0;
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

template <class T>
class AAX_ITaperDelegate : public AAX_ITaperDelegateBase
{
public:
  virtual AAX_ITaperDelegate* Clone() const = 0;
  virtual T GetMaximumValue() const = 0;
  virtual T GetMinimumValue() const = 0;
  virtual T ConstrainRealValue(T value) const = 0;
  virtual T NormalizedToReal(double normalized) const = 0;
  virtual double RealToNormalized(T value) const = 0;
};

template <class T>
class AAX_IDisplayDelegate : public AAX_IDisplayDelegateBase
{
public:
  virtual AAX_IDisplayDelegate* Clone() const = 0;
  virtual bool ValueToString(T value, int32_t maxLength, AAX_CString* text) const = 0;
  virtual bool ValueToString(T value, AAX_CString* text) const = 0;
  virtual bool StringToValue(const AAX_CString& text, T* value) const = 0;
};
