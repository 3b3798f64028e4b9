#pragma once

// PlatformFont: the platform's font object. A platform layer derives its own
// font class; the drawing backend takes the font's bytes from GetFontData and
// the platform keeps what it needs through GetDescriptor.

#include <memory>

namespace plugkit {
namespace gui {

struct FontData;

class PlatformFont
{
public:
  // system: true for a system font asked for by family name, false for a font
  // made from bytes or a file.
  explicit PlatformFont(bool system = false) : mSystem(system) {}
  virtual ~PlatformFont();

  PlatformFont(const PlatformFont&) = delete;
  PlatformFont& operator=(const PlatformFont&) = delete;

  // The native font handle; null in the base class.
  virtual void* GetDescriptor() const { return nullptr; }
  // A new record of the font's bytes and face, owned by the caller; the base
  // class returns an empty one (no bytes, face index -1).
  virtual std::unique_ptr<FontData> GetFontData() const;

  bool IsSystem() const { return mSystem; }

protected:
  bool mSystem = false;
};

using PlatformFontPtr = std::unique_ptr<PlatformFont>;

} // namespace gui
} // namespace plugkit
