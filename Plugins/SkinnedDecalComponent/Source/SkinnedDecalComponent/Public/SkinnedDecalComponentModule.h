#pragma once
// The plug-in's start-up: its content (Content/ of the plug-in) is mounted at "/SkinnedDecalComponent/" and the
// overlay material loaded, since samplers resolve it among loaded objects without loading.
#include "Core/CoreTypes.h"

namespace SkinnedDecalComponent
{
// Mounts the directory and loads the overlay material from it; answers whether it loaded.
bool MountContentAndLoadOverlay(const FString& ContentDirectory);
} // namespace SkinnedDecalComponent
