#include "plugkit/IPluginBase.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "plugkit/Base64.h"
#include "plugkit/StateRollback.h"
#include "plugkit/Trace.h"

namespace plugkit {

namespace {

uint32_t InitialRandomSeed(const void* object)
{
  // Each instance and each session gets its own sequence; tests seed it.
  const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto addr = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
  return static_cast<uint32_t>(ticks ^ (ticks >> 32) ^ addr ^ (addr >> 32));
}

bool IsIntegerType(EParamType type) { return type == kTypeBool || type == kTypeInt || type == kTypeEnum; }

} // namespace

IPluginBase::IPluginBase(int nParams, int nPresets) : IGuiEditorDelegate(nParams), mRandomState(InitialRandomSeed(this))
{
  for (int i = 0; i < nPresets; ++i)
  {
    auto* slot = new PresetSlot();
    mPresets.Add(slot);
    if (mPresets.Get(i) != slot)
    {
      delete slot;
      break;
    }
  }
}

IPluginBase::~IPluginBase() { mPresets.Empty(true); }

// --- Virtual defaults --------------------------------------------------------

bool IPluginBase::SerializeState(IStateChunk& chunk) const
{
  Trace("plugkit::IPluginBase::SerializeState", __LINE__, "");
  return SerializeParams(chunk);
}

int IPluginBase::UnserializeState(const IStateChunk& chunk, int startPos)
{
  Trace("plugkit::IPluginBase::UnserializeState", __LINE__, "");
  return UnserializeParams(chunk, startPos);
}

bool IPluginBase::SerializeAuxState(IStateChunk& chunk) const
{
  (void)chunk;
  return true;
}

int IPluginBase::UnserializeAuxState(const IStateChunk& chunk, int startPos)
{
  (void)chunk;
  return startPos;
}

// --- Identity ----------------------------------------------------------------

int IPluginBase::VersionValue(int packed, bool decimal)
{
  if (!decimal)
    return packed;
  const int major = static_cast<int>((static_cast<uint32_t>(packed) >> 16) & 0xFFFFu);
  const int minor = (packed >> 8) & 0xFF;
  const int patch = packed & 0xFF;
  return major * 10000 + minor * 100 + patch;
}

void IPluginBase::VersionText(int packed, StringBuf& out)
{
  const int major = static_cast<int>((static_cast<uint32_t>(packed) >> 16) & 0xFFFFu);
  const int minor = (packed >> 8) & 0xFF;
  const int patch = packed & 0xFF;
  out.SetFormatted(32, "v%d.%d.%d", major, minor, patch);
}

const char* IPluginBase::ApiName(int api)
{
  static const char* const kNames[] = {"VST2", "VST3", "AU", "AUv3", "AAX", "APP", "WAM", "WEB"};
  if (api < 0 || api >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0])))
    return "";
  return kNames[api];
}

void IPluginBase::GetBuildInfoText(StringBuf& out, const char* date, const char* time) const
{
  StringBuf version;
  GetPluginVersionText(version);
  out.SetFormatted(256, "%s %s (%s), built on %s at %.5s ", version.Get(), GetApiName(), GetArchName(),
                   date ? date : "", time ? time : "");
}

// --- Presets -----------------------------------------------------------------

const char* IPluginBase::GetPresetName(int idx) const
{
  const PresetSlot* slot = mPresets.Get(idx);
  return slot ? slot->mName : "";
}

int IPluginBase::FindFreePresetSlot() const
{
  const int n = NPresets();
  for (int i = 0; i < n; ++i)
  {
    const PresetSlot* slot = mPresets.Get(i);
    if (slot && !slot->mInitialised)
      return i;
  }
  return -1;
}

double IPluginBase::PresetValueForParam(int paramIdx, double value) const
{
  const IParam* param = GetParam(paramIdx);
  // Whole-number parameters take whole numbers, as if passed as an int.
  if (param && IsIntegerType(param->Type()))
    return std::trunc(value);
  return value;
}

bool IPluginBase::MakePresetFromValues(const char* name, const double* values, int count)
{
  const int n = NParams();
  if (count != n || (n > 0 && !values))
  {
    Trace("plugkit::IPluginBase::MakePreset", __LINE__, "%d values for %d parameters", count, n);
    return false;
  }
  if (FindFreePresetSlot() < 0)
    return false;

  IStateChunk state;
  for (int i = 0; i < n; ++i)
  {
    const double v = PresetValueForParam(i, values[i]);
    state.Put(&v);
  }
  if (state.Size() != 8 * n)
    return false;
  return MakePresetFromChunk(name, state);
}

