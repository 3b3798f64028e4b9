/*
 * Declares the object that serves one effect instance's parameters to the host: it answers queries
 * by parameter id or index, handles state-chunk measure, fill, apply and match calls, takes host
 * notifications and flushes dirty packets. Parameters sit in the registry and packets in the
 * packet sender, both owned as members. Chunk contents live in two parsers behind one mutex: one
 * holds the current values, the other the values last measured. The controller, transport and
 * automation-delegate pointers start null and are handed out through the accessors.
 */
#pragma once

// The object the host talks to about one effect instance's parameters,
// state chunk, packets and notifications.

#include <mutex>
#include <set>
#include <string>

#include "aax-library/AAX_CChunkDataParser.h"
#include "aax-library/AAX_CPacketSender.h"
#include "aax-library/AAX_CParameterRegistry.h"
#include "aax-library/AAX_IEffectParameters.h"
#include "aax-library/AAX_VAutomationDelegate.h"
#include "aax-library/AAX_VController.h"
#include "aax-library/ACFUnknown.h"

constexpr uint32_t kChunkIdControls = 0x656C636Bu;                      // 'elck'
constexpr uint32_t AAX_eNotificationEvent_ASPreviewState = 0x41535076u; // 'ASPv'

class AAX_CEffectParameters : public AAX_IEffectParameters, public CACFUnknown
{
public:
  AAX_CEffectParameters();
  ~AAX_CEffectParameters() override;

  ACF_DECLARE_STANDARD_UNKNOWN()
  ACFRESULT PrivateQueryInterface(const acfIID& iid, void** out) override;

  AAX_Result Initialize(IACFUnknown* controller) override;
  AAX_Result Uninitialize() override;
  AAX_Result OnHostNotification(uint32_t type, const void* data, uint32_t size) override;
  AAX_Result CountParameters(int32_t* count) const override;
  AAX_Result FindBypassParameterID(AAX_IString* id) const override;
  AAX_Result IsParameterAutomatable(AAX_CParamID id, bool* automatable) const override;
  AAX_Result GetParameterStepCount(AAX_CParamID id, int32_t* steps) const override;
  AAX_Result CopyParameterName(AAX_CParamID id, AAX_IString* name) const override;
  AAX_Result CopyShortenedParameterName(AAX_CParamID id, AAX_IString* name, int32_t length) const override;
  AAX_Result ReadParameterDefault(AAX_CParamID id, double* value) const override;
  AAX_Result WriteParameterDefault(AAX_CParamID id, double value) override;
  AAX_Result GetParameterKind(AAX_CParamID id, int32_t* kind) const override;
  AAX_Result GetParameterDisplayHint(AAX_CParamID id, int32_t* hint) const override;
  AAX_Result FindParameter(AAX_CParamID id, AAX_IParameter** parameter) override;
  AAX_Result FindParameterIndex(AAX_CParamID id, int32_t* index) const override;
  AAX_Result GetParameterIDAt(int32_t index, AAX_IString* id) const override;
  AAX_Result ReadParameterInfo(AAX_CParamID id, int32_t selector, int32_t* value) const override;
  AAX_Result ParseParameterText(AAX_CParamID id, double* value, const AAX_IString& text) const override;
  AAX_Result FormatParameterValue(AAX_CParamID id, double value, AAX_IString* text, int32_t maxLength) const override;
  AAX_Result FormatCurrentParameterValue(AAX_CParamID id, AAX_IString* text, int32_t maxLength) const override;
  AAX_Result ReadParameterNormalized(AAX_CParamID id, double* value) const override;
  AAX_Result WriteParameterNormalized(AAX_CParamID id, double value) override;
  AAX_Result OffsetParameterNormalized(AAX_CParamID id, double delta) override;
  AAX_Result BeginParameterGesture(AAX_CParamID id) override;
  AAX_Result EndParameterGesture(AAX_CParamID id) override;
  // The reserved slots are stubs. Slots 28, 40, 43, 44, 46 and 47 report success, and 41, 45, 48
  // and 49 report unimplemented. Only 42 has no inline body.
  AAX_Result ReservedSlot28(void*, void*, void*) override { return AAX_SUCCESS; }
  AAX_Result ApplyHostParameterValue(AAX_CParamID id, double value, int32_t source) override;
  AAX_Result ApplyHostParameterDelta(AAX_CParamID id, double delta) override;
  AAX_Result SendMarkedPackets() override;
  AAX_Result FillPrivateDataBlock(int32_t blockIndex, void* data, uint32_t size) const override;
  AAX_Result CountStateChunks(int32_t* count) const override;
  AAX_Result GetStateChunkIDAt(int32_t index, uint32_t* chunkId) const override;
  AAX_Result MeasureStateChunk(uint32_t chunkId, uint32_t* size) const override;
  AAX_Result FillStateChunk(uint32_t chunkId, AAX_SPlugInChunk* chunk) const override;
  AAX_Result ApplyStateChunk(uint32_t chunkId, const AAX_SPlugInChunk* chunk) override;
  AAX_Result MatchStateChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const override;
  AAX_Result ReadChangeCounter(int32_t* changes) const override;
  AAX_Result ReservedSlot40(void*, void*, void*) override { return AAX_SUCCESS; }
  AAX_Result ReservedSlot41(void*, void*, void*) override { return AAX_ERROR_UNIMPLEMENTED; }
  AAX_Result ReservedSlot42(void*, void*, void*, uint32_t* out) override;
  AAX_Result ReservedSlot43(void*, void*, void*) override { return AAX_SUCCESS; }
  AAX_Result ReservedSlot44(void*, void*, void*) override { return AAX_SUCCESS; }
  AAX_Result ReservedSlot45(void*, void*, void*) override { return AAX_ERROR_UNIMPLEMENTED; }
  AAX_Result ReservedSlot46(void*, void*, void*) override { return AAX_SUCCESS; }
  AAX_Result ReservedSlot47(void*, void*, void*) override { return AAX_SUCCESS; }
  AAX_Result ReservedSlot48(void*, void*, void*) override { return AAX_ERROR_UNIMPLEMENTED; }
  AAX_Result ReservedSlot49(void*, void*, void*) override { return AAX_ERROR_UNIMPLEMENTED; }
  AAX_Result HandlePageTableRequest(uint32_t tableType, uint32_t tableIndex, void* unused,
                                    IACFUnknown* pageTable) override;

