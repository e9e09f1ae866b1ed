#pragma once
// The native gameplay tags of the population module, which other subsystems put on characters.
#include "Tags/NativeGameplayTags.h"

// A crowd NPC that never spawns close to the player.
QS_DECLARE_NATIVE_TAG(TAG_OstraCrowd_Modifiers_Threat);
// The NPC says no one-liners while it carries it.
QS_DECLARE_NATIVE_TAG(TAG_Character_State_OneLinersBlocked);
// The pawn plays its spawn montage.
QS_DECLARE_NATIVE_TAG(TAG_Character_State_PlayingSpawnMontage);
// The NPC uses an action point.
QS_DECLARE_NATIVE_TAG(TAG_Character_State_ActionPoint);
// Community registries: the dynamic points of a population area, under the area's hash.
QS_DECLARE_NATIVE_TAG(TAG_Internal_DynamicActionPoint);
QS_DECLARE_NATIVE_TAG(TAG_Internal_DynamicSpawnPoint);
// The temporary spawn point that brings the NPCs of a scene to one place.
QS_DECLARE_NATIVE_TAG(TAG_Internal_FSpawnAndWaitUtility);
