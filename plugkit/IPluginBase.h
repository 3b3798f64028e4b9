#pragma once

// The layer of every plug-in object that knows what the plug-in is (names, ids,
// versions, host, plug-in format), holds its presets, turns its state into
// bytes and back, and reads and writes preset program and bank files.
//
// Restores are all-or-nothing: a chunk or file that is short or corrupt gives
// a failure result and leaves every parameter and preset as it was.

#include <cstdint>
#include <functional>
#include <type_traits>

#include "plugkit/IGuiEditorDelegate.h"
#include "plugkit/IParam.h"
#include "plugkit/IStateChunk.h"
#include "plugkit/PresetSlot.h"
#include "plugkit/PtrArray.h"
#include "plugkit/StringBuf.h"

namespace plugkit {

// The plug-in format a build is made for.
enum EPluginApi : int32_t
{
  kAPIVST2 = 0,
  kAPIVST3 = 1,
  kAPIAU = 2,
  kAPIAUv3 = 3,
  kAPIAAX = 4,
  kAPIAPP = 5,
  kAPIWAM = 6,
  kAPIWEB = 7
};

// Leading words of the block inside chunk-form preset files (and of the VST2
// chunk): a marker and the framework's state version, both little-endian.
constexpr int32_t kFrameworkChunkMarker = 0x70666674;
constexpr int32_t kFrameworkChunkVersion = 0x00010000;

class IPluginBase : public IGuiEditorDelegate
{
public:
  static constexpr int kMaxNameLength = 128;  // plug-in, product and maker names
  static constexpr int kProgramNameSize = 28; // name field of a preset file program

  IPluginBase(int nParams, int nPresets);
  ~IPluginBase() override;
  IPluginBase(const IPluginBase&) = delete;
  IPluginBase& operator=(const IPluginBase&) = delete;

  // --- Virtual operations added to those of the editor delegate, in order.

  // Format wrappers tell the host that parameter descriptions changed.
  virtual void NotifyHostParamInfoChanged() {}
  // The plug-in's state; the framework's default is SerializeParams.
  virtual bool SerializeState(IStateChunk& chunk) const;
  // Reads what SerializeState wrote; returns the position after it or -1.
  // An override should leave everything as it was when it fails; callers in
  // this class roll back (see StateRollback) in case it does not.
  virtual int UnserializeState(const IStateChunk& chunk, int startPos);
  virtual bool SerializeAuxState(IStateChunk& chunk) const;
  virtual int UnserializeAuxState(const IStateChunk& chunk, int startPos);
  // Compares a state as UnserializeState would read it with the current values, changing
  // nothing: 1 when every parameter it holds matches (each cut to float, within 1e-5),
  // 0 when one differs, -1 when it is not a complete state this plug-in reads. The
  // framework's default reads no state this way (-1).
  virtual int CompareState(const IStateChunk& chunk, int startPos) const
  {
    (void)chunk;
    (void)startPos;
    return -1;
  }
  // Format wrappers tell the host to refresh its preset display.
  virtual void NotifyHostPresetsChanged() {}
  // Hook for the product and the wrappers.
  virtual void OnPresetListChanged() {}

  // --- Identity

  const char* GetPluginName() const { return mPluginName.Get(); }
  const char* GetProductName() const { return mProductName.Get(); }
  const char* GetMfrName() const { return mMfrName.Get(); }
  const char* GetBundleID() const { return mBundleID.Get(); }
  int GetUniqueID() const { return mUniqueID; }
  int GetMfrID() const { return mMfrID; }
  // Packed (major << 16 | minor << 8 | patch), or major * 10000 + minor * 100
  // + patch with decimal set.
  int GetPluginVersion(bool decimal) const { return VersionValue(mVersion, decimal); }
  int GetHostVersion(bool decimal) const { return VersionValue(mHostVersion, decimal); }
  // "v%d.%d.%d"
  void GetPluginVersionText(StringBuf& out) const { VersionText(mVersion, out); }
  void GetHostVersionText(StringBuf& out) const { VersionText(mHostVersion, out); }
  int GetHost() const { return mHost; }
  EPluginApi GetAPI() const { return static_cast<EPluginApi>(mAPI); }
  // "VST2", "VST3", "AU", "AUv3", "AAX", "APP", "WAM", "WEB"; "" otherwise.
  const char* GetApiName() const { return ApiName(mAPI); }
  const char* GetArchName() const { return "x86-64"; }
  bool DoesStateChunks() const { return mStateChunks; }
  bool HasUI() const { return mHasUI; }
  bool GetHostResizeEnabled() const { return mHostResize; }

