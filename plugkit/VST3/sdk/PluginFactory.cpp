/*
 * Keeps a list of class records, each holding an 8-bit PClassInfo2, a UTF-16 PClassInfoW built
 * from it, the creation function and its context. Each registerClass overload turns its record
 * into a PClassInfo2 and ends in the PClassInfo2 overload, which fills the wide form and appends
 * the entry. The UTF-16 overload then replaces that wide form with its own. The getClassInfo calls
 * answer by index from the list, while createInstance and isClassRegistered find a class by its
 * id. The reference count starts at one, and the object deletes itself when release brings it to
 * zero.
 */
#include "plugkit/VST3/sdk/PluginFactory.h"

#include <cstring>

#include "plugkit/VST3/VST3Guard.h"
#include "pluginterfaces/base/ustring.h"

namespace Steinberg {

namespace {

// The 8-bit texts of a class record widened for the UTF-16 form, and back.
template <size_t N16, size_t N8>
void Widen(char16 (&dest)[N16], const char8 (&src)[N8])
{
  // The wide field must have room for every 8-bit character, so widening never cuts a text short.
  static_assert(N16 >= N8, "the UTF-16 field holds the 8-bit one");
  // Zeroing first leaves every slot past the copied text as a terminator, and the copy stops at
  // the first zero byte. Going through unsigned char keeps a byte such as 0xE9 at U+00E9 instead
  // of letting it sign-extend.
  memset(dest, 0, sizeof(dest));
  for (size_t i = 0; i < N8 && src[i]; ++i)
    dest[i] = static_cast<char16>(static_cast<unsigned char>(src[i]));
}

template <size_t N8, size_t N16>
void Narrow(char8 (&dest)[N8], const char16 (&src)[N16])
{
  memset(dest, 0, sizeof(dest));
  // Each UTF-16 unit keeps only its low byte, so 0x00E9 becomes 0xE9 and 0x0416 becomes 0x16. The
  // loop stops at the shorter field or at the first zero unit.
  for (size_t i = 0; i < N8 && i < N16 && src[i]; ++i)
    dest[i] = static_cast<char8>(src[i] & 0xFF);
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : refCount(1), factoryInfo(info) {}

CPluginFactory::~CPluginFactory() = default;

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID queried, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  // All four ids get the same IPluginFactory3 pointer, which also serves for its base interfaces.
  // The reference taken here belongs to the caller.
  if (FUnknownPrivate::iidEqual(queried, FUnknown::iid) || FUnknownPrivate::iidEqual(queried, IPluginFactory::iid) ||
      FUnknownPrivate::iidEqual(queried, IPluginFactory2::iid) ||
      FUnknownPrivate::iidEqual(queried, IPluginFactory3::iid))
  {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  // Clearing obj on refusal means the caller never holds a stale pointer.
  return kNoInterface;
}

// fetch_add returns the count before the increment, so one is added to report the new count.
uint32 PLUGIN_API CPluginFactory::addRef() { return static_cast<uint32>(refCount.fetch_add(1) + 1); }

uint32 PLUGIN_API CPluginFactory::release()
{
  // fetch_sub gives the count before the decrement. From 1 it returns 1, left is 0 and the object
  // deletes itself. After delete no member may be read, which is why a literal 0 is returned.
  const int32 left = refCount.fetch_sub(1) - 1;
  if (left == 0)
  {
    delete this;
    return 0;
  }
  return static_cast<uint32>(left);
}

bool CPluginFactory::registerClass(const PClassInfo* info, CreateFunc createFunc, void* context)
{
  if (!info || !createFunc)
    return false;
  // A PClassInfo has only cid, cardinality, category and name. These are copied into a PClassInfo2
  // before the shared overload takes it.
  PClassInfo2 info2;
  memcpy(info2.cid, info->cid, sizeof(TUID));
  info2.cardinality = info->cardinality;
  memcpy(info2.category, info->category, sizeof(info2.category));
  memcpy(info2.name, info->name, sizeof(info2.name));
  return registerClass(&info2, createFunc, context);
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunc createFunc, void* context)
{
  if (!info || !createFunc)
    return false;
  // The entry stores the record twice, info8 as given and info16 widened from it. So getClassInfo2
  // and getClassInfoUnicode answer without converting on each call.
  ClassEntry entry;
  entry.info8 = *info;
  PClassInfoW& w = entry.info16;
  memcpy(w.cid, info->cid, sizeof(TUID));
  w.cardinality = info->cardinality;
  memcpy(w.category, info->category, sizeof(w.category));
  Widen(w.name, info->name);
  w.classFlags = info->classFlags;
  memcpy(w.subCategories, info->subCategories, sizeof(w.subCategories));
  Widen(w.vendor, info->vendor);
  Widen(w.version, info->version);
  Widen(w.sdkVersion, info->sdkVersion);
  entry.createFunc = createFunc;
  entry.context = context;
  classes.push_back(entry);
  return true;
}

bool CPluginFactory::registerClass(const PClassInfoW* info, CreateFunc createFunc, void* context)
{
  if (!info || !createFunc)
    return false;
  PClassInfo2 info2;
  memcpy(info2.cid, info->cid, sizeof(TUID));
  info2.cardinality = info->cardinality;
  memcpy(info2.category, info->category, sizeof(info2.category));
  Narrow(info2.name, info->name);
  info2.classFlags = info->classFlags;
  memcpy(info2.subCategories, info->subCategories, sizeof(info2.subCategories));
  Narrow(info2.vendor, info->vendor);
  Narrow(info2.version, info->version);
  Narrow(info2.sdkVersion, info->sdkVersion);
  if (!registerClass(&info2, createFunc, context))
    return false;
  // classes.back() is the entry just appended, because the PClassInfo2 overload returns true only
  // after its push_back.
  classes.back().info16 = *info; // keep the wide texts exactly as given
  return true;
}

const CPluginFactory::ClassEntry* CPluginFactory::findClass(const TUID cid) const
{
  // A linear search where the first match wins. A class id registered twice keeps answering with
  // its first entry here, though countClasses and the index-based calls still list both entries.
  for (const ClassEntry& entry : classes)
    if (memcmp(entry.info8.cid, cid, sizeof(TUID)) == 0)
      return &entry;
  return nullptr;
}

bool CPluginFactory::isClassRegistered(const FUID& cid) const
{
  TUID raw;
  // The FUID is turned into its raw 16 bytes, so the same byte comparison applies as in
  // createInstance.
  cid.toTUID(raw);
  return findClass(raw) != nullptr;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!info)
      return kInvalidArgument;
    *info = factoryInfo;
    return kResultOk;
  });
}