  // The class's own hooks (slots 51 and 52).
  virtual AAX_Result FillPageTable(uint32_t tableType, uint32_t tableIndex, AAX_IPageTable* table) const;
  virtual AAX_Result PrepareEffect();

  // These return raw pointers that are nullptr until the fields are assigned, so callers must
  // check them before use.
  AAX_IController* Controller() { return mController; }
  const AAX_IController* Controller() const { return mController; }
  AAX_ITransport* Transport() { return mTransport; }
  const AAX_ITransport* Transport() const { return mTransport; }
  AAX_IAutomationDelegate* AutomationDelegate() { return mAutomationDelegate; }
  const AAX_IAutomationDelegate* AutomationDelegate() const { return mAutomationDelegate; }

  bool IsParameterTouched(AAX_CParamID id) const;
  bool IsParameterTouchedFor(AAX_CParamID id, int32_t source) const;
  AAX_Result SetParameterTaper(AAX_CParamID id, AAX_ITaperDelegateBase& taper, bool keepValue);
  AAX_Result SetParameterDisplay(AAX_CParamID id, AAX_IDisplayDelegateBase& display);

  int32_t ChangeCounter() const { return mChangeCounter; }
  int32_t NumChunkedParameters() const { return mNumChunkedParameters; }
  const AAX_CChunkDataParser& ChunkParser() const { return mChunkParser; }
  AAX_CPacketSender& PacketSender() { return mPacketSender; }
  AAX_CParameterRegistry& Parameters() { return mParameterRegistry; }

protected:
  void ExcludeFromChunk(AAX_CParamID id);
  // Declared const so the const chunk calls can refill the mutable parsers.
  void RebuildChunkParser() const;

  // A plain int32_t with no lock, unlike the chunk parsers.
  int32_t mChangeCounter = 0;
  // Mutable so const methods such as MeasureStateChunk can record the size.
  mutable int32_t mLastChunkSize = 0;
  // Mutable for the same reason: const callers such as RebuildChunkParser must be able to refill
  // it.
  mutable AAX_CChunkDataParser mChunkParser;
  /** The values MeasureStateChunk last reported: the fill gives them when the current ones
   * have grown past them. */
  mutable AAX_CChunkDataParser mMeasuredChunkParser;
  /** The host may measure, fill, apply and match on different threads: the parsers are shared. */
  mutable std::mutex mChunkLock;
  int32_t mNumChunkedParameters = 0;
  // Members are destroyed in reverse order of declaration, so the registry goes before the packet
  // sender.
  AAX_CPacketSender mPacketSender;
  AAX_CParameterRegistry mParameterRegistry;
  // An ordered set of id strings: adding the same id twice leaves one entry.
  std::set<std::string> mExcludedFromChunk;
  // The concrete wrapper types are stored here, while the accessors hand them out as the interface
  // types.
  AAX_VController* mController = nullptr;
  AAX_VTransport* mTransport = nullptr;
  AAX_VAutomationDelegate* mAutomationDelegate = nullptr;

private:
  // A null id is looked up as the empty string, so it matches an entry stored under an empty id.
  bool Excluded(AAX_CParamID id) const { return mExcludedFromChunk.count(id ? id : "") != 0; }
};
