#pragma once

// Shared helpers of the AAX tests: host objects as library pointers, and
// host services installed for one scope.

#include <cstring>
#include <initializer_list>

#include "tests/hosts/aax/host/FakeHost.h"
#include "aax-library/AAX_CGlobalHostServices.h"
#include "aax-library/AAX_HostIds.h"
#include "aax-library/AAX_VHostServices.h"
#include "aax-library/ACFUnknown.h"

namespace aaxtest {

inline IACFUnknown* Unknown(aaxhost::FakeObject& o) { return static_cast<IACFUnknown*>(o.Unknown()); }

inline aaxhost::Guid Id(const aaxhost::Guid& g) { return g; }

// The library's id and the host's id are the same 16 bytes.
inline bool SameBytes(const acfIID& a, const aaxhost::Guid& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

struct InstalledHostServices
{
  aaxhost::FakeHost host;
  explicit InstalledHostServices(std::initializer_list<const char*> versions)
  {
    std::vector<std::string> names(versions.begin(), versions.end());
    host.DefineClass(aaxhost::ids::HostServicesClass, "services", names);
    aaxhost::FakeObject& o = host.Make("host", {"ComponentFactory"});
    AAX_CGlobalHostServices::Install(Unknown(o));
  }
  ~InstalledHostServices() { AAX_CGlobalHostServices::Install(nullptr); }
};

} // namespace aaxtest
