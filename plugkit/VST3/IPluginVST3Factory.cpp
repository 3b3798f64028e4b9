/*
 * Builds the single plug-in factory a VST3 host asks the module for, and creates plug-in instances
 * through it. GetVST3PluginFactory stores the product's creation function in a process-wide
 * atomic. It builds the factory once from the description, registering one class whose create
 * function is CreateVST3Instance. When the host instantiates that class, CreateVST3Instance reads
 * the stored function and calls it while holding a process-wide mutex.
 */
#include "plugkit/VST3/IPluginVST3Factory.h"

#include <atomic>
#include <cstring>
#include <new>

#include "plugkit/Mutex.h"
#include "plugkit/VST3/IPluginVST3.h"
#include "plugkit/VST3/VST3Guard.h"
#include "plugkit/VST3/sdk/PluginFactory.h"

using namespace Steinberg;

namespace plugkit {

namespace {

// Replaced on each GetVST3PluginFactory call and read without the lock by CreateVST3Instance; it
// stays null until the factory is first requested.
std::atomic<VST3CreatePluginFunc> gCreatePlugin{nullptr};

Mutex& CreationLock()
{
  static Mutex lock; // made once, thread-safe; gone at process exit
  return lock;
}

void CopyField(char8* dest, size_t size, const char* text)
{
  // Stops at the field's size; the rest is zero (a text that fills the field has no terminator).
  size_t i = 0;
  // A null text counts as empty and gives an all-zero field.
  for (; text && i < size && text[i]; ++i)
    dest[i] = text[i];
  for (; i < size; ++i)
    dest[i] = 0;
}

CPluginFactory* MakeFactory(const VST3ModuleDescription& d)
{
  PFactoryInfo info;
  CopyField(info.vendor, sizeof(info.vendor), d.vendor);
  CopyField(info.url, sizeof(info.url), d.url);
  CopyField(info.email, sizeof(info.email), d.email);
  info.flags = PFactoryInfo::kUnicode;
  auto* factory = new CPluginFactory(info);

  PClassInfo2 cls{};
  MakeVST3ClassId(d.classIdWords, cls.cid);
  cls.cardinality = PClassInfo::kManyInstances;
  CopyField(cls.category, sizeof(cls.category), d.category);
  CopyField(cls.name, sizeof(cls.name), d.className);
  cls.classFlags = d.classFlags;
  CopyField(cls.subCategories, sizeof(cls.subCategories), d.subCategories);
  CopyField(cls.vendor, sizeof(cls.vendor), d.classVendor);
  CopyField(cls.version, sizeof(cls.version), d.version);
  CopyField(cls.sdkVersion, sizeof(cls.sdkVersion), d.sdkVersion);
  factory->registerClass(&cls, &CreateVST3Instance, nullptr);
  return factory;
}

} // namespace

void MakeVST3ClassId(const uint32_t w[4], TUID out)
{
  auto b = [](uint32_t v, int shift) { return static_cast<char8>((v >> shift) & 0xFF); };
  // For example, words[0] = 0x11223344 gives the bytes 44 33 22 11, words[1] = 0x55667788 gives 66
  // 55 88 77, and words[2] and words[3] are copied high byte first.
  const char8 bytes[16] = {b(w[0], 0),  b(w[0], 8),  b(w[0], 16), b(w[0], 24), b(w[1], 16), b(w[1], 24),
                           b(w[1], 0),  b(w[1], 8),  b(w[2], 24), b(w[2], 16), b(w[2], 8),  b(w[2], 0),
                           b(w[3], 24), b(w[3], 16), b(w[3], 8),  b(w[3], 0)};
  std::memcpy(out, bytes, sizeof(bytes));
}

IPluginFactory* GetVST3PluginFactory(const VST3ModuleDescription& description, VST3CreatePluginFunc create)
{
  gCreatePlugin.store(create);
  // Once the factory exists, a later call's description is ignored; only the creation function is
  // replaced.
  return vst3::Guarded<IPluginFactory*>(nullptr, [&]() -> IPluginFactory* {
    // Built once even when first calls race; the module keeps its own reference, so the
    // factory outlives every host reference until the module goes.
    static CPluginFactory* factory = MakeFactory(description);
    factory->addRef();
    return factory;
  });
}

FUnknown* CreateVST3Instance(void* /*context*/)
{
  const VST3CreatePluginFunc create = gCreatePlugin.load();
  if (!create)
    return nullptr;
  IPluginVST3* plug = nullptr;
  {
    // Plug-in construction is serialised across every instance and thread of the process.
    ScopedLock lock(CreationLock());
    plug = create(InstanceInfo());
  }
  if (!plug)
    return nullptr;
  // The cast selects the IAudioProcessor base as the interface pointer handed back for the class.
  return static_cast<Vst::IAudioProcessor*>(plug);
}

} // namespace plugkit
