/*
 * Describes the host's ACF interfaces as abstract classes whose virtual tables must match the
 * host's entry for entry. Under single inheritance each virtual takes the next table entry in
 * declaration order, after the three entries of IACFUnknown. So a version class that appends to
 * its predecessor keeps every earlier index, and a pointer to it also serves as the older version.
 * Generic slots fill positions whose calls are never typed here, and each name SlotN records the
 * index that slot holds.
 */
#pragma once

// The host's interfaces as the library calls them. Each declares its slots in
// host order after the three IACFUnknown slots; a version extends the one
// before it. Slots whose meaning the library does not need are declared with
// a generic argument list that the wrappers pass on unchanged.

#include <cstdint>

#include "aax-library/AAX_Result.h"
#include "aax-library/ACFUnknown.h"

// Property values and booleans are fixed at 32 bits, so a map entry or a flag keeps the host's
// width whatever the size of the plug-in's own bool or int.
typedef int32_t AAX_CPropertyValue;
typedef int32_t AAX_CBoolean; // non-zero is true
typedef uint32_t AAX_CFieldIndex;

// Height comes first, so swapping the fields would exchange width and height on the host side.
struct AAX_Point
{
  float vert; // height
  float horz; // width
};

// A generic slot takes three pointers and returns a result; only its position matters, since a
// call through it forwards its arguments as given. The macro is undefined at the end of the
// header, so it does not reach includers.
#define AAX_HOST_GENERIC_SLOT(name) virtual AAX_Result name(void* a, void* b, void* c) = 0;

class IACFComponentFactory : public IACFUnknown
{
public:
  virtual ACFRESULT CreateInstance(const acfCLSID& clsid, IACFUnknown* outer, const acfIID& iid, void** out) = 0;
};

class IACFCollection : public IACFUnknown
{
public:
  // Slots 3 to 6 are held generic, which puts AddEffect at index 7 and SetProperties at 11.
  AAX_HOST_GENERIC_SLOT(Slot3)
  AAX_HOST_GENERIC_SLOT(Slot4)
  AAX_HOST_GENERIC_SLOT(Slot5)
  AAX_HOST_GENERIC_SLOT(Slot6)
  virtual AAX_Result AddEffect(const char* effectId, IACFUnknown* effectDescriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
  virtual AAX_Result SetProperties(IACFUnknown* propertyMap) = 0;
};

class IACFHostServicesV1 : public IACFUnknown
{
public:
  // Trace sits at index 4; V2 appends StackTrace at 5 and V3 HandleAssertFailure at 6, so calling
  // a later method needs an object obtained under that version's id.
  AAX_HOST_GENERIC_SLOT(Slot3)
  virtual AAX_Result Trace(uint32_t priority, const char* message) = 0;
};
class IACFHostServicesV2 : public IACFHostServicesV1
{
public:
  virtual AAX_Result StackTrace(uint32_t tracePriority, uint32_t stackTracePriority, const char* message) = 0;
};
class IACFHostServicesV3 : public IACFHostServicesV2
{
public:
  virtual AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* note, int32_t flags) = 0;
};

class IACFTransportV1 : public IACFUnknown
{
public:
  // GetTempo is at index 3 and GetSamplePosition at 8, each answering through out pointers;
  // generic slots 9 to 12, then 13 to 16 in V2, fill the rest.
  virtual AAX_Result GetTempo(double* tempo) = 0;
  virtual AAX_Result GetMeter(int32_t* numerator, int32_t* denominator) = 0;
  virtual AAX_Result GetIsPlaying(bool* playing) = 0;
  virtual AAX_Result GetTickPosition(int64_t* ticks) = 0;
  virtual AAX_Result GetLoopRange(bool* looping, int64_t* loopStart, int64_t* loopEnd) = 0;
  virtual AAX_Result GetSamplePosition(int64_t* sampleLocation) = 0;
  AAX_HOST_GENERIC_SLOT(Slot9)
  AAX_HOST_GENERIC_SLOT(Slot10)
  AAX_HOST_GENERIC_SLOT(Slot11)
  AAX_HOST_GENERIC_SLOT(Slot12)
};
class IACFTransportV2 : public IACFTransportV1
{
public:
  AAX_HOST_GENERIC_SLOT(Slot13)
  AAX_HOST_GENERIC_SLOT(Slot14)
  AAX_HOST_GENERIC_SLOT(Slot15)
  AAX_HOST_GENERIC_SLOT(Slot16)
};

class IACFAutomationDelegate : public IACFUnknown
{
public:
  virtual AAX_Result RegisterParameter(const char* id) = 0;
  virtual AAX_Result UnregisterParameter(const char* id) = 0;
  virtual AAX_Result RequestValueChange(const char* id, double normalizedValue) = 0;
  virtual AAX_Result PostCurrentValue(const char* id, double normalizedValue) = 0;
  virtual AAX_Result RequestTouch(const char* id) = 0;
  virtual AAX_Result RequestRelease(const char* id) = 0;
  virtual AAX_Result GetTouchState(const char* id, bool* touched) = 0;
};