bool IPluginBase::MakePresetFromNamedValues(const char* name, int nNamed, const NamedParamValue* pairs, int nPairs)
{
  const int n = NParams();
  if (nNamed != nPairs || nPairs < 0 || (nPairs > 0 && !pairs))
  {
    Trace("plugkit::IPluginBase::MakePresetFromNamedParams", __LINE__, "%d named, %d pairs", nNamed, nPairs);
    return false;
  }
  for (int k = 0; k < nPairs; ++k)
    if (pairs[k].index < 0 || pairs[k].index >= n)
      return false;

  if (FindFreePresetSlot() < 0)
    return false;

  // Unnamed parameters keep their current values. A flag per parameter (not
  // a marker value) tells which were named, so any value can be named.
  std::unique_ptr<double[]> values(new double[static_cast<size_t>(n > 0 ? n : 1)]);
  for (int i = 0; i < n; ++i)
    values[i] = GetParam(i)->Value();
  for (int k = 0; k < nPairs; ++k)
    values[pairs[k].index] = PresetValueForParam(pairs[k].index, pairs[k].value);

  IStateChunk state;
  for (int i = 0; i < n; ++i)
    state.Put(&values[i]);
  if (state.Size() != 8 * n)
    return false;
  return MakePresetFromChunk(name, state);
}

bool IPluginBase::MakePresetFromBlob(const char* name, const char* base64, int size)
{
  if (size < 0 || !base64)
    return false;
  IStateChunk state;
  if (state.Resize(size) != size)
    return false;
  if (size > 0)
    DecodeBase64(base64, state.GetData(), size);
  return MakePresetFromChunk(name, state);
}

bool IPluginBase::MakePresetFromChunk(const char* name, const IStateChunk& chunk)
{
  const int idx = FindFreePresetSlot();
  if (idx < 0)
    return false;
  PresetSlot* slot = mPresets.Get(idx);
  IStateChunk copy;
  if (copy.AppendChunk(chunk) != chunk.Size())
    return false;
  slot->mInitialised = true;
  slot->SetName(name);
  slot->mChunk.Clear();
  slot->mChunk.AppendChunk(copy);
  return true;
}

void IPluginBase::FillEmptyPresets(const char* name, int count)
{
  for (int k = 0; k < count; ++k)
  {
    const int idx = FindFreePresetSlot();
    if (idx < 0)
      return;
    // A slot that cannot take the state stays empty.
    if (!StoreStateInPreset(idx, nullptr))
      return;
    PresetSlot* slot = mPresets.Get(idx);
    slot->mInitialised = true;
    slot->SetName(name ? name : "Empty");
  }
}

void IPluginBase::FillAllEmptyPresets() { FillEmptyPresets("Empty", NPresets()); }

void IPluginBase::RemoveUnusedPresets()
{
  for (int i = NPresets() - 1; i >= 0; --i)
  {
    PresetSlot* slot = mPresets.Get(i);
    if (slot && !slot->mInitialised)
      mPresets.Delete(i, true);
  }
}

bool IPluginBase::LoadPreset(int idx)
{
  PresetSlot* slot = mPresets.Get(idx);
  if (!slot)
    return false;

  bool ok;
  if (slot->mInitialised)
  {
    ok = UnserializeStateOrRestore(slot->mChunk, 0) > 0;
  }
  else
  {
    // An empty slot becomes a user preset holding the current state; one that
    // cannot take the state stays empty.
    int nUser = 0;
    for (int i = 0; i < NPresets(); ++i)
      if (std::strstr(GetPresetName(i), "user preset"))
        ++nUser;
    char name[PresetSlot::kNameSize];
    FormatText(name, sizeof(name), "%s %d", "user preset", nUser + 1);
    ok = StoreStateInPreset(idx, name);
    if (ok)
      slot->mInitialised = true;
  }

  if (ok)
  {
    mCurrentPresetIdx = idx;
    OnPresetListChanged();
    OnStateRestored();
  }
  return ok;
}

bool IPluginBase::LoadPresetByName(const char* name)
{
  if (!name || !*name)
    return false;
  for (int i = 0; i < NPresets(); ++i)
    if (std::strcmp(GetPresetName(i), name) == 0)
      return LoadPreset(i);
  return false;
}

bool IPluginBase::StoreStateInPreset(int idx, const char* name)
{
  PresetSlot* slot = mPresets.Get(idx);
  if (!slot)
    return false;
  // Serialized aside: a state that fails part way must not replace the slot's.
  // A bank holding the cut state would read the next slot's bytes as its rest.
  IStateChunk state;
  if (!SerializeState(state))
    return false;
  slot->mChunk = std::move(state);
  if (name && *name)
    slot->SetName(name);
  return true;
}

