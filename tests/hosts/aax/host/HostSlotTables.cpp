// The host's interface tables, slot by slot in host order (0 to 2 are the
// unknown's). Each later version repeats the slots of the one it extends.

#include <cstring>

#include "tests/hosts/aax/host/FakeHost.h"

namespace aaxhost {
namespace {

// Slots 0 to 2 of every table forward to the face's owner, so all faces of one object share one
// reference count and one query.
int32_t FaceQueryInterface(void* self, const Guid* iid, void** out)
{
  return static_cast<Face*>(self)->owner->QueryInterface(iid, out);
}
uint32_t FaceAddRef(void* self) { return static_cast<Face*>(self)->owner->AddRef(); }
uint32_t FaceRelease(void* self) { return static_cast<Face*>(self)->owner->Release(); }

template <class F>
const void* Fn(F f)
{
  return reinterpret_cast<const void*>(f);
}

// Put first in every table, so each interface begins with query, add-reference and release at
// slots 0 to 2.
#define UNKNOWN Fn(&FaceQueryInterface), Fn(&FaceAddRef), Fn(&FaceRelease)
// A recording slot returning int32_t, whose number and argument types must match the plug-in's
// call; HostSlot records each argument by type, so text arguments are copied into the record. With
// no argument types the pasted comma is dropped, as in R(3).
#define R(n, ...) Fn(&HostSlot<n, int32_t, ##__VA_ARGS__>)
// A slot whose arguments are not modelled: three opaque pointers, recorded and answered with 0
// unless a test programs the slot.
#define G(n) R(n, void*, void*, void*)
using cstr = const char*;

const void* const kUnknownOnly[] = {UNKNOWN};
// Slot 3 is the one the host's Dispatch turns into CreateInstance.
const void* const kComponentFactory[] = {UNKNOWN, R(3, const Guid*, void*, const Guid*, void**)};
const void* const kCollection[] = {
    UNKNOWN, G(3), G(4), G(5), G(6), R(7, cstr, void*), R(8, cstr), R(9, cstr), R(10, uint32_t), R(11, void*)};
const void* const kPluginDefinition[] = {UNKNOWN};

// Versions nest: V2 repeats V1's slots and adds slot 5, and V3 adds slot 6, so slot 4 means the
// same on every version.
#define HOST_SERVICES_V1 UNKNOWN, G(3), R(4, uint32_t, cstr)
#define HOST_SERVICES_V2 HOST_SERVICES_V1, R(5, uint32_t, uint32_t, cstr)
const void* const kHostServicesV1[] = {HOST_SERVICES_V1};
const void* const kHostServicesV2[] = {HOST_SERVICES_V2};
const void* const kHostServicesV3[] = {HOST_SERVICES_V2, R(6, cstr, int32_t, cstr, int32_t)};

// Slots 3 to 8 take out pointers, and nothing writes them unless a test installs a hook for the
// slot.
#define TRANSPORT_V1                                                                                                   \
  UNKNOWN, R(3, double*), R(4, int32_t*, int32_t*), R(5, bool*), R(6, int64_t*), R(7, bool*, int64_t*, int64_t*),      \
      R(8, int64_t*), G(9), G(10), G(11), G(12)
const void* const kTransportV1[] = {TRANSPORT_V1};
// V2 extends V1 with four generic slots, 13 to 16.
const void* const kTransportV2[] = {TRANSPORT_V1, G(13), G(14), G(15), G(16)};

const void* const kAutomationDelegate[] = {
    UNKNOWN, R(3, cstr), R(4, cstr), R(5, cstr, double), R(6, cstr, double), R(7, cstr), R(8, cstr), R(9, cstr, bool*)};

#define CONTROLLER_V1                                                                                                  \
  UNKNOWN, G(3), R(4, float*), R(5, uint32_t*), R(6, uint32_t*), G(7), G(8), G(9), R(10, int32_t), G(11),              \
      R(12, uint32_t, const void*, uint32_t), G(13), G(14), G(15), G(16), G(17), G(18), G(19)
// V2 continues at slot 20, so ControllerV3's slots 24 and 25 follow all of V2's.
#define CONTROLLER_V2 CONTROLLER_V1, R(20, void*, const void*, uint32_t), G(21), R(22, int64_t*, void*, void*), G(23)
const void* const kControllerV1[] = {CONTROLLER_V1};
const void* const kControllerV2[] = {CONTROLLER_V2};
const void* const kControllerV3[] = {CONTROLLER_V2, G(24), G(25)};

// intptr_t arguments are recorded as integers, not pointers, because ToArg treats only pointer
// types as pointers.
#define PAGE_TABLE_CONTROLLER_V1                                                                                       \
  UNKNOWN, R(3, uint32_t, uint32_t, uint32_t, int32_t, int32_t, void*),                                                \
      R(4, intptr_t, intptr_t, uint32_t, int32_t, void*)
const void* const kPageTableControllerV1[] = {PAGE_TABLE_CONTROLLER_V1};
const void* const kPageTableControllerV2[] = {
    PAGE_TABLE_CONTROLLER_V1, R(5, intptr_t, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, void*),
    R(6, void*, void*, void*, void*, void*, void*)};

#define PAGE_TABLE_V1 UNKNOWN, G(3), G(4), G(5), G(6), G(7), G(8), G(9), G(10), G(11)
const void* const kPageTableV1[] = {PAGE_TABLE_V1};
const void* const kPageTableV2[] = {PAGE_TABLE_V1, G(12), G(13), G(14), G(15), G(16), G(17), G(18), G(19)};

// Slot 6 takes the size record by reference: a pointer to two floats, height first.
#define VIEW_CONTAINER_V1                                                                                              \
  UNKNOWN, R(3), Fn(&HostSlot<4, void*>), R(5, uint32_t*), R(6, void*), R(7, cstr, uint32_t), G(8), G(9)
// Slot 4 returns a pointer: HostSlot converts the programmed 64-bit value back through intptr_t,
// so a test programs it with the pointer's integer value.
const void* const kViewContainerV1[] = {VIEW_CONTAINER_V1};
const void* const kViewContainerV2[] = {VIEW_CONTAINER_V1, G(10), G(11), G(12)};

// Slot 3 reads a value into an out pointer, slot 4 sets it and slot 5 removes it; the host's
// built-in Dispatch implements all three on the object's property map.
#define PROPERTY_MAP_V1 UNKNOWN, R(3, int32_t, int32_t*), R(4, int32_t, int32_t), R(5, int32_t)
#define PROPERTY_MAP_V2 PROPERTY_MAP_V1, G(6), G(7)
const void* const kPropertyMapV1[] = {PROPERTY_MAP_V1};
const void* const kPropertyMapV2[] = {PROPERTY_MAP_V2};
// V3's slots 8 and 9 get and set pointer values, which Dispatch keeps in the object's separate
// pointer map.
const void* const kPropertyMapV3[] = {PROPERTY_MAP_V2, R(8, int32_t, const void**), R(9, int32_t, const void*)};

// Slot 3 is a plain recording slot and does not reach the object's QueryInterface, so it answers 0
// and leaves the out pointer alone unless a test programs it.
const void* const kDescriptionHost[] = {UNKNOWN, R(3, const Guid*, void**)};
const void* const kHostDefinition[] = {UNKNOWN};
const void* const kFeatureInfo[] = {UNKNOWN, G(3), R(4, void**)};

#define EFFECT_DESCRIPTOR_V1                                                                                           \
  UNKNOWN, R(3, void*), R(4, cstr), R(5, uint32_t), G(6), R(7, void*, int32_t), R(8, void*), G(9),                     \
      R(10, uint32_t, void*, void*)
const void* const kEffectDescriptorV1[] = {EFFECT_DESCRIPTOR_V1};
const void* const kEffectDescriptorV2[] = {EFFECT_DESCRIPTOR_V1, G(11)};

// Slots 16 and 17 end with an out pointer that the built-in Dispatch fills with a fresh id from
// the host's counter.
#define COMPONENT_DESCRIPTOR_V1                                                                                        \
  UNKNOWN, G(3), G(4), R(5, uint32_t), R(6, uint32_t), R(7, uint32_t), G(8), R(9, uint32_t), R(10, uint32_t),          \
      R(11, uint32_t, uint32_t, uint32_t), R(12, uint32_t, uint32_t, cstr), R(13, uint32_t, uint32_t, uint32_t),       \
      G(14), R(15, uint32_t, int32_t, cstr, uint32_t), R(16, void*, void*, void*, void*, uint32_t*),                   \
      R(17, cstr, cstr, void*, cstr, cstr, uint32_t*), R(18, uint32_t, const uint32_t*, uint32_t)
#define COMPONENT_DESCRIPTOR_V2 COMPONENT_DESCRIPTOR_V1, G(19)
const void* const kComponentDescriptorV1[] = {COMPONENT_DESCRIPTOR_V1};
const void* const kComponentDescriptorV2[] = {COMPONENT_DESCRIPTOR_V2};
const void* const kComponentDescriptorV3[] = {COMPONENT_DESCRIPTOR_V2, R(20, void*, uint32_t*, int32_t)};

// The slot count comes from the table's size, so it stays right when a version gains slots.
#define DESC(name, iid, table)                                                                                         \
  {                                                                                                                    \
    name, &ids::iid, table, static_cast<int>(sizeof(table) / sizeof(table[0]))                                         \
  }
// These names are the strings that Offer, Interface and Call::iface use; FindDesc returns the
// first entry with a name, so each name must appear only once.
const InterfaceDesc kSpecs[] = {
    DESC("Unknown", Unknown, kUnknownOnly),
    DESC("ComponentFactory", ComponentFactory, kComponentFactory),
    DESC("Collection", Collection, kCollection),
    DESC("PluginDefinition", PluginDefinition, kPluginDefinition),
    DESC("HostServicesV1", HostServicesV1, kHostServicesV1),
    DESC("HostServicesV2", HostServicesV2, kHostServicesV2),
    DESC("HostServicesV3", HostServicesV3, kHostServicesV3),
    DESC("TransportV1", TransportV1, kTransportV1),
    DESC("TransportV2", TransportV2, kTransportV2),
    DESC("AutomationDelegate", AutomationDelegate, kAutomationDelegate),
    DESC("ControllerV1", ControllerV1, kControllerV1),
    DESC("ControllerV2", ControllerV2, kControllerV2),
    DESC("ControllerV3", ControllerV3, kControllerV3),
    DESC("PageTableControllerV1", PageTableControllerV1, kPageTableControllerV1),
    DESC("PageTableControllerV2", PageTableControllerV2, kPageTableControllerV2),
    DESC("PageTableV1", PageTableV1, kPageTableV1),
    DESC("PageTableV2", PageTableV2, kPageTableV2),
    DESC("ViewContainerV1", ViewContainerV1, kViewContainerV1),
    DESC("ViewContainerV2", ViewContainerV2, kViewContainerV2),
    DESC("PropertyMapV1", PropertyMapV1, kPropertyMapV1),
    DESC("PropertyMapV2", PropertyMapV2, kPropertyMapV2),
    DESC("PropertyMapV3", PropertyMapV3, kPropertyMapV3),
    DESC("DescriptionHost", DescriptionHost, kDescriptionHost),
    DESC("HostDefinition", HostDefinition, kHostDefinition),
    DESC("FeatureInfo", FeatureInfo, kFeatureInfo),
    DESC("EffectDescriptorV1", EffectDescriptorV1, kEffectDescriptorV1),
    DESC("EffectDescriptorV2", EffectDescriptorV2, kEffectDescriptorV2),
    DESC("ComponentDescriptorV1", ComponentDescriptorV1, kComponentDescriptorV1),
    DESC("ComponentDescriptorV2", ComponentDescriptorV2, kComponentDescriptorV2),
    DESC("ComponentDescriptorV3", ComponentDescriptorV3, kComponentDescriptorV3),
};

} // namespace

// A linear search by exact name; unknown names give null, which Offer turns into an exception.
const InterfaceDesc* FindDesc(const std::string& name)
{
  for (const InterfaceDesc& s : kSpecs)
    if (name == s.name)
      return &s;
  return nullptr;
}

} // namespace aaxhost
