/*
 * Serves as the host's view of one effect instance's parameters. Almost every parameter call looks
 * the parameter up by identifier in mParameterRegistry and forwards to it, answering
 * AAX_ERROR_INVALID_PARAMETER_ID when it is absent. Initialize wraps the host controller,
 * automation and transport and points the registry and packet sender at them; Uninitialize and the
 * destructor undo that. State travels as a single chunk: RebuildChunkParser copies each parameter
 * that is not excluded into mChunkParser, and measure, fill, apply and match all hold mChunkLock
 * because they share that store.
 */
#include "aax-library/AAX_CEffectParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "aax-library/AAX_CGlobalHostServices.h"
#include "aax-library/AAX_HostIds.h"

namespace {

// Fixed identifiers: the bypass one is kept out of saved state, and the preview one follows the
// host's preview notifications.
const char* const kBypassId = "MasterBypassID";
const char* const kPreviewId = "PreviewID";

// An assertion written inline: dropped without host services.
void ReportInline(int line, const char* condition)
{
  // The trailing 1 is passed to the host service unchanged.
  AAX_CGlobalHostServices::ReportFailedAssertion(__FILE__, line, condition, 1);
}

// Writes only when the caller supplied a string.
void SetText(AAX_IString* out, const char* text)
{
  if (out)
    out->Set(text);
}

} // namespace

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters()
{
  mExcludedFromChunk.clear();
  // Parameters unregister through the automation wrapper, so they go first.
  mParameterRegistry.DeleteAll();
  // A host that releases the object without uninitialising it would otherwise
  // leave the three wrappers behind.
  delete mController;
  delete mAutomationDelegate;
  AAX_DeleteBoundaryObject(mTransport);
}

ACFRESULT AAX_CEffectParameters::PrivateQueryInterface(const acfIID& iid, void** out)
{
  // One object answers all four parameter interface ids, adding a reference for the caller;
  // anything else goes to CACFUnknown.
  if (out &&
      (IsEqualInterfaceId(iid, IID_IAAXEffectParametersV1) || IsEqualInterfaceId(iid, IID_IAAXEffectParametersV2) ||
       IsEqualInterfaceId(iid, IID_IAAXEffectParametersV3) || IsEqualInterfaceId(iid, IID_IAAXEffectParametersV4)))
  {
    AAX_IEffectParameters* self = this;
    *out = self;
    self->AddRef();
    return 0;
  }
  return CACFUnknown::PrivateQueryInterface(iid, out);
}

// --- life

