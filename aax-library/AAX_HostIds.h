/*
 * Declares the interface ids (IID) and class ids (CLSID) the library uses to reach host interfaces
 * and to describe its own objects. Each is only declared here, so its value comes from another
 * translation unit. An IID names one interface version to ask an object for. A CLSID names a class
 * that the host factory creates through CreateInstance, which takes both a CLSID and an IID.
 */
#pragma once

// Interface and class ids of the host interfaces and of the plug-in's own
// host-facing objects.

#include "aax-library/ACFUnknown.h"

extern const acfIID IID_AAXComponentFactory;
extern const acfCLSID CID_AAXCollection;
extern const acfIID IID_AAXCollection;
extern const acfIID IID_AAXPluginDefinition;
extern const acfCLSID CID_AAXHostServices;
// Versioned ids pair with the interfaces of the same name in AAX_HostInterfaces.h, where each
// later version extends the one before.
extern const acfIID IID_AAXHostServicesV1;
extern const acfIID IID_AAXHostServicesV2;
extern const acfIID IID_AAXHostServicesV3;
extern const acfIID IID_AAXTransportV1;
extern const acfIID IID_AAXTransportV2;
extern const acfIID IID_AAXAutomationDelegate;
extern const acfIID IID_AAXControllerV1;
extern const acfIID IID_AAXControllerV2;
extern const acfIID IID_AAXControllerV3;
extern const acfIID IID_AAXPageTableControllerV1;
extern const acfIID IID_AAXPageTableControllerV2;
extern const acfCLSID CID_AAXPageTable;
extern const acfIID IID_AAXPageTableV1;
extern const acfIID IID_AAXPageTableV2;
extern const acfIID IID_AAXViewContainerV1;
extern const acfIID IID_AAXViewContainerV2;
extern const acfCLSID CID_AAXPropertyMap;
extern const acfIID IID_AAXPropertyMapV1;
extern const acfIID IID_AAXPropertyMapV2;
extern const acfIID IID_AAXPropertyMapV3;
extern const acfIID IID_AAXDescriptionHost;
extern const acfIID IID_AAXHostDefinition;
extern const acfIID IID_AAXFeatureInfo;
extern const acfCLSID CID_AAXEffectDescriptor;
extern const acfIID IID_AAXEffectDescriptorV1;
extern const acfIID IID_AAXEffectDescriptorV2;
extern const acfCLSID CID_AAXComponentDescriptor;
extern const acfIID IID_AAXComponentDescriptorV1;
extern const acfIID IID_AAXComponentDescriptorV2;
extern const acfIID IID_AAXComponentDescriptorV3;

// The plug-in's effect-parameters interface in its four versions, and its GUI interface.
extern const acfIID IID_IAAXEffectParametersV1;
// V2 to V4 name successively wider tables of the same object, matching AAX_IACFEffectParameters_V2
// to _V4.
extern const acfIID IID_IAAXEffectParametersV2;
extern const acfIID IID_IAAXEffectParametersV3;
extern const acfIID IID_IAAXEffectParametersV4;
extern const acfIID IID_IAAXEffectGUIV1;
