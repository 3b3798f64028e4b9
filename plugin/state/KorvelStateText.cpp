/*
 * Writes and reads the product's length-prefixed JSON state. WriteStateText appends it to a chunk
 * whole or not at all. ReadStateText parses it into a StateText without touching any parameter.
 * ApplyNamedValues then sets the parameters from the values it read, and NamedValuesMatch compares
 * them with the current ones, both matching by parameter name. Reading fails on any malformed
 * params entry, but a bad size or scale only leaves out's earlier values in place.
 */
#include "plugin/state/KorvelStateText.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "plugkit/IEditorDelegate.h"
#include "plugkit/IParam.h"
#include "plugkit/IStateChunk.h"

namespace korvel {

using namespace plugkit;
using nlohmann::json;

bool WriteStateText(const IEditorDelegate& dlg, const char* version, float scale, IStateChunk& chunk)
{
  std::string text;
  try
  {
    json params = json::array();
    for (int i = 0; i < dlg.NParams(); ++i)
    {
      const IParam* p = dlg.GetParam(i);
      params.push_back({{"name", p->GetName()}, {"value", p->Value()}});
    }
    json state;
    state["version"] = version;
    state["params"] = std::move(params);
    state["width"] = dlg.GetEditorWidth();
    state["height"] = dlg.GetEditorHeight();
    state["scale"] = scale;
    text = state.dump();
  }
  catch (const std::exception&)
  {
    return false; // out of memory while building the text
  }
  // Caps the text so that the 4-byte length plus the text still fits in an int32_t.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 4))
    return false;
  const int before = chunk.Size();
  const int32_t length = static_cast<int32_t>(text.size());
  chunk.Put(&length);
  chunk.PutBytes(text.data(), length);
  // The chunk must have grown by exactly the 4-byte length plus the text. Any other size means a
  // write fell short, so the chunk is cut back to where it started.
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
  // Only whole numbers inside the limits pass: 800.0 passes and 800.5 fails, so the cast to int
  // below loses nothing.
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
  // The scale must be positive, finite and within float range, so the cast to float below cannot
  // overflow to infinity.
  if (!std::isfinite(v) || v <= 0.0 || v > static_cast<double>(std::numeric_limits<float>::max()))
    return false;
  out = static_cast<float>(v);
  return true;
}

// Reads the "params" member: missing or null is an empty list; otherwise an array of objects
// with a string "name" and a finite number "value". False for anything else.
bool ReadParams(const json& doc, std::vector<NamedValue>& out)
{
  const auto it = doc.find("params");
  if (it == doc.end() || it->is_null())
    return true;
  if (!it->is_array())
    return false;
  // Entries are checked one by one as they are appended. A bad entry leaves the ones read so far
  // in out, and ReadStateText then returns -1.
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

int ReadStateText(const IEditorDelegate& dlg, const IStateChunk& chunk, int startPos, StateText& out)
{
  int32_t length = 0;
  const int textPos = chunk.Get(&length, startPos);
  // A negative textPos from Get counts as failure. Has checks that all length bytes lie inside the
  // chunk before any of them are read.
  if (textPos < 0 || length <= 0 || !chunk.Has(textPos, length))
    return -1;
  const char* text = reinterpret_cast<const char*>(chunk.GetData() + textPos);
  // A text whose first byte is zero is rejected before parsing.
  if (text[0] == '\0')
    return -1;
  try
  {
    // Only the length bytes are parsed, so the text needs no terminator. With exceptions off, a
    // syntax error gives a discarded value instead of throwing.
    const json doc = json::parse(text, text + length, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !ReadParams(doc, out.values))
      return -1;
    // An unusable editor size or scale only keeps the stored one.
    ReadDimension(doc, "width", dlg.GetMinWidth(), dlg.GetMaxWidth(), out.width);
    ReadDimension(doc, "height", dlg.GetMinHeight(), dlg.GetMaxHeight(), out.height);
    ReadScale(doc, out.scale);
  }
  catch (const std::exception&)
  {
    return -1; // out of memory, or a document nested too deeply to read
  }
  // The next field starts right after the text: startPos 10 with its 4-byte length gives textPos
  // 14, and a length of 200 returns 214.
  return textPos + length;
}

void ApplyNamedValues(IEditorDelegate& dlg, const std::vector<NamedValue>& values)
{
  // Each value sets every parameter with that name. Names that match no parameter are skipped, and
  // a later duplicate overrides an earlier one.
  for (const NamedValue& nv : values)
  {
    for (int i = 0; i < dlg.NParams(); ++i)
    {
      IParam* p = dlg.GetParam(i);
      if (nv.name == p->GetName())
        p->Set(p->Constrain(nv.value));
    }
  }
}

bool NamedValuesMatch(const IEditorDelegate& dlg, const std::vector<NamedValue>& values)
{
  bool equal = true;
  for (const NamedValue& nv : values)
  {
    for (int i = 0; i < dlg.NParams(); ++i)
    {
      const IParam* p = dlg.GetParam(i);
      if (nv.name != p->GetName())
        continue;
      // Both sides are cut to float before subtracting, so doubles that differ only beyond float
      // precision match; the tolerance is 1e-5 absolute. A NaN difference fails the negated test
      // and counts as unequal, while names that match no parameter leave the result true.
      const float difference = static_cast<float>(p->Constrain(nv.value)) - static_cast<float>(p->Value());
      if (!(std::fabs(static_cast<double>(difference)) < 1e-5))
        equal = false;
    }
  }
  return equal;
}

} // namespace korvel
