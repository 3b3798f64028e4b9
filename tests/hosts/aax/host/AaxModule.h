#pragma once

// A loaded AAX module (LoadLibrary under Windows, dlopen natively) and its seven exports,
// called as the host calls them.

#include <cstdint>
#include <string>

namespace aaxhost {

class AaxModule
{
public:
  using RegisterPluginFn = int32_t (*)(void* host, void** definition);
  using RegisterComponentFn = int32_t (*)(void* host, uint32_t index, void** component);
  using GetClassFactoryFn = int32_t (*)(void* host, const void* classId, const void* interfaceId, void** factory);
  using CanUnloadNowFn = int32_t (*)(void* host);
  using StartupFn = int32_t (*)(void* host);
  using ShutdownFn = int32_t (*)(void* host);
  using GetSDKVersionFn = int32_t (*)(uint64_t* version);

  // The exports' names, as the host asks for them.
  static const char* const kExportNames[7];

  explicit AaxModule(const std::string& path);
  ~AaxModule();
  AaxModule(const AaxModule&) = delete;
  AaxModule& operator=(const AaxModule&) = delete;

  // Whether the module loaded and every export was found; else Error() says what failed.
  bool Loaded() const { return mHandle && mError.empty(); }
  const std::string& Error() const { return mError; }
  const std::string& Path() const { return mPath; }

  // Any symbol of the module by name (null when it has none).
  void* Symbol(const char* name) const;

  int32_t RegisterPlugin(void* host, void** definition) const { return mRegisterPlugin(host, definition); }
  int32_t RegisterComponent(void* host, uint32_t index, void** out) const
  {
    return mRegisterComponent(host, index, out);
  }
  int32_t GetClassFactory(void* host, void** out) const { return mGetClassFactory(host, nullptr, nullptr, out); }
  int32_t CanUnloadNow(void* host = nullptr) const { return mCanUnloadNow(host); }
  int32_t Startup(void* host) const { return mStartup(host); }
  int32_t Shutdown(void* host = nullptr) const { return mShutdown(host); }
  int32_t GetSDKVersion(uint64_t* version) const { return mGetSDKVersion(version); }

private:
  std::string mPath;
  std::string mError;
  void* mHandle = nullptr;
  RegisterPluginFn mRegisterPlugin = nullptr;
  RegisterComponentFn mRegisterComponent = nullptr;
  GetClassFactoryFn mGetClassFactory = nullptr;
  CanUnloadNowFn mCanUnloadNow = nullptr;
  StartupFn mStartup = nullptr;
  ShutdownFn mShutdown = nullptr;
  GetSDKVersionFn mGetSDKVersion = nullptr;
};

} // namespace aaxhost
