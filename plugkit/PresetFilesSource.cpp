// Dumps of the current preset as a line of source text, for pasting presets
// into the product's constructor.

#include <cmath>
#include <climits>
#include <memory>
#include <new>

#include "plugkit/Base64.h"
#include "plugkit/IPluginBase.h"
#include "plugkit/PresetFilesIO.h"

namespace plugkit {

namespace {

// Appends text as the inside of a C string literal.
void AppendEscaped(StringBuf& line, const char* text)
{
  for (const char* p = text; p && *p; ++p)
  {
    if (*p == '"' || *p == '\\')
      line.Append("\\", 1);
    line.Append(p, 1);
  }
}

} // namespace

void IPluginBase::ParamValueSourceText(const IParam& param, double value, StringBuf& out)
{
  switch (param.Type())
  {
    case kTypeBool: out.Set(value >= 0.5 ? "true" : "false"); break;
    case kTypeInt:
    case kTypeEnum:
    {
      // Truncated toward zero; out-of-range values stop at the int limits.
      const double t = std::isfinite(value) ? std::trunc(value) : 0.0;
      const int i = t >= static_cast<double>(INT_MAX) ? INT_MAX
          : t <= static_cast<double>(INT_MIN)         ? INT_MIN
                                                      : static_cast<int>(t);
      out.SetFormatted(32, "%d", i);
      break;
    }
    default:
      // The formatter uses '.' whatever the process locale says.
      out.SetFormatted(400, "%.6f", value);
      break;
  }
}

void IPluginBase::WritePresetSource(const char* path) const
{
  StringBuf line(nullptr, 0, 4096);
  StringBuf value;
  line.Set("MakePreset(\"");
  AppendEscaped(line, CurrentPresetNameOrEmpty());
  line.Append("\"");
  for (int i = 0; i < NParams(); ++i)
  {
    const IParam* param = GetParam(i);
    if (!param)
      continue;
    ParamValueSourceText(*param, param->Value(), value);
    line.Append(", ");
    line.Append(value.Get());
  }
  line.Append(");\n");
  AppendTextToFile(path, line.Get());
}

void IPluginBase::WritePresetFromNamedParamsSource(const char* path, const char* const* paramIds) const
{
  StringBuf line(nullptr, 0, 4096);
  StringBuf value;
  line.Set("  MakePresetFromNamedParams(\"");
  AppendEscaped(line, CurrentPresetNameOrEmpty());
  line.AppendFormatted(32, "\", %d", NParams());
  for (int i = 0; i < NParams(); ++i)
  {
    const IParam* param = GetParam(i);
    if (!param)
      continue;
    ParamValueSourceText(*param, param->Value(), value);
    line.Append(",\n    ");
    if (paramIds && paramIds[i])
      line.Append(paramIds[i]);
    else
      line.AppendFormatted(32, "%d", i);
    line.Append(", ");
    line.Append(value.Get());
  }
  line.Append(");\n");
  AppendTextToFile(path, line.Get());
}

void IPluginBase::WritePresetBlobSource(const char* path) const
{
  const PresetSlot* slot = mPresets.Get(mCurrentPresetIdx);
  if (!slot)
    return;
  const int size = slot->mChunk.Size();
  // The text buffer is sized from the state, so states of any size are written
  // (computed in size_t: 4/3 of a state near INT_MAX does not fit an int).
  const size_t textSize = 4 * ((static_cast<size_t>(size) + 2) / 3) + 1;
  std::unique_ptr<char[]> text(new (std::nothrow) char[textSize]);
  if (!text)
    return;
  text[0] = '\0';
  if (size > 0)
    EncodeBase64(slot->mChunk.GetData(), text.get(), size);

  StringBuf line(nullptr, 0, 4096);
  line.Set("MakePresetFromBlob(\"");
  AppendEscaped(line, slot->mName);
  line.Append("\", \"");
  line.Append(text.get());
  line.AppendFormatted(32, "\", %i);\n", size);
  AppendTextToFile(path, line.Get());
}

} // namespace plugkit
