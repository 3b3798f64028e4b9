/*
 * Declares the host's 16-byte id layout and the named ids that the host's interface list pairs
 * with its tables, and that queries and the factory compare against.
 */
#pragma once

// Interface and class ids as the host knows them.

#include <cstdint>

namespace aaxhost {

struct Guid
{
  uint32_t d1;
  uint16_t d2;
  uint16_t d3;
  uint8_t d4[8];
};

bool SameGuid(const Guid& a, const Guid& b);

namespace ids {
// QueryInterface answers this id with the object's unknown face, whatever the object offers.
extern const Guid Unknown;
extern const Guid ComponentFactory;
// Class ids name what the factory makes and are matched against classes given to DefineClass.
extern const Guid CollectionClass, Collection, PluginDefinition;
extern const Guid HostServicesClass, HostServicesV1, HostServicesV2, HostServicesV3;
extern const Guid TransportV1, TransportV2;
extern const Guid AutomationDelegate;
extern const Guid ControllerV1, ControllerV2, ControllerV3;
extern const Guid PageTableControllerV1, PageTableControllerV2;
extern const Guid PageTableClass, PageTableV1, PageTableV2;
extern const Guid ViewContainerV1, ViewContainerV2;
extern const Guid PropertyMapClass, PropertyMapV1, PropertyMapV2, PropertyMapV3;
extern const Guid DescriptionHost, HostDefinition, FeatureInfo;
extern const Guid EffectDescriptorClass, EffectDescriptorV1, EffectDescriptorV2;
extern const Guid ComponentDescriptorClass, ComponentDescriptorV1, ComponentDescriptorV2, ComponentDescriptorV3;
extern const Guid EffectParametersV1, EffectParametersV2, EffectParametersV3, EffectParametersV4;
extern const Guid EffectGUI;
} // namespace ids

} // namespace aaxhost