  static int VersionValue(int packed, bool decimal);
  static void VersionText(int packed, StringBuf& out);
  static const char* ApiName(int api);

  // "%s %s (%s), built on %s at %.5s " of the version text, API name,
  // architecture, date text and the first five characters of the time text.
  void GetBuildInfoText(StringBuf& out, const char* date, const char* time) const;

  // --- Presets

  int NPresets() const { return mPresets.GetSize(); }
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  // "" for an index out of range.
  const char* GetPresetName(int idx) const;
  // Null for an index out of range.
  const PresetSlot* GetPreset(int idx) const { return mPresets.Get(idx); }

  // Fills the first free slot with the name and one value per parameter, in
  // index order: MakePreset("Clean", 0.5, 3, true). Values of bool, int and
  // enum parameters are truncated to whole numbers; all are stored as
  // doubles without constraining. Does nothing and returns false when the
  // number of values is not the parameter count or no slot is free.
  template <typename... Values>
  bool MakePreset(const char* name, Values... values)
  {
    static_assert((IsPresetValue<Values>() && ...), "preset values must be numbers, bools or enumerators");
    const double list[] = {0.0, ToPresetValue(values)...};
    return MakePresetFromValues(name, list + 1, static_cast<int>(sizeof...(Values)));
  }

  // The array form of MakePreset.
  bool MakePresetFromValues(const char* name, const double* values, int count);

  // Fills the first free slot with nNamed (parameter index, value) pairs; the
  // other parameters keep their current values:
  // MakePresetFromNamedParams("Lead", 2, kGain, 0.7, kMode, 3).
  // Does nothing and returns false when the pairs do not match nNamed, an
  // index is not a parameter index, or no slot is free.
  template <typename... Args>
  bool MakePresetFromNamedParams(const char* name, int nNamed, Args... args)
  {
    static_assert(sizeof...(Args) % 2 == 0, "named values come in (index, value) pairs");
    NamedParamValue pairs[sizeof...(Args) / 2 + 1] = {};
    CollectNamed(pairs, args...);
    return MakePresetFromNamedValues(name, nNamed, pairs, static_cast<int>(sizeof...(Args) / 2));
  }

  struct NamedParamValue
  {
    int index;
    double value;
  };
  bool MakePresetFromNamedValues(const char* name, int nNamed, const NamedParamValue* pairs, int nPairs);

  // Decodes base64 text into a zero-filled state of size bytes.
  bool MakePresetFromBlob(const char* name, const char* base64, int size);
  bool MakePresetFromChunk(const char* name, const IStateChunk& chunk);

  // count times: the first free slot gets the name ("Empty" for null) and the
  // current state.
  void FillEmptyPresets(const char* name, int count);
  void FillAllEmptyPresets();
  // Deletes the uninitialised slots, keeping the order of the others.
  void RemoveUnusedPresets();

  // Restores an initialised slot, or turns an uninitialised one into "user
  // preset N" holding the current state (when that state cannot be serialized
  // the slot stays empty and false comes back). On success the index becomes
  // current, OnPresetListChanged and OnStateRestored run.
  bool LoadPreset(int idx);
  bool LoadPresetByName(const char* name);
  // The current slot takes the current state, and the name when not empty.
  // False when the state cannot be serialized: the slot keeps its state, name
  // and initialised flag as they were. True when there is no current slot.
  bool ModifyCurrentPreset(const char* name = nullptr);

  // --- State

  // One native double per parameter, in index order.
  bool SerializeParams(IStateChunk& chunk) const;
  // Reads one double per parameter from pos. When the data is short or holds
  // a value that is not a finite number, nothing changes and -1 comes back;
  // otherwise every parameter takes its constrained value,
  // OnAllParamsChanged(kPreset) runs and the position after the data returns.
  int UnserializeParams(const IStateChunk& chunk, int pos);

  // Every slot: name (int32 length + bytes), one byte initialised flag, and
  // for an initialised slot its state bytes.
  bool SerializePresets(IStateChunk& chunk) const;
  // Reads what SerializePresets wrote. Each initialised slot's state is read
  // by UnserializeState. On any failure every slot and the plug-in's state are
  // as they were and -1 comes back; otherwise the current preset is loaded
  // and the position after the data returns.
  int UnserializePresets(const IStateChunk& chunk, int pos);

  // --- Preset files (paths are UTF-8). Nothing changes when a load fails.

  bool LoadFxpProgram(const char* path);
  bool SaveFxpProgram(const char* path) const;
  bool LoadFxbBank(const char* path);
  bool SaveFxbBank(const char* path) const;

  // The same from and to memory; the file operations use these.
  bool LoadFxpProgramFromChunk(const IStateChunk& file);
  bool MakeFxpProgram(IStateChunk& file) const;
  bool LoadFxbBankFromChunk(const IStateChunk& file);
  bool MakeFxbBank(IStateChunk& file) const;

  // --- Parameter ranges and groups

  using ParamFunc = std::function<void(int paramIdx, IParam& param)>;

  // Every index from first to last inclusive that names a parameter.
  void ForEachParamInRange(int first, int last, const ParamFunc& func);
  // Every parameter whose group equals group exactly, in index order.
  void ForEachParamInGroup(const char* group, const ParamFunc& func);

  // Parameters first..last get InitDouble with the name nameFmt filled with
  // firstNumber + (i - first), e.g. "Band %i".
  void InitNumberedParams(int first, int last, int firstNumber, const char* nameFmt, double defaultVal, double minVal,
                          double maxVal, double step, const char* label = "", int flags = 0, const char* group = "",
                          const IParam::Shape& shape = IParam::ShapeLinear(), EParamUnit unit = kUnitCustom,
                          IParam::DisplayFunc displayFunc = nullptr);
  // Parameters cloneFirst..cloneLast are copied to destFirst on (InitFromParam
  // with the texts) and their values taken over.
  void CloneParamRange(int cloneFirst, int cloneLast, int destFirst, const char* searchStr = "",
                       const char* replaceStr = "", const char* newGroup = "");

  void CopyParamValues(int srcFirst, int destFirst, int count);
  // The k-th parameter of destGroup takes the k-th value of srcGroup, for as
  // many pairs as both have.
  void CopyParamValues(const char* srcGroup, const char* destGroup);

  void DefaultParamValues();
  void DefaultParamValues(int first, int last);
  void DefaultParamValues(const char* group);

  // Each affected parameter takes FromNormalized(r / 32768) with r a 15-bit
  // number (0..32767) from the plug-in's own generator.
  void RandomiseParamValues();
  void RandomiseParamValues(int first, int last);
  void RandomiseParamValues(const char* group);
  // Makes the generator's sequence repeatable.
  void SetRandomSeed(uint32_t seed) { mRandomState = seed; }
  // The next 15-bit number of the generator.
  int NextRandom15();

  void PrintParamValues();

  // --- Source dumps: append the current preset as a line of source text to
  // the file at path (nothing happens when it cannot be opened).

  void WritePresetSource(const char* path) const;
  // paramIds: one identifier text per parameter (a null entry writes the index).
  void WritePresetFromNamedParamsSource(const char* path, const char* const* paramIds) const;
  void WritePresetBlobSource(const char* path) const;

