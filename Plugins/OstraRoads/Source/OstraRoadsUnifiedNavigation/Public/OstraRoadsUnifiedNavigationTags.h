#pragma once
#include "Tags/NativeGameplayTags.h"

// The spatial layer in which the unified-navigation test character registers itself.
QS_DECLARE_NATIVE_TAG(TAG_OstraSpatialSystem_Layers_OstraRoads_Test);
