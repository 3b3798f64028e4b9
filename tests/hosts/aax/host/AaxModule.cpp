/*
 * Loads a plug-in library by path and resolves its seven entry points into typed function
 * pointers, so the wrapper methods call straight through them. Any load or lookup failure is kept
 * as text in mError, and Loaded() is true only when the handle exists and that text is empty.
 */
#include "tests/hosts/aax/host/AaxModule.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace aaxhost {

const char* const AaxModule::kExportNames[7] = {"ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory",
                                                "ACFCanUnloadNow",   "ACFStartup",           "ACFShutdown",
                                                "ACFGetSDKVersion"};

namespace {
// Casts whatever Symbol returns to the export's pointer type. Only the first missing export is
// recorded, so Error() names the earliest failure while the later exports are still looked up.
template <class F>
void Bind(const AaxModule& m, const char* name, F& fn, std::string& error)
{
  fn = reinterpret_cast<F>(m.Symbol(name));
  if (!fn && error.empty())
    error = std::string("no export ") + name + " in " + m.Path();
}
} // namespace

AaxModule::AaxModule(const std::string& path) : mPath(path)
{
#ifdef _WIN32
  mHandle = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
  if (!mHandle)
  {
    mError = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return;
  }
#else
  // The module keeps its own symbols: a host's symbols never stand in for them.
  mHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle)
  {
    const char* why = dlerror();
    mError = "cannot load " + path + ": " + (why ? why : "unknown error");
    return;
  }
#endif
  Bind(*this, "ACFRegisterPlugin", mRegisterPlugin, mError);
  Bind(*this, "ACFRegisterComponent", mRegisterComponent, mError);
  Bind(*this, "ACFGetClassFactory", mGetClassFactory, mError);
  Bind(*this, "ACFCanUnloadNow", mCanUnloadNow, mError);
  Bind(*this, "ACFStartup", mStartup, mError);
  Bind(*this, "ACFShutdown", mShutdown, mError);
  Bind(*this, "ACFGetSDKVersion", mGetSDKVersion, mError);
}

AaxModule::~AaxModule()
{
  // A module that failed to load has no handle to release.
  if (!mHandle)
    return;
#ifdef _WIN32
  FreeLibrary(static_cast<HMODULE>(mHandle));
#else
  dlclose(mHandle);
#endif
}

void* AaxModule::Symbol(const char* name) const
{
  if (!mHandle)
    return nullptr;
#ifdef _WIN32
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(mHandle), name));
#else
  return dlsym(mHandle, name);
#endif
}

} // namespace aaxhost
