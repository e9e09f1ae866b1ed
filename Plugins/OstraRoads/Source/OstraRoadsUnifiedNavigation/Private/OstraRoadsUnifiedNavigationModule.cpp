/*
 * Defines the spatial layer tag for the roads' test character and registers the module.
 */
#include "OstraRoadsUnifiedNavigationTags.h"

#include "Core/ModuleManager.h"

QS_DEFINE_NATIVE_TAG(TAG_OstraSpatialSystem_Layers_OstraRoads_Test, "OstraSpatialSystem.Layers.OstraRoads.Test", "Layer of the roads' test character");

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraRoadsUnifiedNavigation)
