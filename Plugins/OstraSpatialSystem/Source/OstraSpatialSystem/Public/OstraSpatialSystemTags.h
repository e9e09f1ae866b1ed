#pragma once
// The layers the game's code names (a layer exists only when the configuration has a row for it).
#include "Tags/NativeGameplayTags.h"

// Every ready actor stub, queried by AI, crowds, bypassing and appearance choice.
QS_DECLARE_NATIVE_TAG(TAG_OstraSpatialSystem_Layers_Population_ActorStubs);
// Chat areas of the population.
QS_DECLARE_NATIVE_TAG(TAG_OstraSpatialSystem_Layers_Population_ChatAreas);
// Focus detectors, queried by the focus abilities and the interactable activator.
QS_DECLARE_NATIVE_TAG(TAG_OstraSpatialSystem_Layers_FocusDetectors);
// The roads' test character's layer, "OstraSpatialSystem.Layers.OstraRoads.Test", is declared by the roads' unified
// navigation module.
