/*
 * Turns a typed parameter value into text and back. It offers fixed-point numbers, a value-to-text
 * table, a two-state pair with shorter forms for narrow displays, and a decorator that adds a unit
 * suffix around another delegate. Each delegate copies itself through Clone. A decorator owns a
 * clone of its inner delegate and deletes it with itself. In the maxLength overloads, the number
 * and two-state delegates shorten their text, while the table delegate ignores the limit.
 */
#pragma once

// Conversions between a parameter's value and its text.

#include <algorithm>
#include <map>
#include <vector>

#include "aax-library/AAX_Conversions.h"
#include "aax-library/AAX_IParameter.h"

// Fixed-point numbers with Precision digits after the point.
template <class T, int32_t Precision = 2, int32_t SpaceAfter = 0>
class AAX_CNumberDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
  AAX_CNumberDisplayDelegate* Clone() const override { return new AAX_CNumberDisplayDelegate(*this); }

  // Always succeeds; for example, 3.14159 with Precision 2 gives 3.14.
  bool ValueToText(T value, AAX_CString* text) const override
  {
    text->Clear();
    text->AppendNumber(static_cast<double>(value), Precision);
    return true;
  }

  bool ValueToText(T value, int32_t maxLength, AAX_CString* text) const override
  {
    ValueToText(value, text);
    // A negative maxLength counts as 0. Text past m is cut, and a trailing point left by the cut
    // is dropped. For example, 123.45 with maxLength 4 becomes "123." and then "123".
    const uint32_t m = static_cast<uint32_t>(std::max(maxLength, int32_t(0)));
    if (text->Length() > m)
      text->Erase(m, text->Length() - m);
    if (maxLength > 0 && text->Length() == m && m > 0 && (*text)[m - 1] == '.')
      text->Erase(m - 1, 1);
    return true;
  }

  bool TextToValue(const AAX_CString& text, T* value) const override
  {
    double d = 0.0;
    if (!text.ToDouble(&d))
    {
      *value = T();
      return false;
    }
    // Integral types truncate toward zero and saturate: -2.7 gives -2, and 1e12 into int32_t gives
    // 2147483647.
    if constexpr (std::is_integral_v<T>)
      *value = AAX_SaturatingCast<T>(d); // toward zero, saturating
    else
      *value = static_cast<T>(d);
    return true;
  }
};

template <class T>
class AAX_CStringDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
  // Where two values share one text, emplace keeps the first in mTexts order, so TextToValue
  // returns the smallest such value.
  explicit AAX_CStringDisplayDelegate(const std::map<T, AAX_CString>& texts) : mTexts(texts)
  {
    for (const auto& e : mTexts)
      mValues.emplace(e.second.StdString(), e.first); // keeps the first value
  }

  AAX_CStringDisplayDelegate* Clone() const override { return new AAX_CStringDisplayDelegate(*this); }

  bool ValueToText(T value, int32_t, AAX_CString* text) const override { return ValueToText(value, text); }
  bool ValueToText(T value, AAX_CString* text) const override
  {
    auto it = mTexts.find(value);
    if (it == mTexts.end())
    {
      *text = "String Not Found";
      return false;
    }
    *text = it->second;
    return true;
  }

  bool TextToValue(const AAX_CString& text, T* value) const override
  {
    auto it = mValues.find(text.StdString());
    if (it == mValues.end())
    {
      *value = T();
      return false;
    }
    *value = it->second;
    return true;
  }

private:
  std::map<T, AAX_CString> mTexts;
  std::map<std::string, T> mValues;
};

