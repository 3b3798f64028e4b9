#pragma once
// The factory a VST3 module hands out from GetPluginFactory: it describes the module's classes
// and creates their instances. One class record per registered class, kept in all three forms
// the factory interfaces ask for (8-bit, with sub-categories, UTF-16).

#include <atomic>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"

namespace Steinberg {

class CPluginFactory : public IPluginFactory3
{
public:
  /** Creates an object of the class; context is the one given at registration. The result
   * carries one reference, which createInstance hands on or releases. */
  using CreateFunc = FUnknown* (*)(void* context);

  /** The reference count starts at 1: the caller's. */
  explicit CPluginFactory(const PFactoryInfo& info);
  virtual ~CPluginFactory();
  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  bool registerClass(const PClassInfo* info, CreateFunc createFunc, void* context = nullptr);
  bool registerClass(const PClassInfo2* info, CreateFunc createFunc, void* context = nullptr);
  bool registerClass(const PClassInfoW* info, CreateFunc createFunc, void* context = nullptr);
  bool isClassRegistered(const FUID& cid) const;
  void removeAllClasses() { classes.clear(); }

  // --- FUnknown
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) SMTG_OVERRIDE;
  uint32 PLUGIN_API addRef() SMTG_OVERRIDE;
  uint32 PLUGIN_API release() SMTG_OVERRIDE;

  // --- IPluginFactory
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) SMTG_OVERRIDE;
  int32 PLUGIN_API countClasses() SMTG_OVERRIDE;
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) SMTG_OVERRIDE;
  /** Creates an instance of the class cid and answers the interface iid of it; the instance
   * is released again when it has no such interface (kNoInterface). */
  tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) SMTG_OVERRIDE;

  // --- IPluginFactory2, IPluginFactory3
  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) SMTG_OVERRIDE;
  tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) SMTG_OVERRIDE;
  tresult PLUGIN_API setHostContext(FUnknown* context) SMTG_OVERRIDE;

private:
  struct ClassEntry
  {
    PClassInfo2 info8;
    PClassInfoW info16;
    CreateFunc createFunc = nullptr;
    void* context = nullptr;
  };

  const ClassEntry* findClass(const TUID cid) const;

  /** Hosts may take and drop references from several threads at once. */
  std::atomic<int32> refCount;
  PFactoryInfo factoryInfo;
  std::vector<ClassEntry> classes;
};

} // namespace Steinberg
