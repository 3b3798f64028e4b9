#pragma once

// The string interface that crosses the module boundary. Its table is part of
// the calling contract with the host, so it follows the host compiler's layout:
// on Windows that compiler gives the destructor one entry (a deleting
// destructor taking a flags word) and places the overload taking a text before
// the one taking a string; MinGW would give two destructor entries in
// declaration order, so the Windows form spells the table out by hand.

#include <cstdint>

#include "aax-library/AAX_AbiDestructor.h"

class AAX_IString
{
public:
  AAX_DECLARE_BOUNDARY_DESTRUCTOR(AAX_IString)
  virtual uint32_t Length() const = 0;
  virtual uint32_t MaxLength() const = 0;
  virtual const char* Get() const = 0;
  virtual void Set(const char* text) = 0;
#ifdef _WIN32
  virtual AAX_IString& operator=(const char* text) = 0;
  virtual AAX_IString& operator=(const AAX_IString& other) = 0;
#else
  virtual AAX_IString& operator=(const AAX_IString& other) = 0;
  virtual AAX_IString& operator=(const char* text) = 0;
#endif
};
