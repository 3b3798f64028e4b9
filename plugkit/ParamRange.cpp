// Helpers that work on ranges or named groups of parameters.

#include <cstring>

#include "plugkit/IPluginBase.h"
#include "plugkit/Trace.h"

namespace plugkit {

namespace {

// True only when both pointers are non-null and the names match exactly, so a null group never
// matches.
bool InGroup(const IParam* param, const char* group)
{
  return param && group && std::strcmp(param->GetGroup(), group) == 0;
}

} // namespace

void IPluginBase::ForEachParamInRange(int first, int last, const ParamFunc& func)
{
  if (!func)
    return;
  // A negative first is raised to 0, and a last past the end is cut off by the NParams check, so a
  // first greater than last calls nothing.
  if (first < 0)
    first = 0;
  for (int i = first; i <= last && i < NParams(); ++i)
    func(i, *GetParam(i));
}

void IPluginBase::ForEachParamInGroup(const char* group, const ParamFunc& func)
{
  if (!func || !group)
    return;
  // Parameters are visited in index order, and a null parameter is skipped by InGroup.
  for (int i = 0; i < NParams(); ++i)
  {
    IParam* param = GetParam(i);
    if (InGroup(param, group))
      func(i, *param);
  }
}

void IPluginBase::InitNumberedParams(int first, int last, int firstNumber, const char* nameFmt, double defaultVal,
                                     double minVal, double maxVal, double step, const char* label, int flags,
                                     const char* group, const IParam::Shape& shape, EParamUnit unit,
                                     IParam::DisplayFunc displayFunc)
{
  ForEachParamInRange(first, last, [&](int i, IParam& param) {
    char name[IParam::kTextLength];
    // The number for index i is firstNumber + (i - first); with first 4 and firstNumber 1, index 4
    // gets 1 and index 5 gets 2.
    FormatText(name, sizeof(name), nameFmt ? nameFmt : "", firstNumber + (i - first));
    param.InitDouble(name, defaultVal, minVal, maxVal, step, label, flags, group, shape, unit, displayFunc);
  });
}

void IPluginBase::CloneParamRange(int cloneFirst, int cloneLast, int destFirst, const char* searchStr,
                                  const char* replaceStr, const char* newGroup)
{
  for (int i = cloneFirst; i <= cloneLast; ++i)
  {
    const IParam* src = GetParam(i);
    IParam* dest = GetParam(destFirst + (i - cloneFirst));
    // A pair where either lookup gives null, or both give the same parameter, is skipped. The
    // value is set after InitFromParam, so the copy takes the source's current value.
    if (!src || !dest || src == dest)
      continue;
    dest->InitFromParam(*src, searchStr, replaceStr, newGroup);
    dest->Set(src->Value());
  }
}

void IPluginBase::CopyParamValues(int srcFirst, int destFirst, int count)
{
  for (int k = 0; k < count; ++k)
  {
    const IParam* src = GetParam(srcFirst + k);
    IParam* dest = GetParam(destFirst + k);
    if (src && dest)
      dest->Set(src->Value());
  }
}

void IPluginBase::CopyParamValues(const char* srcGroup, const char* destGroup)
{
  if (!srcGroup || !destGroup)
    return;
  // Walk both groups side by side in index order.
  int s = 0, d = 0;
  const int n = NParams();
  for (;;)
  {
    while (s < n && !InGroup(GetParam(s), srcGroup))
      ++s;
    // The destination scan skips members of the source group, so equal group names copy nothing.
    // With the source at 0 and 2 and the destination at 1, 3 and 5, values go from 0 to 1 and from
    // 2 to 3, and 5 is left alone.
    while (d < n && (InGroup(GetParam(d), srcGroup) || !InGroup(GetParam(d), destGroup)))
      ++d;
    // The shorter group sets how many values are copied.
    if (s >= n || d >= n)
      return;
    GetParam(d)->Set(GetParam(s)->Value());
    ++s;
    ++d;
  }
}

// With no parameters last is -1, so nothing changes.
void IPluginBase::DefaultParamValues() { DefaultParamValues(0, NParams() - 1); }

void IPluginBase::DefaultParamValues(int first, int last)
{
  ForEachParamInRange(first, last, [](int, IParam& param) { param.SetToDefault(); });
}

void IPluginBase::DefaultParamValues(const char* group)
{
  ForEachParamInGroup(group, [](int, IParam& param) { param.SetToDefault(); });
}

int IPluginBase::NextRandom15()
{
  // A linear congruential generator of our own, so the range (0..32767) and
  // a seeded sequence are the same on every platform.
  mRandomState = mRandomState * 1103515245u + 12345u;
  // The unsigned state wraps modulo 2^32, and keeping bits 16 to 30 puts the result in 0..32767.
  return static_cast<int>((mRandomState >> 16) & 0x7FFFu);
}

void IPluginBase::RandomiseParamValues() { RandomiseParamValues(0, NParams() - 1); }

void IPluginBase::RandomiseParamValues(int first, int last)
{
  // Dividing by 32768 keeps the value below 1: 32767 gives about 0.99997.
  ForEachParamInRange(first, last,
                      [this](int, IParam& param) { param.Set(param.FromNormalized(NextRandom15() / 32768.0)); });
}

void IPluginBase::RandomiseParamValues(const char* group)
{
  ForEachParamInGroup(group, [this](int, IParam& param) { param.Set(param.FromNormalized(NextRandom15() / 32768.0)); });
}

void IPluginBase::PrintParamValues()
{
  ForEachParamInRange(0, NParams() - 1, [](int i, IParam& param) {
    StringBuf text;
    param.GetDisplayAndLabel(text);
    Trace("plugkit::IPluginBase::PrintParamValues", __LINE__, "%d %s: %s", i, param.GetName(), text.Get());
  });
}

} // namespace plugkit