template <class T>
class AAX_CBinaryDisplayDelegate final : public AAX_IDisplayDelegate<T>
{
public:
  // mMaxLength can read the lengths of mFalse and mTrue because members are built in declaration
  // order, which puts those two first.
  AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText)
      : mFalse(falseText), mTrue(trueText), mMaxLength(std::max(mFalse.Length(), mTrue.Length()))
  {}

  AAX_CBinaryDisplayDelegate* Clone() const override { return new AAX_CBinaryDisplayDelegate(*this); }

  bool ValueToText(T value, AAX_CString* text) const override
  {
    *text = value ? mTrue : mFalse;
    return true;
  }

  bool ValueToText(T value, int32_t maxLength, AAX_CString* text) const override
  {
    // The full texts are used when there are no shortened pairs or the limit fits both. Otherwise
    // the longest pair whose declared length fits is chosen by searching the sorted list from the
    // end; if none fits, the shortest pair is used anyway. For example, pairs of length 1 and 3
    // with limit 2 pick the length-1 pair.
    if (mPairs.empty() || static_cast<uint32_t>(std::max(maxLength, int32_t(0))) >= mMaxLength)
      return ValueToText(value, text);
    for (auto it = mPairs.rbegin(); it != mPairs.rend(); ++it)
    {
      if (it->length <= maxLength)
      {
        *text = value ? it->trueText : it->falseText;
        return true;
      }
    }
    *text = value ? mPairs.front().trueText : mPairs.front().falseText;
    return true;
  }

  bool TextToValue(const AAX_CString& text, T* value) const override
  {
    // Only the full texts are read back, never the shortened ones. Any text but mTrue stores
    // false, and the result tells whether the text was exactly mFalse.
    if (text == mTrue)
    {
      *value = true;
      return true;
    }
    *value = false;
    return text == mFalse;
  }

  virtual void AddShortenedStrings(const char* falseText, const char* trueText, int32_t length)
  {
    mPairs.push_back({length, AAX_CString(falseText), AAX_CString(trueText)});
    // stable_sort keeps pairs of equal length in the order added, so the reverse search finds the
    // last one added first.
    std::stable_sort(mPairs.begin(), mPairs.end(), [](const Pair& a, const Pair& b) { return a.length < b.length; });
  }

private:
  struct Pair
  {
    int32_t length;
    AAX_CString falseText;
    AAX_CString trueText;
  };
  AAX_CString mFalse;
  AAX_CString mTrue;
  uint32_t mMaxLength;
  std::vector<Pair> mPairs;
};

// Passes every call to an owned inner delegate.
template <class T>
class AAX_IDisplayDelegateDecorator : public AAX_IDisplayDelegate<T>
{
public:
  explicit AAX_IDisplayDelegateDecorator(const AAX_IDisplayDelegate<T>& inner) : mInner(inner.Clone()) {}
  // A copy clones the inner delegate again, so no two decorators share or double-delete one.
  AAX_IDisplayDelegateDecorator(const AAX_IDisplayDelegateDecorator& other) : mInner(other.mInner->Clone()) {}
  AAX_IDisplayDelegateDecorator& operator=(const AAX_IDisplayDelegateDecorator&) = delete;
  ~AAX_IDisplayDelegateDecorator() override { delete mInner; }

  AAX_IDisplayDelegateDecorator* Clone() const override { return new AAX_IDisplayDelegateDecorator(*this); }
  bool ValueToText(T value, int32_t maxLength, AAX_CString* text) const override
  {
    return mInner->ValueToText(value, maxLength, text);
  }
  bool ValueToText(T value, AAX_CString* text) const override { return mInner->ValueToText(value, text); }
  bool TextToValue(const AAX_CString& text, T* value) const override { return mInner->TextToValue(text, value); }

private:
  AAX_IDisplayDelegate<T>* mInner;
};

template <class T>
class AAX_CUnitDisplayDelegateDecorator final : public AAX_IDisplayDelegateDecorator<T>
{
  using Base = AAX_IDisplayDelegateDecorator<T>;

public:
  AAX_CUnitDisplayDelegateDecorator(const AAX_IDisplayDelegate<T>& inner, const AAX_CString& unit)
      : Base(inner), mUnit(unit)
  {}

  AAX_CUnitDisplayDelegateDecorator* Clone() const override { return new AAX_CUnitDisplayDelegateDecorator(*this); }

  bool ValueToText(T value, AAX_CString* text) const override
  {
    // The unit is appended even when the inner delegate fails.
    const bool ok = Base::ValueToText(value, text);
    text->Append(mUnit);
    return ok;
  }

  bool ValueToText(T value, int32_t maxLength, AAX_CString* text) const override
  {
    const bool ok = Base::ValueToText(value, maxLength, text);
    const uint32_t m = static_cast<uint32_t>(std::max(maxLength, int32_t(0)));
    // The unit is added only if the whole result fits. For example, "12.5" with unit " dB" and
    // limit 6 stays "12.5", since 4 + 3 is 7.
    if (text->Length() + mUnit.Length() <= m)
      text->Append(mUnit);
    return ok;
  }

  bool TextToValue(const AAX_CString& text, T* value) const override
  {
    // This length check also keeps s.size() - u.size() from wrapping below zero. A longer text has
    // a trailing unit stripped before parsing, so "12.5 dB" is read as "12.5".
    if (mUnit.Length() >= text.Length())
      return Base::TextToValue(text, value);
    const std::string& s = text.StdString();
    const std::string& u = mUnit.StdString();
    if (s.compare(s.size() - u.size(), u.size(), u) == 0)
      return Base::TextToValue(AAX_CString(s.substr(0, s.size() - u.size())), value);
    return Base::TextToValue(text, value);
  }

private:
  AAX_CString mUnit;
};
