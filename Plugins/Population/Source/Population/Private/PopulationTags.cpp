/*
 * Defines the native gameplay tags behind C++ symbols, so that code such as the spawn-and-wait
 * utility names a tag by its symbol and the string is written in one place.
 */
#include "PopulationTags.h"

QS_DEFINE_NATIVE_TAG(TAG_OstraCrowd_Modifiers_Threat, "OstraCrowd.Modifiers.Threat");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_OneLinersBlocked, "Character.State.OneLinersBlocked");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_PlayingSpawnMontage, "Character.State.PlayingSpawnMontage");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_ActionPoint, "Character.State.ActionPoint");
QS_DEFINE_NATIVE_TAG(TAG_Internal_DynamicActionPoint, "Internal.DynamicActionPoint");
QS_DEFINE_NATIVE_TAG(TAG_Internal_DynamicSpawnPoint, "Internal.DynamicSpawnPoint");
QS_DEFINE_NATIVE_TAG(TAG_Internal_FSpawnAndWaitUtility, "Internal.FSpawnAndWaitUtility");
