// Preset program (fxp) and bank (fxb) files: a big-endian header named by
// four-character codes, then either one normalised float per parameter or an
// opaque block holding the plug-in's state.

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "plugkit/IPluginBase.h"
#include "plugkit/PresetFilesIO.h"
#include "plugkit/StateRollback.h"

namespace plugkit {

namespace {

// A four-character code as an int32, first character in the high byte, so
// that big-endian writing puts the characters in reading order.
constexpr int32_t FxCode(const char (&code)[5])
{
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

constexpr int32_t kChunkMagic = FxCode("CcnK");
constexpr int32_t kProgramValuesMagic = FxCode("FxCk");
constexpr int32_t kProgramChunkMagic = FxCode("FPCh");
constexpr int32_t kBankValuesMagic = FxCode("FxBk");
constexpr int32_t kBankChunkMagic = FxCode("FBCh");

constexpr int kProgramHeaderSize = 56; // up to and including the name
constexpr int kProgramChunkStart = 60; // after the chunk size
constexpr int kBankHeaderSize = 156;   // up to and including the reserved bytes
constexpr int kBankChunkStart = 160;
constexpr int kBankReservedSize = 124;

void PutBE32(IStateChunk& out, int32_t value)
{
  const uint32_t u = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
                            static_cast<uint8_t>(u)};
  out.PutBytes(bytes, 4);
}

void PutBEFloat(IStateChunk& out, float value)
{
  uint32_t u;
  std::memcpy(&u, &value, 4);
  PutBE32(out, static_cast<int32_t>(u));
}

int GetBE32(const IStateChunk& in, int32_t& value, int pos)
{
  uint8_t b[4];
  pos = in.GetBytes(b, 4, pos);
  if (pos >= 0)
    value = static_cast<int32_t>((static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                                 (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]));
  return pos;
}

int GetBEFloat(const IStateChunk& in, float& value, int pos)
{
  int32_t i = 0;
  pos = GetBE32(in, i, pos);
  if (pos >= 0)
  {
    const uint32_t u = static_cast<uint32_t>(i);
    std::memcpy(&value, &u, 4);
  }
  return pos;
}

// 28-byte name field: at most 27 characters, NUL-padded.
void PutProgramName(IStateChunk& out, const char* name)
{
  char field[IPluginBase::kProgramNameSize] = {};
  CopyText(field, name);
  out.PutBytes(field, IPluginBase::kProgramNameSize);
}

// Reads the 28-byte name field; the name stops at a NUL or the field's end.
int GetProgramName(const IStateChunk& in, char (&name)[IPluginBase::kProgramNameSize + 1], int pos)
{
  std::memset(name, 0, sizeof(name));
  return in.GetBytes(name, IPluginBase::kProgramNameSize, pos);
}

// The seven big-endian int32 fields that open both a program and a bank.
struct FxHeader
{
  int32_t magic = 0;
  int32_t byteSize = 0; // the chunk form's size; 0 in the values form
  int32_t fxMagic = 0;  // which form
  int32_t formatVersion = 0;
  int32_t id = 0;
  int32_t pluginVersion = 0;
  int32_t count = 0; // parameters in a program, programs in a bank
};

void PutFxHeader(IStateChunk& out, const FxHeader& header)
{
  PutBE32(out, header.magic);
  PutBE32(out, header.byteSize);
  PutBE32(out, header.fxMagic);
  PutBE32(out, header.formatVersion);
  PutBE32(out, header.id);
  PutBE32(out, header.pluginVersion);
  PutBE32(out, header.count);
}

int GetFxHeader(const IStateChunk& in, FxHeader& header, int pos)
{
  pos = GetBE32(in, header.magic, pos);
  pos = GetBE32(in, header.byteSize, pos);
  pos = GetBE32(in, header.fxMagic, pos);
  pos = GetBE32(in, header.formatVersion, pos);
  pos = GetBE32(in, header.id, pos);
  pos = GetBE32(in, header.pluginVersion, pos);
  return GetBE32(in, header.count, pos);
}

// The program header: the seven fields, then the name.
void PutProgramHeader(IStateChunk& out, int32_t fxMagic, int32_t byteSize, int32_t uniqueId, int32_t version,
                      int nParams, const char* name)
{
  PutFxHeader(out, {kChunkMagic, byteSize, fxMagic, 1, uniqueId, version, nParams});
  PutProgramName(out, name);
}

int GetProgramHeader(const IStateChunk& in, FxHeader& header, char (&name)[IPluginBase::kProgramNameSize + 1], int pos)
{
  return GetProgramName(in, name, GetFxHeader(in, header, pos));
}

// The bank header: the seven fields, the current program and the reserved bytes.
void PutBankHeader(IStateChunk& out, int32_t fxMagic, int32_t byteSize, int32_t uniqueId, int32_t version,
                   int nPrograms, int32_t currentProgram)
{
  PutFxHeader(out, {kChunkMagic, byteSize, fxMagic, 2, uniqueId, version, nPrograms});
  PutBE32(out, currentProgram);
  const uint8_t reserved[kBankReservedSize] = {};
  out.PutBytes(reserved, kBankReservedSize);
}

// Position of the state in a chunk-form file whose chunk size field is at
// pos: after the size, and after the marker and framework version when the
// block starts with the marker. -1 when the size cannot be read.
int GetChunkFormStatePos(const IStateChunk& in, int pos)
{
  int32_t chunkSize = 0;
  pos = GetBE32(in, chunkSize, pos);
  if (pos < 0)
    return -1;
  int32_t marker = 0;
  if (in.Get(&marker, pos) >= 0 && marker == kFrameworkChunkMarker)
    return pos + 8;
  return pos;
}

bool PutFrameworkBlockHeader(IStateChunk& block)
{
  block.Put(&kFrameworkChunkMarker);
  block.Put(&kFrameworkChunkVersion);
  return block.Size() == 8;
}

float NormalizedForFile(const IParam& param, double value)
{
  double n = param.ToNormalized(value);
  if (!std::isfinite(n))
    n = 0.0;
  return static_cast<float>(n < 0.0 ? 0.0 : (n > 1.0 ? 1.0 : n));
}

} // namespace

const char* IPluginBase::CurrentPresetNameOrEmpty() const
{
  const PresetSlot* slot = mPresets.Get(mCurrentPresetIdx);
  return slot ? slot->mName : "";
}

void IPluginBase::ApplyNormalizedValues(const float* values, int count)
{
  for (int i = 0; i < count && i < NParams(); ++i)
  {
    IParam* param = GetParam(i);
    param->Set(param->FromNormalized(static_cast<double>(values[i])));
  }
}

// --- Programs ----------------------------------------------------------------

bool IPluginBase::MakeFxpProgram(IStateChunk& file) const
{
  file.Clear();
  const int nParams = NParams();
  const int32_t version = GetPluginVersion(true);

  if (DoesStateChunks())
  {
    IStateChunk block;
    if (!PutFrameworkBlockHeader(block) || !SerializeState(block))
      return false;
    const int chunkSize = block.Size();
    PutProgramHeader(file, kProgramChunkMagic, chunkSize + kProgramChunkStart, mUniqueID, version, nParams,
                     CurrentPresetNameOrEmpty());
    PutBE32(file, chunkSize);
    file.AppendChunk(block);
    return file.Size() == kProgramChunkStart + chunkSize;
  }

  PutProgramHeader(file, kProgramValuesMagic, 0, mUniqueID, version, nParams, CurrentPresetNameOrEmpty());
  for (int i = 0; i < nParams; ++i)
  {
    const IParam* param = GetParam(i);
    PutBEFloat(file, NormalizedForFile(*param, param->Value()));
  }
  return file.Size() == kProgramHeaderSize + 4 * nParams;
}

bool IPluginBase::SaveFxpProgram(const char* path) const
{
  if (!path || !*path)
    return false;
  IStateChunk file;
  if (!MakeFxpProgram(file))
    return false;
  return WriteChunkToFile(path, file);
}

bool IPluginBase::LoadFxpProgramFromChunk(const IStateChunk& file)
{
  if (file.Size() < kProgramHeaderSize)
    return false;

  FxHeader header;
  char name[kProgramNameSize + 1];
  int pos = GetProgramHeader(file, header, name, 0);
  if (pos < 0 || header.magic != kChunkMagic || header.formatVersion != 1 || header.id != mUniqueID)
    return false;

  if (DoesStateChunks() && header.fxMagic == kProgramChunkMagic)
  {
    pos = GetChunkFormStatePos(file, pos);
    if (pos < 0 || UnserializeStateOrRestore(file, pos) < 0)
      return false;
  }
  else if (header.fxMagic == kProgramValuesMagic)
  {
    // Only the values the file holds are applied; all are checked first.
    const int available = (file.Size() - kProgramHeaderSize) / 4;
    const int count = available < NParams() ? available : NParams();
    std::unique_ptr<float[]> values(new float[static_cast<size_t>(count > 0 ? count : 1)]);
    for (int i = 0; i < count; ++i)
    {
      pos = GetBEFloat(file, values[i], pos);
      if (pos < 0 || !std::isfinite(values[i]))
        return false;
    }
    ApplyNormalizedValues(values.get(), count);
  }
  else
    return false;

  // The file's values are in effect. A state that cannot be serialized leaves
  // the current slot as it was (an empty one stays empty), and reloading that
  // slot would undo the file.
  const bool stored = ModifyCurrentPreset(name);
  // The current slot now holds a state; an empty one would otherwise be
  // renamed as a user preset by LoadPreset and lose the file's name.
  PresetSlot* slot = mPresets.Get(mCurrentPresetIdx);
  if (stored && slot)
    slot->mInitialised = true;
  if (!stored || !LoadPreset(mCurrentPresetIdx))
  {
    // No current preset to reload from: tell the listeners directly.
    OnAllParamsChanged(kPreset);
    OnStateRestored();
  }
  NotifyHostPresetsChanged();
  return true;
}

bool IPluginBase::LoadFxpProgram(const char* path)
{
  IStateChunk file;
  if (!ReadFileToChunk(path, file))
    return false;
  return LoadFxpProgramFromChunk(file);
}

// --- Banks -------------------------------------------------------------------

bool IPluginBase::MakeFxbBank(IStateChunk& file) const
{
  file.Clear();
  const int nParams = NParams();
  const int nPresets = NPresets();
  const int32_t version = GetPluginVersion(true);

  if (DoesStateChunks())
  {
    IStateChunk block;
    if (!PutFrameworkBlockHeader(block) || !SerializePresets(block))
      return false;
    const int chunkSize = block.Size();
    PutBankHeader(file, kBankChunkMagic, chunkSize + kBankChunkStart, mUniqueID, version, nPresets, mCurrentPresetIdx);
    PutBE32(file, chunkSize);
    file.AppendChunk(block);
    return file.Size() == kBankChunkStart + chunkSize;
  }

  PutBankHeader(file, kBankValuesMagic, 0, mUniqueID, version, nPresets, mCurrentPresetIdx);
  for (int p = 0; p < nPresets; ++p)
  {
    const PresetSlot* slot = mPresets.Get(p);
    PutProgramHeader(file, kProgramValuesMagic, 0, mUniqueID, version, nParams, slot->mName);
    // The preset's state read as one double per parameter; 0 once it runs out.
    int pos = 0;
    for (int i = 0; i < nParams; ++i)
    {
      double v = 0.0;
      if (pos >= 0)
        pos = slot->mChunk.Get(&v, pos);
      if (pos < 0 || !std::isfinite(v))
        v = 0.0;
      PutBEFloat(file, NormalizedForFile(*GetParam(i), v));
    }
  }
  return file.Size() == kBankHeaderSize + nPresets * (kProgramHeaderSize + 4 * nParams);
}

bool IPluginBase::SaveFxbBank(const char* path) const
{
  if (!path || !*path)
    return false;
  IStateChunk file;
  if (!MakeFxbBank(file))
    return false;
  return WriteChunkToFile(path, file);
}

bool IPluginBase::LoadFxbBankFromChunk(const IStateChunk& file)
{
  if (file.Size() < kBankHeaderSize)
    return false;

  FxHeader header;
  int32_t currentProgram = 0;
  int pos = GetBE32(file, currentProgram, GetFxHeader(file, header, 0));
  if (pos < 0 || header.magic != kChunkMagic || header.id != mUniqueID)
    return false;
  pos = kBankHeaderSize;

  if (DoesStateChunks() && header.fxMagic == kBankChunkMagic)
  {
    pos = GetChunkFormStatePos(file, pos);
    if (pos < 0 || UnserializePresets(file, pos) < 0)
      return false;
    NotifyHostPresetsChanged();
    return true;
  }

  const int numPrograms = header.count;
  if (header.fxMagic != kBankValuesMagic || numPrograms < 0)
    return false;

  // Programs beyond the plug-in's presets are ignored. Every program is read
  // and checked before the first one is applied.
  const int nParams = NParams();
  const int nPrograms = numPrograms < NPresets() ? numPrograms : NPresets();
  using Name = char[kProgramNameSize + 1];
  std::unique_ptr<Name[]> names(new Name[static_cast<size_t>(nPrograms > 0 ? nPrograms : 1)]);
  const size_t nValues = static_cast<size_t>(nPrograms) * static_cast<size_t>(nParams);
  std::unique_ptr<float[]> values(new float[nValues > 0 ? nValues : 1]);

  for (int p = 0; p < nPrograms; ++p)
  {
    FxHeader program;
    pos = GetProgramHeader(file, program, names[p], pos);
    if (pos < 0 || program.magic != kChunkMagic || program.fxMagic != kProgramValuesMagic ||
        program.formatVersion != 1 || program.count != nParams)
      return false;
    float* programValues = values.get() + static_cast<size_t>(p) * static_cast<size_t>(nParams);
    for (int i = 0; i < nParams; ++i)
    {
      pos = GetBEFloat(file, programValues[i], pos);
      if (pos < 0 || !std::isfinite(programValues[i]))
        return false;
    }
  }

  // Each program's values go over preset p's own state (its non-parameter
  // part, when the product has any) and the result is stored aside. The
  // presets change only once every program is stored: one that cannot be
  // fails the bank with the values and presets as they were.
  StateRollback before(*this);
  std::unique_ptr<IStateChunk[]> states(new IStateChunk[static_cast<size_t>(nPrograms > 0 ? nPrograms : 1)]);
  for (int p = 0; p < nPrograms; ++p)
  {
    const PresetSlot* slot = mPresets.Get(p);
    if (slot->mInitialised)
      UnserializeStateOrRestore(slot->mChunk, 0);
    ApplyNormalizedValues(values.get() + static_cast<size_t>(p) * static_cast<size_t>(nParams), nParams);
    if (!SerializeState(states[p]))
    {
      before.Restore();
      return false;
    }
  }
  for (int p = 0; p < nPrograms; ++p)
  {
    PresetSlot* slot = mPresets.Get(p);
    slot->mChunk = std::move(states[p]);
    slot->SetName(names[p]);
    slot->mInitialised = true;
  }

  if (!LoadPreset(currentProgram) && nPrograms > 0)
  {
    // The bank's current program is not a preset here: keep showing the
    // values of the last program applied, which becomes the current one.
    mCurrentPresetIdx = nPrograms - 1;
    OnAllParamsChanged(kPreset);
    OnStateRestored();
  }
  NotifyHostPresetsChanged();
  return true;
}

bool IPluginBase::LoadFxbBank(const char* path)
{
  IStateChunk file;
  if (!ReadFileToChunk(path, file))
    return false;
  return LoadFxbBankFromChunk(file);
}

} // namespace plugkit
