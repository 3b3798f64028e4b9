#pragma once
// The product's saved state as text: an int32 length and a compact JSON text of every parameter
// by name, the editor size and scale, and the version. It needs only the parameters and the
// editor size of the editor delegate, so it is compiled once for every format wrapper.

#include <string>
#include <vector>

namespace plugkit {
class IEditorDelegate;
class IStateChunk;
} // namespace plugkit

namespace korvel {

/** One parameter value of a JSON state, by the parameter's name. */
struct NamedValue
{
  std::string name;
  double value;
};

/** A JSON state read whole, nothing applied yet. */
struct StateText
{
  std::vector<NamedValue> values;
  int width = 0;
  int height = 0;
  float scale = 1.0f;
};

/** Appends the state of dlg's parameters and editor size, with scale and version, to chunk;
 * false (and the chunk as it was) when it cannot be written whole. */
bool WriteStateText(const plugkit::IEditorDelegate& dlg, const char* version, float scale, plugkit::IStateChunk& chunk);

/** Reads the JSON state at startPos into out without applying anything; out's width, height and
 * scale are kept where the text has none usable (a size outside dlg's editor limits, a scale
 * that is not positive and finite). The position after it, or -1 when it is no complete state
 * that parses (a length of 0, the raw-value form, included). */
int ReadStateText(const plugkit::IEditorDelegate& dlg, const plugkit::IStateChunk& chunk, int startPos, StateText& out);

/** Sets every parameter of dlg that a value names (constrained to its range). */
void ApplyNamedValues(plugkit::IEditorDelegate& dlg, const std::vector<NamedValue>& values);

/** Whether every named value, as reading it would set it, equals dlg's current value (both cut
 * to float). */
bool NamedValuesMatch(const plugkit::IEditorDelegate& dlg, const std::vector<NamedValue>& values);

} // namespace korvel