class IACFControllerV1 : public IACFUnknown
{
public:
  // Index 3 is generic, so sample rate and the input and output stem formats occupy 4, 5 and 6,
  // SetSignalLatency 10 and PostPacket 12; V1 ends at 19.
  AAX_HOST_GENERIC_SLOT(Slot3)
  virtual AAX_Result GetEffectSampleRate(float* sampleRate) = 0;
  virtual AAX_Result GetEffectInputStemFormat(uint32_t* stemFormat) = 0;
  virtual AAX_Result GetEffectOutputStemFormat(uint32_t* stemFormat) = 0;
  AAX_HOST_GENERIC_SLOT(Slot7)
  AAX_HOST_GENERIC_SLOT(Slot8)
  AAX_HOST_GENERIC_SLOT(Slot9)
  virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
  AAX_HOST_GENERIC_SLOT(Slot11)
  virtual AAX_Result PostPacket(AAX_CFieldIndex fieldIndex, const void* payload, uint32_t payloadSize) = 0;
  AAX_HOST_GENERIC_SLOT(Slot13)
  AAX_HOST_GENERIC_SLOT(Slot14)
  AAX_HOST_GENERIC_SLOT(Slot15)
  AAX_HOST_GENERIC_SLOT(Slot16)
  AAX_HOST_GENERIC_SLOT(Slot17)
  AAX_HOST_GENERIC_SLOT(Slot18)
  AAX_HOST_GENERIC_SLOT(Slot19)
};
class IACFControllerV2 : public IACFControllerV1
{
public:
  // Slots 20 and 22 keep partial types: 20 takes a const buffer with a 32-bit count, and 22 writes
  // a 64-bit value through its first argument.
  virtual AAX_Result Slot20(void* a, const void* b, uint32_t c) = 0;
  AAX_HOST_GENERIC_SLOT(Slot21)
  virtual AAX_Result Slot22(int64_t* out, void* b, void* c) = 0;
  AAX_HOST_GENERIC_SLOT(Slot23)
};
class IACFControllerV3 : public IACFControllerV2
{
public:
  AAX_HOST_GENERIC_SLOT(Slot24)
  AAX_HOST_GENERIC_SLOT(Slot25)
};

class IACFPageTableControllerV1 : public IACFUnknown
{
public:
  // V1 holds indices 3 and 4 and V2 appends 5 and 6; each call ends with the page-table object as
  // its last argument.
  virtual AAX_Result CopyTableForEffect(uint32_t a, uint32_t b, uint32_t c, int32_t d, int32_t e,
                                        IACFUnknown* table) = 0;
  virtual AAX_Result CopyTableOfLayoutForEffect(intptr_t a, intptr_t b, uint32_t c, int32_t d, IACFUnknown* table) = 0;
};
class IACFPageTableControllerV2 : public IACFPageTableControllerV1
{
public:
  virtual AAX_Result CopyTableForEffectFromPath(intptr_t a, uint32_t b, uint32_t c, int32_t d, int32_t e, int32_t f,
                                                int32_t g, IACFUnknown* table) = 0;
  virtual AAX_Result CopyTableOfLayoutFromPath(void* a, void* b, void* c, void* d, void* e, IACFUnknown* table) = 0;
};

class IACFPageTableV1 : public IACFUnknown
{
public:
  // Every entry is generic: V1 covers 3 to 11 and V2 12 to 19, so these classes fix only the
  // table's length.
  AAX_HOST_GENERIC_SLOT(Slot3)
  AAX_HOST_GENERIC_SLOT(Slot4)
  AAX_HOST_GENERIC_SLOT(Slot5)
  AAX_HOST_GENERIC_SLOT(Slot6)
  AAX_HOST_GENERIC_SLOT(Slot7)
  AAX_HOST_GENERIC_SLOT(Slot8)
  AAX_HOST_GENERIC_SLOT(Slot9)
  AAX_HOST_GENERIC_SLOT(Slot10)
  AAX_HOST_GENERIC_SLOT(Slot11)
};
class IACFPageTableV2 : public IACFPageTableV1
{
public:
  AAX_HOST_GENERIC_SLOT(Slot12)
  AAX_HOST_GENERIC_SLOT(Slot13)
  AAX_HOST_GENERIC_SLOT(Slot14)
  AAX_HOST_GENERIC_SLOT(Slot15)
  AAX_HOST_GENERIC_SLOT(Slot16)
  AAX_HOST_GENERIC_SLOT(Slot17)
  AAX_HOST_GENERIC_SLOT(Slot18)
  AAX_HOST_GENERIC_SLOT(Slot19)
};

