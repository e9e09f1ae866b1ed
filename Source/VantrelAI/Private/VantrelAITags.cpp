/*
 * Defines native gameplay tags, binding each C++ symbol to its dotted tag string; the dots form
 * the hierarchy that parent matching relies on.
 */
#include "VantrelAITags.h"

QS_DEFINE_NATIVE_TAG(TAG_AI_Behavior_NPCBehavior, "AI.Behavior.NPCBehavior");
QS_DEFINE_NATIVE_TAG(TAG_AI_Behavior_PopulationExtension, "AI.Behavior.PopulationExtension");
QS_DEFINE_NATIVE_TAG(TAG_AI_NPCBehavior, "AI.NPCBehavior");
QS_DEFINE_NATIVE_TAG(TAG_AI_NPCBehavior_Event, "AI.NPCBehavior.Event");
QS_DEFINE_NATIVE_TAG(TAG_AI_NPCBehavior_Event_Done, "AI.NPCBehavior.Event.Done");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_Combat_Hand2Hand, "OstraAI.CharacterState.Combat.Hand2Hand");