int32 PLUGIN_API CPluginFactory::countClasses() { return static_cast<int32>(classes.size()); }

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // Valid indices run from 0 to countClasses() - 1. Any other index, or a null record, gives
    // kInvalidArgument.
    if (!info || index < 0 || index >= countClasses())
      return kInvalidArgument;
    const PClassInfo2& src = classes[static_cast<size_t>(index)].info8;
    *info = PClassInfo();
    memcpy(info->cid, src.cid, sizeof(TUID));
    info->cardinality = src.cardinality;
    memcpy(info->category, src.category, sizeof(info->category));
    memcpy(info->name, src.name, sizeof(info->name));
    return kResultOk;
  });
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!info || index < 0 || index >= countClasses())
      return kInvalidArgument;
    *info = classes[static_cast<size_t>(index)].info8;
    return kResultOk;
  });
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!info || index < 0 || index >= countClasses())
      return kInvalidArgument;
    *info = classes[static_cast<size_t>(index)].info16;
    return kResultOk;
  });
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString queried, void** obj)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!obj)
      return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !queried)
      return kInvalidArgument;
    // The FIDString is read as the 16 raw bytes of a class id and compared against each registered
    // entry.
    const ClassEntry* entry = findClass(cid);
    if (!entry)
      return kNoInterface;
    FUnknown* instance = entry->createFunc(entry->context);
    // A null result from the creation function is reported as kOutOfMemory.
    if (!instance)
      return kOutOfMemory;
    // The host gets the interface it asked for, with its own reference; the creation reference
    // goes, so an instance without that interface is destroyed here.
    const tresult result = instance->queryInterface(queried, obj);
    // Worked through: the new instance holds 1 reference. A successful queryInterface raises it to
    // 2 and this release brings it back to 1, owned by the caller. A failed one leaves it at 1,
    // and this release brings it to 0.
    instance->release();
    if (result != kResultOk)
    {
      *obj = nullptr;
      return kNoInterface;
    }
    return kResultOk;
  });
}

// The host context is ignored, so the factory works the same whether or not a host gives one.
tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/) { return kNotImplemented; }

} // namespace Steinberg
