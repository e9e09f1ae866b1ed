#pragma once
// Gameplay tags of the AI plug-in.
#include "Tags/NativeGameplayTags.h"

// The death reaction of an AI agent.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Died);
// While an agent carries it, the player does not turn towards it in combat (set during its dash).
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_CharacterState_DisablePlayerRotationTowardsCharacter);
// The body type a humanoid takes from its skeleton ("IsFeale" is how content spells it).
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Def_IsMale);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Def_IsFeale);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Def_IsKid);