AAX_Result AAX_CEffectParameters::Initialize(IACFUnknown* controller)
{
  // A host may initialise again without uninitialising: the new wrappers replace the earlier
  // ones, which go once the parameters already registered have moved to the new ones.
  AAX_VController* const earlierController = mController;
  AAX_VAutomationDelegate* const earlierAutomation = mAutomationDelegate;
  AAX_VTransport* const earlierTransport = mTransport;
  mController = new AAX_VController(controller);
  mAutomationDelegate = new AAX_VAutomationDelegate(controller);
  mTransport = new AAX_VTransport(controller);
  mParameterRegistry.SetAutomationDelegate(mAutomationDelegate);
  // The packet sender is moved to the new controller before the earlier one is deleted, for the
  // same reason as the registry.
  mPacketSender.Attach(mController, this);
  delete earlierController;
  delete earlierAutomation;
  AAX_DeleteBoundaryObject(earlierTransport);

  // If preparation fails, the bypass exclusion and the chunked count below are skipped.
  const AAX_Result prepared = PrepareEffect();
  if (prepared != AAX_SUCCESS)
    return prepared;

  AAX_CString bypass;
  FindBypassParameterID(&bypass);
  // With the bypass kept out of the chunk, saving and restoring state neither records nor changes
  // it.
  ExcludeFromChunk(bypass.Get());

  int32_t count = 0;
  CountParameters(&count);
  if (count > 0)
  {
    // Twelve registered parameters with the bypass excluded give 11; with nothing registered the
    // count keeps its earlier value.
    mNumChunkedParameters = count - static_cast<int32_t>(mExcludedFromChunk.size());
    if (!(mNumChunkedParameters >= 0))
      ReportInline(__LINE__, "mNumChunkedParameters >= 0");
  }
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
  mParameterRegistry.DeleteAll();
  mParameterRegistry.SetAutomationDelegate(nullptr);
  // The sender is detached before the controller it used is deleted.
  mPacketSender.Attach(nullptr, this);
  delete mController;
  mController = nullptr;
  delete mAutomationDelegate;
  mAutomationDelegate = nullptr;
  AAX_DeleteBoundaryObject(mTransport);
  mTransport = nullptr;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::OnHostNotification(uint32_t type, const void* data, uint32_t)
{
  // The payload's first four bytes are read as an int32 with memcpy, so they need not be aligned;
  // any nonzero value turns the preview parameter on.
  if (type == AAX_eNotificationEvent_ASPreviewState && data)
  {
    if (AAX_IParameter* preview = mParameterRegistry.FindByIdentifier(kPreviewId))
    {
      int32_t word = 0;
      std::memcpy(&word, data, sizeof(word));
      preview->SetValueBool(word != 0);
    }
  }
  return AAX_SUCCESS;
}

// --- parameter queries

AAX_Result AAX_CEffectParameters::CountParameters(int32_t* count) const
{
  if (count)
    *count = mParameterRegistry.Count();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FindBypassParameterID(AAX_IString* id) const
{
  // The fixed bypass identifier is reported only when such a parameter is registered; otherwise
  // the string is empty.
  const AAX_CString text(mParameterRegistry.FindByIdentifier(kBypassId) ? kBypassId : "");
  if (id)
    *id = static_cast<const AAX_IString&>(text);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::IsParameterAutomatable(AAX_CParamID id, bool* automatable) const
{
  // Cleared first so that an unknown id still leaves a defined answer.
  if (automatable)
    *automatable = false;
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  if (!p)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  if (automatable)
    *automatable = p->IsAutomatable();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterStepCount(AAX_CParamID id, int32_t* steps) const
{
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  if (!p)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  const uint32_t count = p->GetStepCount();
  // A step count above INT32_MAX, such as 0x80000000, cannot be returned as int32 and gives the
  // overflow error instead.
  if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    return AAX_ERROR_SIGNED_INT_OVERFLOW;
  if (steps)
    *steps = static_cast<int32_t>(count);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CopyParameterName(AAX_CParamID id, AAX_IString* name) const
{
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  // An unknown id yields an empty name and still succeeds.
  if (name)
    *name = static_cast<const AAX_IString&>(p ? p->Name() : AAX_CString());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CopyShortenedParameterName(AAX_CParamID id, AAX_IString* name, int32_t length) const
{
  // Unlike the other queries, this one fails on a null output.
  if (!name)
    return AAX_ERROR_INVALID_STRING_CONVERSION;
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  if (!p)
  {
    name->Set("");
    return AAX_SUCCESS;
  }
  char buffer[256] = {};
  const AAX_CString& shortened = p->ShortenedName(length);
  // At most 255 bytes are copied into a zeroed buffer, so it stays terminated and a longer name is
  // cut.
  std::strncpy(buffer, shortened.Get(), 255);

  // The shortened name may hold several candidates, one per line.
  std::vector<std::string> candidates;
  if (buffer[0] != '\0')
  {
    const char* start = buffer;
    // The text is split at each newline and at the end, and empty pieces are kept.
    for (const char* c = buffer;; ++c)
    {
      if (*c != '\n' && *c != '\0')
        continue;
      candidates.emplace_back(start, c);
      if (*c == '\0')
        break;
      start = c + 1;
    }
  }

  // The longest candidate that fits is taken and ties keep the first: "Gain\nGn\nG" with length 3
  // gives "Gn".
  const std::string* best = nullptr;
  for (const std::string& c : candidates)
    if (static_cast<int64_t>(c.size()) <= length && (!best || c.size() > best->size()))
      best = &c;
  if (best)
  {
    name->Set(best->c_str());
    return AAX_SUCCESS;
  }
  // When no candidate fits, the first length bytes of the whole buffer are used, newlines
  // included: "Volume\nLevel" with length 2 gives "Vo".
  if (!candidates.empty())
  {
    if (length < 1)
      name->Set("");
    else
      name->Set(std::string(buffer, std::min<size_t>(static_cast<size_t>(length), std::strlen(buffer))).c_str());
  }
  return AAX_SUCCESS;
}

// Returns from the calling function when the lookup gave null, so each call site reports an
// unknown id the same way.
#define FIND_OR_FAIL(p)                                                                                                \
  if (!(p))                                                                                                            \
  return AAX_ERROR_INVALID_PARAMETER_ID

AAX_Result AAX_CEffectParameters::ReadParameterDefault(AAX_CParamID id, double* value) const
{
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  if (value)
    *value = p->GetNormalizedDefault();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::WriteParameterDefault(AAX_CParamID id, double value)
{
  AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  p->SetNormalizedDefault(value);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterKind(AAX_CParamID id, int32_t* kind) const
{
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  if (kind)
    *kind = p->GetKind();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDisplayHint(AAX_CParamID id, int32_t* hint) const
{
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  if (hint)
    *hint = p->GetDisplayHint();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FindParameter(AAX_CParamID id, AAX_IParameter** parameter)
{
  AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  // The output receives null for an unknown id as well.
  if (parameter)
    *parameter = p;
  return p ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::FindParameterIndex(AAX_CParamID id, int32_t* index) const
{
  const int32_t i = mParameterRegistry.IndexOfIdentifier(id);
  // A negative index from the registry is passed out together with the error.
  if (index)
    *index = i;
  return i < 0 ? AAX_ERROR_INVALID_PARAMETER_ID : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDAt(int32_t index, AAX_IString* id) const
{
  const AAX_IParameter* p = mParameterRegistry.ParameterAt(index);
  // An index with no parameter writes an empty identifier along with the error.
  SetText(id, p ? p->Identifier() : "");
  return p ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::ReadParameterInfo(AAX_CParamID, int32_t, int32_t* value) const
{
  // Whatever the id and field, the answer is zero and AAX_ERROR_UNIMPLEMENTED.
  if (value)
    *value = 0;
  return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::ParseParameterText(AAX_CParamID id, double* value, const AAX_IString& text) const
{
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  double n = 0.0;
  // A text that cannot be converted leaves the output untouched.
  if (!p->NormalizedFromText(AAX_CString(text), &n))
    return AAX_ERROR_INVALID_STRING_CONVERSION;
  if (value)
    *value = n;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FormatParameterValue(AAX_CParamID id, double value, AAX_IString* text,
                                                       int32_t maxLength) const
{
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  AAX_CString out;
  if (!p->TextFromNormalized(value, maxLength, out))
    return AAX_ERROR_INVALID_STRING_CONVERSION;
  if (text)
    *text = static_cast<const AAX_IString&>(out);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FormatCurrentParameterValue(AAX_CParamID id, AAX_IString* text,
                                                              int32_t maxLength) const
{
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  AAX_CString out;
  // GetValueText's result is not checked here, unlike TextFromNormalized in FormatParameterValue.
  p->GetValueText(maxLength, &out);
  if (text)
    *text = static_cast<const AAX_IString&>(out);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReadParameterNormalized(AAX_CParamID id, double* value) const
{
  const AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  if (value)
    *value = p->GetNormalizedValue();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::WriteParameterNormalized(AAX_CParamID id, double value)
{
  AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  p->SetNormalizedValue(value);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::OffsetParameterNormalized(AAX_CParamID id, double delta)
{
  double value = 0.0;
  const AAX_Result read = ReadParameterNormalized(id, &value);
  if (read != AAX_SUCCESS)
    return read;
  // The sum is clamped to 0..1, so 0.9 plus 0.25 writes 1.0.
  return WriteParameterNormalized(id, std::clamp(value + delta, 0.0, 1.0));
}

AAX_Result AAX_CEffectParameters::BeginParameterGesture(AAX_CParamID id)
{
  AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  // Touch starts a gesture that EndParameterGesture ends with the parameter's own Release, which
  // has nothing to do with reference counting.
  p->Touch();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::EndParameterGesture(AAX_CParamID id)
{
  AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  p->Release();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ApplyHostParameterValue(AAX_CParamID id, double value, int32_t)
{
  AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  const double old = p->GetNormalizedValue();
  // Host values go through UpdateNormalizedValue, whereas WriteParameterNormalized uses
  // SetNormalizedValue.
  p->UpdateNormalizedValue(value);
  // The marking result becomes the return value even though the new value has already been
  // applied.
  const AAX_Result result = mPacketSender.MarkPacketsForParameter(id, true);
  // The counter moves only on a real change; a NaN on either side counts as a change.
  if (value != old || std::isnan(value) || std::isnan(old))
    ++mChangeCounter;
  return result;
}

AAX_Result AAX_CEffectParameters::ApplyHostParameterDelta(AAX_CParamID id, double delta)
{
  double value = 0.0;
  const AAX_Result read = ReadParameterNormalized(id, &value);
  if (read != AAX_SUCCESS)
    return read;
  // Clamped like OffsetParameterNormalized but sent through the host path, so packets are marked
  // and the counter can move.
  return ApplyHostParameterValue(id, std::clamp(value + delta, 0.0, 1.0), 0);
}

AAX_Result AAX_CEffectParameters::SendMarkedPackets() { return mPacketSender.SendMarkedPackets(); }

AAX_Result AAX_CEffectParameters::FillPrivateDataBlock(int32_t, void* data, uint32_t size) const
{
  // The whole block is zeroed, whatever field is asked for.
  if (data && size)
    std::memset(data, 0, size);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReadChangeCounter(int32_t* changes) const
{
  // A negative counter leaves the output as the caller set it.
  if (changes && mChangeCounter >= 0)
    *changes = mChangeCounter;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReservedSlot42(void*, void*, void*, uint32_t* out)
{
  // This reserved entry reports zero.
  if (out)
    *out = 0;
  return AAX_SUCCESS;
}

// --- state chunk

void AAX_CEffectParameters::ExcludeFromChunk(AAX_CParamID id)
{
  // Null ids are ignored, and the set stores a repeated id once.
  if (id)
    mExcludedFromChunk.insert(id);
}

// Although const, it rewrites mChunkParser; every caller here holds mChunkLock.
void AAX_CEffectParameters::RebuildChunkParser() const
{
  mChunkParser.Clear();
  int32_t count = 0;
  CountParameters(&count);
  for (int32_t i = 0; i < count; ++i)
  {
    const AAX_IParameter* p = mParameterRegistry.ParameterAt(i);
    if (!p)
    {
      ReportInline(__LINE__, "NULL != parameter");
      continue;
    }
    if (Excluded(p->Identifier()))
      continue;
    float f = 0.0f;
    int32_t n = 0;
    bool b = false;
    double d = 0.0;
    AAX_CString text;
    // The order of these probes decides the stored type and has to match ApplyStateChunk and
    // MatchStateChunk: a float is stored as a Double, a bool as Int32 1 or 0, and a parameter that
    // answers none of them is left out.
    if (p->ValueAsFloat(&f))
      mChunkParser.AppendDouble(p->Identifier(), f);
    else if (p->ValueAsInt32(&n))
      mChunkParser.AppendInt32(p->Identifier(), n);
    else if (p->ValueAsBool(&b))
      mChunkParser.AppendInt32(p->Identifier(), b ? 1 : 0);
    else if (p->ValueAsDouble(&d))
      mChunkParser.AppendDouble(p->Identifier(), d);
    else if (p->ValueAsText(&text))
      mChunkParser.AppendString(p->Identifier(), text);
  }
}

AAX_Result AAX_CEffectParameters::CountStateChunks(int32_t* count) const
{
  // Only one chunk, kChunkIdControls, is ever offered.
  if (count)
    *count = 1;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetStateChunkIDAt(int32_t index, uint32_t* chunkId) const
{
  if (index != 0)
  {
    if (chunkId)
      *chunkId = 0;
    return AAX_ERROR_INVALID_CHUNK_INDEX;
  }
  if (chunkId)
    *chunkId = kChunkIdControls;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::MeasureStateChunk(uint32_t chunkId, uint32_t* size) const
{
  if (chunkId != kChunkIdControls)
  {
    if (size)
      *size = 0;
    return AAX_ERROR_INVALID_CHUNK_ID;
  }
  // Measure, fill, apply and match share mChunkParser, so only one of them runs at a time.
  std::lock_guard<std::mutex> lock(mChunkLock);
  RebuildChunkParser();
  mLastChunkSize = mChunkParser.MeasureChunkData();
  // MeasureChunkData gives -1 when the store is too large for an int32 size.
  if (mLastChunkSize < 0)
  {
    // No size reported: no earlier measure may remain for the fill to write.
    mLastChunkSize = 0;
    mChunkParser.Clear();
    mMeasuredChunkParser.Clear();
    if (size)
      *size = 0;
    return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  }
  // Kept for the fill that follows: the host sizes its record from this measure.
  mMeasuredChunkParser = mChunkParser;
  if (size)
    *size = static_cast<uint32_t>(mLastChunkSize);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FillStateChunk(uint32_t chunkId, AAX_SPlugInChunk* chunk) const
{
  if (chunkId != kChunkIdControls)
    return AAX_ERROR_INVALID_CHUNK_ID;
  std::lock_guard<std::mutex> lock(mChunkLock);
  // A failed measure leaves zero here, and the fill then refuses, as it does for a null chunk.
  if (mLastChunkSize == 0 || !chunk)
    return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  RebuildChunkParser();
  // The host's record holds what was last measured. A text value may have grown since: then
  // the values as measured go, which fit exactly; the current ones whenever they fit.
  const int32_t size = mChunkParser.MeasureChunkData();
  // If 48 bytes were measured and a text value has since grown to need 52, the 48-byte copy taken
  // at the measure is written; if it shrank to 44, the current store is written and fSize reports
  // 44.
  const AAX_CChunkDataParser& fitting = size >= 0 && size <= mLastChunkSize ? mChunkParser : mMeasuredChunkParser;
  // Stores built by RebuildChunkParser keep the -1 set by Clear, so fVersion receives -1.
  chunk->fVersion = fitting.GetVersion();
  std::memset(chunk->fName, 0, sizeof(chunk->fName));
  // The field is zeroed and at most 31 bytes are copied, so the name always ends in zero.
  std::strncpy(chunk->fName, "Complete Controls State", sizeof(chunk->fName) - 1);
  return fitting.GetChunkData(chunk);
}

AAX_Result AAX_CEffectParameters::ApplyStateChunk(uint32_t chunkId, const AAX_SPlugInChunk* chunk)
{
  if (chunkId != kChunkIdControls)
    return AAX_ERROR_INVALID_CHUNK_ID;
  std::lock_guard<std::mutex> lock(mChunkLock);
  // The chunk replaces the store's contents; a record that cannot be read simply yields fewer
  // values.
  mChunkParser.ParseChunk(chunk);
  // Walking in registry order lets IndexOfName find each value right after the previous one when
  // the chunk holds them in that same order.
  for (int32_t i = 0; i < mParameterRegistry.Count(); ++i)
  {
    AAX_IParameter* p = mParameterRegistry.ParameterAt(i);
    if (!p || Excluded(p->Identifier()))
      continue;
    const char* id = p->Identifier();
    float f = 0.0f;
    int32_t n = 0;
    bool b = false;
    double d = 0.0;
    AAX_CString text;
    if (p->ValueAsFloat(&f))
    {
      // Floats were saved as Double, so they are read back as Double and narrowed; a parameter
      // missing from the chunk, or stored with another type, keeps its value.
      if (mChunkParser.ReadDouble(id, &d))
        p->SetValueFloat(static_cast<float>(d));
    }
    else if (p->ValueAsInt32(&n))
    {
      if (mChunkParser.ReadInt32(id, &n))
        p->SetValueInt32(n);
    }
    else if (p->ValueAsBool(&b))
    {
      if (mChunkParser.ReadInt32(id, &n))
        p->SetValueBool(n != 0);
    }
    else if (p->ValueAsDouble(&d))
    {
      if (mChunkParser.ReadDouble(id, &d))
        p->SetValueDouble(d);
    }
    else if (p->ValueAsText(&text))
    {
      if (mChunkParser.ReadString(id, &text))
        p->SetValueText(text);
    }
  }
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::MatchStateChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const
{
  // Without an output there is nothing to report, so nothing is parsed.
  if (!isEqual)
    return AAX_SUCCESS;
  // A null chunk or one with another id is reported as equal.
  if (!chunk || chunk->fChunkID != kChunkIdControls)
  {
    *isEqual = true;
    return AAX_SUCCESS;
  }
  *isEqual = false;
  std::lock_guard<std::mutex> lock(mChunkLock);
  mChunkParser.ParseChunk(chunk);
  // With no parameters registered, any chunk counts as equal.
  if (mParameterRegistry.Count() == 0)
  {
    *isEqual = true;
    return AAX_SUCCESS;
  }
  for (int32_t i = 0; i < mParameterRegistry.Count(); ++i)
  {
    const AAX_IParameter* p = mParameterRegistry.ParameterAt(i);
    if (!p)
    {
      ReportInline(__LINE__, "NULL != parameter");
      continue;
    }
    const char* id = p->Identifier();
    if (Excluded(id))
      continue;
    float f = 0.0f;
    int32_t n = 0, stored = 0;
    bool b = false;
    double d = 0.0, storedD = 0.0;
    AAX_CString text, storedText;
    bool same = false;
    // Same probe order as RebuildChunkParser; floats and doubles are compared after narrowing to
    // float, so doubles that differ only beyond float precision match, and a parameter missing
    // from the chunk counts as different.
    if (p->ValueAsFloat(&f))
      same = mChunkParser.ReadDouble(id, &storedD) && static_cast<float>(storedD) == f;
    else if (p->ValueAsInt32(&n))
      same = mChunkParser.ReadInt32(id, &stored) && stored == n;
    else if (p->ValueAsBool(&b))
      same = mChunkParser.ReadInt32(id, &stored) && (stored != 0) == b;
    else if (p->ValueAsDouble(&d))
      same = mChunkParser.ReadDouble(id, &storedD) && static_cast<float>(storedD) == static_cast<float>(d);
    else if (p->ValueAsText(&text))
      same = mChunkParser.ReadString(id, &storedText) && storedText == text;
    // The first difference ends the scan with isEqual still false.
    if (!same)
      return AAX_SUCCESS;
  }
  *isEqual = true;
  return AAX_SUCCESS;
}

// --- page tables, packets, touch state

AAX_Result AAX_CEffectParameters::HandlePageTableRequest(uint32_t tableType, uint32_t tableIndex, void*,
                                                         IACFUnknown* pageTable)
{
  AAX_VPageTable table(pageTable);
  // Without the first page table version the request succeeds with nothing filled.
  if (!table.HasFirstVersion())
    return AAX_SUCCESS;
  return FillPageTable(tableType, tableIndex, &table);
}

AAX_Result AAX_CEffectParameters::FillPageTable(uint32_t, uint32_t, AAX_IPageTable*) const
{
  // Here every page table request reports AAX_ERROR_UNIMPLEMENTED.
  return AAX_ERROR_UNIMPLEMENTED;
}

// Nothing is prepared here; whatever this returns decides whether Initialize goes on.
AAX_Result AAX_CEffectParameters::PrepareEffect() { return AAX_SUCCESS; }

bool AAX_CEffectParameters::IsParameterTouched(AAX_CParamID id) const
{
  // There is no delegate before Initialize or after Uninitialize, so nothing counts as touched
  // then.
  if (!mAutomationDelegate)
    return false;
  bool touched = false;
  // A failed query counts as untouched.
  return mAutomationDelegate->GetTouchState(id, &touched) == AAX_SUCCESS && touched;
}

bool AAX_CEffectParameters::IsParameterTouchedFor(AAX_CParamID id, int32_t source) const
{
  // Sources 1, 2 and 3 always report untouched; any other source falls back to IsParameterTouched.
  if (source == 1 || source == 2 || source == 3)
    return false;
  return IsParameterTouched(id);
}

AAX_Result AAX_CEffectParameters::SetParameterTaper(AAX_CParamID id, AAX_ITaperDelegateBase& taper, bool keepValue)
{
  AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  p->SetTaperDelegate(taper, keepValue);
  // Only when the current value is not kept are the parameter's packets marked for sending.
  if (!keepValue)
    mPacketSender.MarkPacketsForParameter(id, true);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterDisplay(AAX_CParamID id, AAX_IDisplayDelegateBase& display)
{
  AAX_IParameter* p = mParameterRegistry.FindByIdentifier(id);
  FIND_OR_FAIL(p);
  // A display change marks no packets.
  p->SetDisplayDelegate(display);
  return AAX_SUCCESS;
}