bool IPluginBase::ModifyCurrentPreset(const char* name)
{
  // Without a current slot nothing is stored, and nothing is left broken.
  return !mPresets.Get(mCurrentPresetIdx) || StoreStateInPreset(mCurrentPresetIdx, name);
}

// --- State -------------------------------------------------------------------

bool IPluginBase::SerializeParams(IStateChunk& chunk) const
{
  Trace("plugkit::IPluginBase::SerializeParams", __LINE__, "");
  const int n = NParams();
  const int start = chunk.Size();
  for (int i = 0; i < n; ++i)
  {
    const double v = GetParam(i)->Value();
    if (chunk.Put(&v) != start + 8 * (i + 1))
      return false;
  }
  return true;
}

int IPluginBase::UnserializeParams(const IStateChunk& chunk, int pos)
{
  Trace("plugkit::IPluginBase::UnserializeParams", __LINE__, "");
  const int n = NParams();
  // The whole block must be there, and hold numbers, before anything changes.
  if (!chunk.Has(pos, 8LL * n))
    return -1;
  for (int i = 0; i < n; ++i)
  {
    double v = 0.0;
    chunk.Get(&v, pos + 8 * i);
    if (!std::isfinite(v))
      return -1;
  }
  for (int i = 0; i < n; ++i)
  {
    double v = 0.0;
    chunk.Get(&v, pos + 8 * i);
    GetParam(i)->Set(v);
  }
  OnAllParamsChanged(kPreset);
  return pos + 8 * n;
}

bool IPluginBase::SerializePresets(IStateChunk& chunk) const
{
  Trace("plugkit::IPluginBase::SerializePresets", __LINE__, "");
  for (int i = 0; i < NPresets(); ++i)
  {
    const PresetSlot* slot = mPresets.Get(i);
    int before = chunk.Size();
    if (chunk.PutStr(slot->mName) <= before)
      return false;
    const uint8_t flag = slot->mInitialised ? 1 : 0;
    before = chunk.Size();
    if (chunk.Put(&flag) != before + 1)
      return false;
    if (slot->mInitialised)
    {
      before = chunk.Size();
      if (chunk.AppendChunk(slot->mChunk) != before + slot->mChunk.Size())
        return false;
    }
  }
  return true;
}

int IPluginBase::UnserializeStateOrRestore(const IStateChunk& chunk, int pos)
{
  StateRollback before(*this);
  const int end = UnserializeState(chunk, pos);
  if (end < 0)
    before.Restore();
  return end;
}

int IPluginBase::UnserializePresets(const IStateChunk& chunk, int pos)
{
  Trace("plugkit::IPluginBase::UnserializePresets", __LINE__, "");
  if (pos < 0)
    return -1;
  const int n = NPresets();

  // Each slot's state has no length of its own: only UnserializeState knows
  // where it ends, so it is applied as it is read. The slots are filled into
  // new objects and the plug-in's state is kept first, so a failure half
  // way through leaves everything as it was.
  StateRollback before(*this);
  std::unique_ptr<PresetSlot[]> loaded(new PresetSlot[static_cast<size_t>(n > 0 ? n : 1)]);
  bool applied = false;

  for (int i = 0; i < n && pos >= 0; ++i)
  {
    StringBuf name;
    pos = chunk.GetStr(name, pos);
    uint8_t flag = 0;
    pos = chunk.Get(&flag, pos);
    if (pos < 0)
      break;
    PresetSlot& slot = loaded[i];
    slot.SetName(name.Get());
    slot.mInitialised = flag != 0;
    if (slot.mInitialised)
    {
      applied = true;
      const int end = UnserializeState(chunk, pos);
      if (end <= 0)
      {
        pos = -1;
        break;
      }
      // Stored in this plug-in's own form of the values just applied; a slot
      // that cannot be stored fails the bank as a cut one does.
      pos = SerializeState(slot.mChunk) ? end : -1;
    }
  }

  if (pos < 0)
  {
    if (applied)
      before.Restore();
    return -1;
  }

  for (int i = 0; i < n; ++i)
  {
    PresetSlot* slot = mPresets.Get(i);
    slot->SetName(loaded[i].mName);
    slot->mInitialised = loaded[i].mInitialised;
    // A slot the bank marks empty keeps no state behind (a values-form bank
    // would otherwise write the stale values of the slot's earlier preset).
    slot->mChunk.Clear();
    if (slot->mInitialised)
      slot->mChunk.AppendChunk(loaded[i].mChunk);
  }
  LoadPreset(mCurrentPresetIdx);
  return pos;
}

} // namespace plugkit