  // The value text the source dumps use: "true"/"false" for bool parameters,
  // the truncated integer for int and enum, "%.6f" otherwise.
  static void ParamValueSourceText(const IParam& param, double value, StringBuf& out);

protected:
  // Identity setters for the API base, which fills them from the build
  // configuration. Names keep at most kMaxNameLength characters.
  void SetPluginName(const char* name) { mPluginName.Set(name, kMaxNameLength); }
  void SetProductName(const char* name) { mProductName.Set(name, kMaxNameLength); }
  void SetMfrName(const char* name) { mMfrName.Set(name, kMaxNameLength); }
  void SetBundleID(const char* id) { mBundleID.Set(id); }
  void SetUniqueID(int32_t id) { mUniqueID = id; }
  void SetMfrID(int32_t id) { mMfrID = id; }
  void SetPluginVersion(int32_t packed) { mVersion = packed; }
  void SetHostVersion(int32_t packed) { mHostVersion = packed; }
  void SetHostId(int32_t host) { mHost = host; }
  void SetAPI(EPluginApi api) { mAPI = api; }
  void SetStateChunks(bool on) { mStateChunks = on; }
  void SetHasUI(bool on) { mHasUI = on; }
  void SetHostResize(bool on) { mHostResize = on; }

  int32_t mCurrentPresetIdx = 0;
  bool mStateChunks = false;
  StringBuf mPluginName{nullptr, 0, 128};
  StringBuf mProductName{nullptr, 0, 128};
  StringBuf mMfrName{nullptr, 0, 128};
  int32_t mUniqueID = 0;
  int32_t mMfrID = 0;
  int32_t mVersion = 0;
  int32_t mHostVersion = 0;
  int32_t mHost = -1;
  int32_t mAPI = kAPIVST2;
  StringBuf mBundleID{nullptr, 0, 128};
  bool mHasUI = false;
  bool mHostResize = false;
  PtrArray<PresetSlot> mPresets{4096};
  // Distinct parameter group texts (not owned); empty at construction, the
  // VST3 wrapper fills it while it makes its units.
  PtrArray<const char> mParamGroups{4096};

private:
  template <typename T>
  static constexpr bool IsPresetValue()
  {
    return std::is_arithmetic<T>::value || std::is_enum<T>::value;
  }

  template <typename T>
  static double ToPresetValue(T value)
  {
    if constexpr (std::is_enum<T>::value)
      return static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
    else
      return static_cast<double>(value);
  }

  static void CollectNamed(NamedParamValue*) {}

  template <typename I, typename V, typename... Rest>
  static void CollectNamed(NamedParamValue* out, I index, V value, Rest... rest)
  {
    static_assert(std::is_integral<I>::value || std::is_enum<I>::value, "a parameter index must be an integer");
    static_assert(IsPresetValue<V>(), "preset values must be numbers, bools or enumerators");
    out->index = static_cast<int>(index);
    out->value = ToPresetValue(value);
    CollectNamed(out + 1, rest...);
  }

  // Value stored for a parameter by the preset makers.
  double PresetValueForParam(int paramIdx, double value) const;
  // Index of the first uninitialised slot, -1 when all are in use.
  int FindFreePresetSlot() const;
  // Slot idx takes the current state and, when not empty, the name. False,
  // with the slot as it was, when idx is no slot or the state cannot be
  // serialized.
  bool StoreStateInPreset(int idx, const char* name);
  // UnserializeState; on failure the state from before is put back.
  int UnserializeStateOrRestore(const IStateChunk& chunk, int pos);
  // Applies normalised values to parameters 0..count-1 (already checked).
  void ApplyNormalizedValues(const float* values, int count);
  // The name to write into a program: the current preset's, or "".
  const char* CurrentPresetNameOrEmpty() const;

  uint32_t mRandomState;
};

} // namespace plugkit
