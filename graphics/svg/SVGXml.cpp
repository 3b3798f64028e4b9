/*
 * Walks NUL-terminated text with a single cursor and reports each start tag, with its attributes,
 * and each end tag to the handler in document order. Text between tags is skipped. Comments,
 * CDATA, processing instructions and "<!" declarations are jumped over by the helpers above. Any
 * unterminated construct makes ReadXml return at once. Names and values are spans into the text,
 * so they live only as long as the text does. The attribute vector is one buffer that is refilled
 * for each element, so a handler must copy anything it keeps beyond its StartElement call.
 */
#include "graphics/svg/SVGXml.h"

#include <cstring>

namespace plugkit {
namespace svg {

namespace {

// A NUL counts as a name end so that name scans stop at the end of the text. '=' ends a name so
// that "x=1" splits into a name and a value.
inline bool IsNameEnd(char c) { return c == '\0' || IsSpace(c) || c == '/' || c == '>' || c == '='; }

// Position just after the first `end` at or after p, or null when absent.
const char* After(const char* p, const char* end)
{
  // For "<!-- a -->" the search starts after "<!--" and returns the position past "-->". A null
  // result makes ReadXml stop.
  const char* f = std::strstr(p, end);
  return f ? f + std::strlen(end) : nullptr;
}

// The end of a "<!...>" declaration: quotes and a bracketed internal subset
// may hold '>'.
const char* AfterDeclaration(const char* p)
{
  // The count of open brackets keeps a '>' inside an internal subset, as in <!DOCTYPE svg [
  // <!ENTITY e "x"> ]>, from ending the declaration. A quoted run is jumped to its closing quote,
  // and an unmatched quote gives null.
  int brackets = 0;
  for (; *p; ++p)
  {
    if (*p == '"' || *p == '\'')
    {
      const char* q = std::strchr(p + 1, *p);
      if (!q)
        return nullptr;
      p = q;
    }
    else if (*p == '[')
      ++brackets;
    else if (*p == ']')
      --brackets;
    else if (*p == '>' && brackets <= 0)
      return p + 1;
  }
  return nullptr;
}

} // namespace

void ReadXml(const char* text, XmlHandler& handler)
{
  if (!text)
    return;
  std::vector<XmlAttribute> attributes;
  const char* p = text;
  while (*p)
  {
    if (*p != '<')
    {
      const char* next = std::strchr(p, '<');
      if (!next)
        return;
      p = next;
      continue;
    }
    // The "<!--" and "<![CDATA[" tests must come before the plain "<!" branch, or those constructs
    // would be read as declarations.
    if (std::strncmp(p, "<!--", 4) == 0)
    {
      p = After(p + 4, "-->");
    }
    else if (std::strncmp(p, "<![CDATA[", 9) == 0)
    {
      p = After(p + 9, "]]>");
    }
    else if (p[1] == '?')
    {
      p = After(p + 2, "?>");
    }
    else if (p[1] == '!')
    {
      p = AfterDeclaration(p + 2);
    }
    else if (p[1] == '/')
    {
      const char* nameStart = p + 2;
      const char* q = nameStart;
      while (!IsNameEnd(*q))
        ++q;
      const Span name{nameStart, static_cast<size_t>(q - nameStart)};
      // Anything between the end-tag name and '>' is ignored.
      const char* close = std::strchr(q, '>');
      if (!close)
        return;
      handler.EndElement(name);
      p = close + 1;
    }
    else
    {
      const char* nameStart = p + 1;
      const char* q = nameStart;
      while (!IsNameEnd(*q))
        ++q;
      const Span name{nameStart, static_cast<size_t>(q - nameStart)};
      attributes.clear();
      bool selfClosing = false;
      for (;;)
      {
        while (IsSpace(*q))
          ++q;
        if (*q == '\0')
          return;
        if (*q == '>')
        {
          ++q;
          break;
        }
        if (*q == '/')
        {
          if (q[1] == '>')
          {
            selfClosing = true;
            q += 2;
            break;
          }
          // For example, in "<a / b='1'>" the slash is dropped and b is still read.
          ++q; // a stray slash
          continue;
        }
        const char* attrStart = q;
        while (!IsNameEnd(*q))
          ++q;
        XmlAttribute a;
        a.name = Span{attrStart, static_cast<size_t>(q - attrStart)};
        while (IsSpace(*q))
          ++q;
        // An attribute without '=', as in "<svg hidden>", is kept with an empty value.
        if (*q == '=')
        {
          ++q;
          while (IsSpace(*q))
            ++q;
          if (*q == '"' || *q == '\'')
          {
            const char* valueEnd = std::strchr(q + 1, *q);
            if (!valueEnd)
              return;
            a.value = Span{q + 1, static_cast<size_t>(valueEnd - q - 1)};
            q = valueEnd + 1;
          }
          else
          {
            const char* valueStart = q;
            // An unquoted value ends only at white space or '>'. So "<a x=1/>" gives the value
            // "1/" and the element is not self-closing.
            while (*q && !IsSpace(*q) && *q != '>')
              ++q;
            a.value = Span{valueStart, static_cast<size_t>(q - valueStart)};
          }
        }
        else if (a.name.n == 0)
        {
          ++q; // '=' without a name, or another stray character
          continue;
        }
        if (a.name.n > 0)
          attributes.push_back(a);
      }
      // An element with an empty name has its attributes read but is not reported.
      if (name.n > 0)
        handler.StartElement(name, attributes, selfClosing);
      p = q;
    }
    // The helpers return null for an unterminated comment, CDATA section, instruction or
    // declaration, which ends the document there.
    if (!p)
      return;
  }
}

} // namespace svg
} // namespace plugkit
