// The saved state: an int32 length and a compact JSON text of every parameter by name, the
// editor size and scale, and the version; raw parameter values (the factory presets) are read
// too. Also the editor's preset messages.

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/KorvelGravelstomp.h"

namespace korvel {

using namespace plugkit;
using nlohmann::json;

bool KorvelGravelstomp::SerializeState(IStateChunk& chunk) const
{
  std::string text;
  try
  {
    json params = json::array();
    for (int i = 0; i < NParams(); ++i)
    {
      const IParam* p = GetParam(i);
      params.push_back({{"name", p->GetName()}, {"value", p->Value()}});
    }
    json state;
    state["version"] = kStateVersion;
    state["params"] = std::move(params);
    state["width"] = GetEditorWidth();
    state["height"] = GetEditorHeight();
    state["scale"] = mStateScale;
    text = state.dump();
  }
  catch (const std::exception&)
  {
    return false; // out of memory while building the text
  }
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 4))
    return false;
  const int before = chunk.Size();
  const int32_t length = static_cast<int32_t>(text.size());
  chunk.Put(&length);
  chunk.PutBytes(text.data(), length);
  if (chunk.Size() == before + 4 + length)
    return true;
  chunk.Resize(before); // a half-written state is no state
  return false;
}

namespace {

// An editor dimension: a whole number inside the editor's limits; anything else is unusable.
bool ReadDimension(const json& doc, const char* key, int minVal, int maxVal, int& out)
{
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_number())
    return false;
  const double v = it->get<double>();
  if (!std::isfinite(v) || v != std::floor(v) || v < minVal || v > maxVal)
    return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadScale(const json& doc, float& out)
{
  const auto it = doc.find("scale");
  if (it == doc.end() || !it->is_number())
    return false;
  const double v = it->get<double>();
  if (!std::isfinite(v) || v <= 0.0 || v > static_cast<double>(std::numeric_limits<float>::max()))
    return false;
  out = static_cast<float>(v);
  return true;
}

// Reads the "params" member: missing or null is an empty list; otherwise an array of objects
// with a string "name" and a finite number "value". False for anything else.
bool ReadParams(const json& doc, std::vector<KorvelGravelstomp::NamedValue>& out)
{
  const auto it = doc.find("params");
  if (it == doc.end() || it->is_null())
    return true;
  if (!it->is_array())
    return false;
  out.reserve(it->size());
  for (const json& e : *it)
  {
    if (!e.is_object())
      return false;
    const auto name = e.find("name");
    const auto value = e.find("value");
    if (name == e.end() || !name->is_string() || value == e.end() || !value->is_number())
      return false;
    const double v = value->get<double>();
    if (!std::isfinite(v))
      return false;
    out.push_back({name->get<std::string>(), v});
  }
  return true;
}

} // namespace

// The JSON state at startPos, read whole without applying anything: its named values and
// editor size (the current ones where the text has none usable); the position after it, or -1
// when it is no complete state that parses (a length of 0, the raw-value form, included).
int KorvelGravelstomp::ReadStateText(const IStateChunk& chunk, int startPos, ParsedState& out) const
{
  int32_t length = 0;
  const int textPos = chunk.Get(&length, startPos);
  if (textPos < 0 || length <= 0 || !chunk.Has(textPos, length))
    return -1;
  const char* text = reinterpret_cast<const char*>(chunk.GetData() + textPos);
  if (text[0] == '\0')
    return -1;
  out.width = mStateWidth;
  out.height = mStateHeight;
  out.scale = mStateScale;
  try
  {
    const json doc = json::parse(text, text + length, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !ReadParams(doc, out.values))
      return -1;
    // An unusable editor size or scale only keeps the stored one.
    ReadDimension(doc, "width", GetMinWidth(), GetMaxWidth(), out.width);
    ReadDimension(doc, "height", GetMinHeight(), GetMaxHeight(), out.height);
    ReadScale(doc, out.scale);
  }
  catch (const std::exception&)
  {
    return -1; // out of memory, or a document nested too deeply to read
  }
  return textPos + length;
}

int KorvelGravelstomp::UnserializeState(const IStateChunk& chunk, int startPos)
{
  int32_t length = 0;
  if (chunk.Get(&length, startPos) < 0)
    return -1;
  // A raw chunk of values starts with 0.0 or 1.0, whose first four bytes are zero: only a
  // length of 0 selects raw values.
  if (length == 0)
    return UnserializeParams(chunk, startPos);

  // The whole document is checked before anything is applied: a broken state changes nothing.
  ParsedState state;
  const int end = ReadStateText(chunk, startPos, state);
  if (end < 0)
    return -1;
  for (const NamedValue& nv : state.values)
  {
    for (int i = 0; i < NParams(); ++i)
    {
      IParam* p = GetParam(i);
      if (nv.name == p->GetName())
        p->Set(p->Constrain(nv.value));
    }
  }
  OnAllParamsChanged(kPreset);
  mStateWidth = state.width;
  mStateHeight = state.height;
  mStateScale = state.scale;
  return end;
}

int KorvelGravelstomp::CompareState(const IStateChunk& chunk, int startPos) const
{
  ParsedState state;
  if (ReadStateText(chunk, startPos, state) < 0)
    return -1;
  bool equal = true;
  for (const NamedValue& nv : state.values)
  {
    for (int i = 0; i < NParams(); ++i)
    {
      const IParam* p = GetParam(i);
      if (nv.name != p->GetName())
        continue;
      // What reading the state would set, against what is set, both cut to float.
      const float difference = static_cast<float>(p->Constrain(nv.value)) - static_cast<float>(p->Value());
      if (!(std::fabs(static_cast<double>(difference)) < 1e-5))
        equal = false;
    }
  }
  return equal ? 1 : 0;
}

bool KorvelGravelstomp::OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data)
{
  switch (msgTag)
  {
    case kMsgTagRestorePreset:
      if (data && dataSize >= static_cast<int>(sizeof(int32_t)))
      {
        int32_t idx = 0;
        std::memcpy(&idx, data, sizeof(idx));
        LoadPreset(idx);
      }
      break;
    case kMsgTagLoadPresetFile:
      if (data && dataSize > 0)
      {
        const char* path = static_cast<const char*>(data);
        LoadFxpProgram(path);
        // Kept even when the load failed: the editor offers the folder it was asked for.
        mLastPresetPath.Set(path);
      }
      break;
    case kMsgTagSavePresetFile:
      if (data && dataSize > 0)
        SaveFxpProgram(static_cast<const char*>(data));
      break;
    default: break;
  }
  PluginWrapperBase::OnMessage(msgTag, ctrlTag, dataSize, data);
  return true;
}

} // namespace korvel
