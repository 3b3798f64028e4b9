#pragma once

// A small forward-only XML reader, enough for SVG artwork: elements with
// their attributes, in document order. Text, comments, CDATA sections,
// processing instructions and the document type are passed over; entities are
// not expanded. It reads the NUL-terminated text once, never past its end;
// an unterminated construct ends the document there.

#include <vector>

#include "graphics/svg/SVGValues.h"

namespace plugkit {
namespace svg {

struct XmlAttribute
{
  Span name;
  Span value;
};

class XmlHandler
{
public:
  virtual ~XmlHandler() = default;
  // selfClosing: "<name ... />", for which no EndElement follows.
  virtual void StartElement(Span name, const std::vector<XmlAttribute>& attributes, bool selfClosing) = 0;
  virtual void EndElement(Span name) = 0;
};

void ReadXml(const char* text, XmlHandler& handler);

} // namespace svg
} // namespace plugkit