class IACFViewContainerV1 : public IACFUnknown
{
public:
  // GetType and GetPtr return their values directly rather than a result code; SetViewSize takes
  // the size by reference, which crosses the boundary as a pointer.
  virtual int32_t GetType() = 0;
  virtual void* GetPtr() = 0;
  virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
  virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
  virtual AAX_Result HandleParameterMouseDown(const char* parameterId, uint32_t modifiers) = 0;
  AAX_HOST_GENERIC_SLOT(Slot8)
  AAX_HOST_GENERIC_SLOT(Slot9)
};
class IACFViewContainerV2 : public IACFViewContainerV1
{
public:
  AAX_HOST_GENERIC_SLOT(Slot10)
  AAX_HOST_GENERIC_SLOT(Slot11)
  AAX_HOST_GENERIC_SLOT(Slot12)
};

class IACFPropertyMapV1 : public IACFUnknown
{
public:
  // GetProperty answers with a boolean rather than a result code, giving the value through its
  // pointer.
  virtual AAX_CBoolean GetProperty(int32_t id, AAX_CPropertyValue* value) = 0;
  virtual AAX_Result AddProperty(int32_t id, AAX_CPropertyValue value) = 0;
  virtual AAX_Result RemoveProperty(int32_t id) = 0;
};
class IACFPropertyMapV2 : public IACFPropertyMapV1
{
public:
  AAX_HOST_GENERIC_SLOT(Slot6)
  virtual AAX_CBoolean Slot7(void* a, void* b, void* c) = 0;
};
class IACFPropertyMapV3 : public IACFPropertyMapV2
{
public:
  // V3 adds pointer-valued entries at 8 and 9 beside the 32-bit ones.
  virtual AAX_CBoolean GetPointerProperty(int32_t id, const void** pointer) = 0;
  virtual AAX_Result AddPointerProperty(int32_t id, const void* pointer) = 0;
};

class IACFDescriptionHost : public IACFUnknown
{
public:
  virtual AAX_Result AcquireFeatureProperties(const acfIID& featureId, IACFUnknown** out) = 0;
};
class IACFHostDefinition : public IACFUnknown
{};
class IACFFeatureInfo : public IACFUnknown
{
public:
  AAX_HOST_GENERIC_SLOT(Slot3)
  virtual AAX_Result AcquireProperties(IACFUnknown** out) = 0;
};

class IACFEffectDescriptorV1 : public IACFUnknown
{
public:
  // AddComponent, AddName and AddCategory fill 3 to 5; AddProcPtr at 7 pairs a procedure with an
  // int32_t kind, SetProperties is 8, and Slot10 takes a property map third.
  virtual AAX_Result AddComponent(IACFUnknown* component) = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(uint32_t category) = 0;
  AAX_HOST_GENERIC_SLOT(Slot6)
  virtual AAX_Result AddProcPtr(void* procedure, int32_t kind) = 0;
  virtual AAX_Result SetProperties(IACFUnknown* propertyMap) = 0;
  AAX_HOST_GENERIC_SLOT(Slot9)
  virtual AAX_Result Slot10(uint32_t a, void* b, IACFUnknown* propertyMap) = 0;
};
class IACFEffectDescriptorV2 : public IACFEffectDescriptorV1
{
public:
  AAX_HOST_GENERIC_SLOT(Slot11)
};

class IACFComponentDescriptorV1 : public IACFUnknown
{
public:
  // Slots 3 and 4 are generic, so the audio fields start at 5; AddDataInPort_Field at 9 takes only
  // a field, while AddDataInPort at 11 adds a packet size and option.
  AAX_HOST_GENERIC_SLOT(Slot3)
  AAX_HOST_GENERIC_SLOT(Slot4)
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
  AAX_HOST_GENERIC_SLOT(Slot8)
  virtual AAX_Result AddDataInPort_Field(AAX_CFieldIndex field) = 0; // slot 9: a context field
  virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, uint32_t option) = 0;
  virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, uint32_t stemFormat, const char* name) = 0;
  virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, uint32_t size, uint32_t option) = 0;
  AAX_HOST_GENERIC_SLOT(Slot14)
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* name, uint32_t mask) = 0;
  // The native and TI forms sit at 16 and 17 and both end with a uint32_t out pointer for a
  // procedure id; the TI form names its procedures by strings.
  virtual AAX_Result AddProcessProcNative(void* procedure, IACFUnknown* properties, void* instanceInit,
                                          void* background, uint32_t* procId) = 0;
  virtual AAX_Result AddProcessProcTI(const char* dllName, const char* procName, IACFUnknown* properties,
                                      const char* instanceInit, const char* background, uint32_t* procId) = 0;
  virtual AAX_Result AddMeters(AAX_CFieldIndex field, const uint32_t* meterIds, uint32_t count) = 0;
};
class IACFComponentDescriptorV2 : public IACFComponentDescriptorV1
{
public:
  AAX_HOST_GENERIC_SLOT(Slot19)
};
class IACFComponentDescriptorV3 : public IACFComponentDescriptorV2
{
public:
  // V3 appends AddProcessProcs at 20, after V2's generic 19; it takes an id array with its
  // capacity as a signed count.
  virtual AAX_Result AddProcessProcs(IACFUnknown* properties, uint32_t* procIds, int32_t capacity) = 0;
};

#undef AAX_HOST_GENERIC_SLOT
