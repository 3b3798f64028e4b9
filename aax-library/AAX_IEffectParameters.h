/*
 * Declares the effect-parameters table the host calls into, as four versions that each append to
 * the one before, ending in AAX_IEffectParameters. Calls go by table index, so the order of
 * declarations is the contract: Initialize sits at index 3 after the IACFUnknown entries, and
 * HandlePageTableRequest at 50.
 */
#pragma once

// The effect-parameters interface the host calls, in its four versions.
// No destructor: the host only releases it.

#include "aax-library/AAX_CChunkDataParser.h"
#include "aax-library/AAX_IParameter.h"
#include "aax-library/ACFUnknown.h"

// A reserved slot holds a table position with three untyped pointers. Its number is its index, so
// ReservedSlot28 confirms that the 25 methods above it fill indices 3 to 27; moving any
// declaration breaks that match.
#define AAX_RESERVED_SLOT(name) virtual AAX_Result name(void* a, void* b, void* c) = 0;

class AAX_IACFEffectParameters : public IACFUnknown
{
public:
  virtual AAX_Result Initialize(IACFUnknown* controller) = 0;
  virtual AAX_Result Uninitialize() = 0;
  virtual AAX_Result OnHostNotification(uint32_t type, const void* data, uint32_t size) = 0;
  virtual AAX_Result CountParameters(int32_t* count) const = 0;
  virtual AAX_Result FindBypassParameterID(AAX_IString* id) const = 0;
  virtual AAX_Result IsParameterAutomatable(AAX_CParamID id, bool* automatable) const = 0;
  virtual AAX_Result GetParameterStepCount(AAX_CParamID id, int32_t* steps) const = 0;
  virtual AAX_Result CopyParameterName(AAX_CParamID id, AAX_IString* name) const = 0;
  virtual AAX_Result CopyShortenedParameterName(AAX_CParamID id, AAX_IString* name, int32_t length) const = 0;
  virtual AAX_Result ReadParameterDefault(AAX_CParamID id, double* value) const = 0;
  virtual AAX_Result WriteParameterDefault(AAX_CParamID id, double value) = 0;
  virtual AAX_Result GetParameterKind(AAX_CParamID id, int32_t* kind) const = 0;
  virtual AAX_Result GetParameterDisplayHint(AAX_CParamID id, int32_t* hint) const = 0;
  virtual AAX_Result FindParameter(AAX_CParamID id, AAX_IParameter** parameter) = 0;
  virtual AAX_Result FindParameterIndex(AAX_CParamID id, int32_t* index) const = 0;
  virtual AAX_Result GetParameterIDAt(int32_t index, AAX_IString* id) const = 0;
  virtual AAX_Result ReadParameterInfo(AAX_CParamID id, int32_t selector, int32_t* value) const = 0;
  virtual AAX_Result ParseParameterText(AAX_CParamID id, double* value, const AAX_IString& text) const = 0;
  virtual AAX_Result FormatParameterValue(AAX_CParamID id, double value, AAX_IString* text,
                                          int32_t maxLength) const = 0;
  virtual AAX_Result FormatCurrentParameterValue(AAX_CParamID id, AAX_IString* text, int32_t maxLength) const = 0;
  virtual AAX_Result ReadParameterNormalized(AAX_CParamID id, double* value) const = 0;
  virtual AAX_Result WriteParameterNormalized(AAX_CParamID id, double value) = 0;
  virtual AAX_Result OffsetParameterNormalized(AAX_CParamID id, double delta) = 0;
  virtual AAX_Result BeginParameterGesture(AAX_CParamID id) = 0;
  virtual AAX_Result EndParameterGesture(AAX_CParamID id) = 0;
  AAX_RESERVED_SLOT(ReservedSlot28)
  virtual AAX_Result ApplyHostParameterValue(AAX_CParamID id, double value, int32_t source) = 0;
  virtual AAX_Result ApplyHostParameterDelta(AAX_CParamID id, double delta) = 0;
  virtual AAX_Result SendMarkedPackets() = 0;
  virtual AAX_Result FillPrivateDataBlock(int32_t blockIndex, void* data, uint32_t size) const = 0;
  virtual AAX_Result CountStateChunks(int32_t* count) const = 0;
  virtual AAX_Result GetStateChunkIDAt(int32_t index, uint32_t* chunkId) const = 0;
  virtual AAX_Result MeasureStateChunk(uint32_t chunkId, uint32_t* size) const = 0;
  virtual AAX_Result FillStateChunk(uint32_t chunkId, AAX_SPlugInChunk* chunk) const = 0;
  virtual AAX_Result ApplyStateChunk(uint32_t chunkId, const AAX_SPlugInChunk* chunk) = 0;
  virtual AAX_Result MatchStateChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const = 0;
  virtual AAX_Result ReadChangeCounter(int32_t* changes) const = 0;
  AAX_RESERVED_SLOT(ReservedSlot40)
  AAX_RESERVED_SLOT(ReservedSlot41)
  virtual AAX_Result ReservedSlot42(void* a, void* b, void* c, uint32_t* out) = 0;
  AAX_RESERVED_SLOT(ReservedSlot43)
  AAX_RESERVED_SLOT(ReservedSlot44)
};

class AAX_IACFEffectParameters_V2 : public AAX_IACFEffectParameters
{
public:
  AAX_RESERVED_SLOT(ReservedSlot45)
  AAX_RESERVED_SLOT(ReservedSlot46)
  AAX_RESERVED_SLOT(ReservedSlot47)
};

class AAX_IACFEffectParameters_V3 : public AAX_IACFEffectParameters_V2
{
public:
  AAX_RESERVED_SLOT(ReservedSlot48)
  AAX_RESERVED_SLOT(ReservedSlot49)
};

class AAX_IACFEffectParameters_V4 : public AAX_IACFEffectParameters_V3
{
public:
  // The only named V4 entry, at index 50: it receives a table type and index together with the
  // page-table object to work on.
  virtual AAX_Result HandlePageTableRequest(uint32_t tableType, uint32_t tableIndex, void* unused,
                                            IACFUnknown* pageTable) = 0;
};

// Adds no entries, so its table equals V4's and a pointer to it is also a pointer to each earlier
// version.
class AAX_IEffectParameters : public AAX_IACFEffectParameters_V4
{};

#undef AAX_RESERVED_SLOT
