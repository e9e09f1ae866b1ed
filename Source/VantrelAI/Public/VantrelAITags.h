#pragma once
// Gameplay tags of the game AI's NPC behaviours.
#include "Tags/NativeGameplayTags.h"

// The injection tag of the dynamic behaviour-tree subtree that an NPC behaviour running a behaviour tree fills.
QS_DECLARE_NATIVE_TAG(TAG_AI_Behavior_NPCBehavior);
QS_DECLARE_NATIVE_TAG(TAG_AI_Behavior_PopulationExtension);
QS_DECLARE_NATIVE_TAG(TAG_AI_NPCBehavior);
QS_DECLARE_NATIVE_TAG(TAG_AI_NPCBehavior_Event);
// Sent when an NPC behaviour is done.
QS_DECLARE_NATIVE_TAG(TAG_AI_NPCBehavior_Event_Done);
// The character state of an agent that fights with its fists, having no weapon to draw.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_CharacterState_Combat_Hand2Hand);
