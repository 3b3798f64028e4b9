// State chunks, host parameter values, notifications and the editor's gestures of the AAX
// wrapper. The one chunk holds the product's state exactly as SerializeState writes it.

#include <cmath>
#include <cstring>
#include <limits>

#include "aax-library/AAX_IString.h"
#include "plugkit/AAX/IPluginAAX.h"

namespace plugkit {

namespace {

constexpr uint32_t kNotificationOffline = 0x41586F66u;   // 'AXof'
constexpr uint32_t kNotificationOnline = 0x41586F78u;    // 'AXox'
constexpr uint32_t kNotificationTrackName = 0x4158746Eu; // 'AXtn'

} // namespace

// --- Chunks ----------------------------------------------------------------------------------

AAX_Result IPluginAAX::GetStateChunkIDAt(int32_t index, uint32_t* chunkId) const
{
  const bool valid = index == 0;
  if (chunkId)
    *chunkId = valid ? StateChunkId() : 0;
  return valid ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
}

AAX_Result IPluginAAX::MeasureStateChunk(uint32_t chunkId, uint32_t* size) const
{
  if (chunkId != StateChunkId())
  {
    if (size)
      *size = 0;
    return AAX_ERROR_INVALID_CHUNK_ID;
  }
  IStateChunk state;
  const bool serialized = SerializeState(state);
  // Kept for the fill that follows: the host sizes its record from this measure. A failed
  // measure reports no size, so no earlier measure may remain for the fill to write.
  ScopedLock lock(mMeasuredStateLock);
  mMeasuredState.Clear();
  mHasMeasuredState = false;
  if (!serialized || mMeasuredState.AppendChunk(state) != state.Size())
  {
    mMeasuredState.Clear();
    if (size)
      *size = 0;
    return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  }
  mHasMeasuredState = true;
  if (size)
    *size = static_cast<uint32_t>(state.Size());
  return AAX_SUCCESS;
}

AAX_Result IPluginAAX::FillStateChunk(uint32_t chunkId, AAX_SPlugInChunk* chunk) const
{
  if (chunkId != StateChunkId())
    return AAX_ERROR_INVALID_CHUNK_ID;
  IStateChunk state;
  if (!SerializeState(state))
    return AAX_ERROR_INVALID_CHUNK_ID;
  ScopedLock lock(mMeasuredStateLock);
  if (!chunk || !mHasMeasuredState)
    return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  // The host's record holds what was last measured. The text follows the values, so the state
  // may have grown since (automation between measure and fill): then the measured state goes,
  // which fits exactly. The current one goes when it fits, with its real size.
  const IStateChunk& fitting = state.Size() <= mMeasuredState.Size() ? state : mMeasuredState;
  chunk->fSize = fitting.Size();
  if (fitting.Size() > 0)
    std::memcpy(chunk->fData, fitting.GetData(), static_cast<size_t>(fitting.Size()));
  return AAX_SUCCESS;
}

bool IPluginAAX::IsReadableState(const IStateChunk& state) const
{
  if (state.Size() == NParams() * static_cast<int>(sizeof(double)))
    return true;
  return CompareState(state, 0) >= 0;
}

AAX_Result IPluginAAX::ApplyStateChunk(uint32_t chunkId, const AAX_SPlugInChunk* chunk)
{
  if (chunkId != StateChunkId())
    return AAX_ERROR_INVALID_CHUNK_ID;
  if (!chunk || chunk->fSize < 0)
    return AAX_ERROR_MALFORMED_CHUNK;
  IStateChunk state;
  if (state.PutBytes(chunk->fData, chunk->fSize) != chunk->fSize)
    return AAX_ERROR_MALFORMED_CHUNK;
  // Only a whole state is read: anything else would leave the session half-restored (or, read
  // as raw values, zeroed).
  if (!IsReadableState(state))
    return AAX_ERROR_MALFORMED_CHUNK;
  if (state.Size() == NParams() * static_cast<int>(sizeof(double)))
    UnserializeParams(state, 0);
  else
    UnserializeState(state, 0);

  for (int i = 0; i < NParams(); ++i)
  {
    const IParam* param = GetParam(i);
    if (const char* identifier = ParamIdentifier(i))
      WriteParameterNormalized(identifier, param->ToNormalized(param->Value()));
  }
  OnStateRestored();
  ++mChangeCounter;
  return AAX_SUCCESS;
}

AAX_Result IPluginAAX::MatchStateChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const
{
  if (!isEqual)
    return AAX_SUCCESS;
  if (!chunk || chunk->fChunkID != StateChunkId())
  {
    *isEqual = true;
    return AAX_SUCCESS;
  }
  *isEqual = false;
  if (chunk->fSize < 0)
    return AAX_SUCCESS;
  const int rawSize = NParams() * static_cast<int>(sizeof(double));
  if (chunk->fSize == rawSize)
  {
    *isEqual = StateMatches(reinterpret_cast<const uint8_t*>(chunk->fData), chunk->fSize, 0);
    return AAX_SUCCESS;
  }
  IStateChunk state;
  if (state.PutBytes(chunk->fData, chunk->fSize) != chunk->fSize)
    return AAX_SUCCESS;
  *isEqual = CompareState(state, 0) == 1;
  return AAX_SUCCESS;
}

// --- Host parameter values and notifications -------------------------------------------------

AAX_Result IPluginAAX::ApplyHostParameterValue(AAX_CParamID id, double value, int32_t /*source*/)
{
  AAX_IParameter* hostParam = mParameterRegistry.FindByIdentifier(id);
  if (!hostParam)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  // A value no parameter can take changes nothing.
  if (!std::isfinite(value))
    return AAX_ERROR_INVALID_ARGUMENT;
  hostParam->UpdateNormalizedValue(value);
  if (hostParam == mMasterBypass)
    SyncBypassMirror();

  const int paramIdx = ParamIndexFromIdentifier(id);
  if (paramIdx >= 0)
    SetParameterFromHost(paramIdx, value, true);
  const AAX_Result marked = mPacketSender.MarkPacketsForParameter(id, true);
  ++mChangeCounter;
  return marked;
}

AAX_Result IPluginAAX::OnHostNotification(uint32_t type, const void* data, uint32_t size)
{
  switch (type)
  {
    case kNotificationOffline: SetRenderingOffline(true); break;
    case kNotificationOnline: SetRenderingOffline(false); break;
    case kNotificationTrackName:
      if (data)
        mTrackName.Set(static_cast<const AAX_IString*>(data)->Get());
      break;
    default: break;
  }
  return AAX_CIPluginParameters::OnHostNotification(type, data, size);
}

// --- Editor gestures -------------------------------------------------------------------------

void IPluginAAX::BeginHostParamEdit(int paramIdx)
{
  if (const char* identifier = ParamIdentifier(paramIdx))
    BeginParameterGesture(identifier);
}

void IPluginAAX::SendParamChangeToHost(int paramIdx, double normalizedValue)
{
  if (const char* identifier = ParamIdentifier(paramIdx))
    WriteParameterNormalized(identifier, normalizedValue);
}

void IPluginAAX::EndHostParamEdit(int paramIdx)
{
  if (const char* identifier = ParamIdentifier(paramIdx))
    EndParameterGesture(identifier);
}

} // namespace plugkit
