#pragma once
// Gameplay tags of the AI plug-in.
#include "Tags/NativeGameplayTags.h"

// An agent's combat started; an agent's path turned out to be blocked while it followed a road.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_Combat_Started);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_PathBlocked);
// The target of an agent's fight got away.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_TargetEscaped);
// The player took a stealable thing (with FOstraAI_ItemStolen_Payload) or opened a stealable container; the player's
// risk of punishment changed.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_Item_Stolen);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_Item_Opened);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_RiskOfPunishment_Changed);
// The death reaction of an AI agent, and the one without its death montage.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Died);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_DiedWithoutMontage);
// While an agent carries it, the player does not turn towards it in combat (set during its dash).
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_CharacterState_DisablePlayerRotationTowardsCharacter);
// The body type a humanoid takes from its skeleton ("IsFeale" is how content spells it).
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Def_IsMale);
// The character is the player (its ability system carries it from begin play on).
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Def_IsPlayer);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Def_IsFeale);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Def_IsKid);
// The agent wants to fall unconscious (a quest persisted it on the NPC's stub).
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Flag_WantUnconscious);
// The agent is unconscious, and unconscious from having its blood drunk.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Flag_Unconscious);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Flag_BloodDirnkingUnconscious);
// The agent knows attack windows: its combat waits for them.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Flag_AttackWindow_Present);
// The agent is on its way through a door (added on the door's approach, removed on leaving it).
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Flag_UsingDoor);
// The agent's weapon, and the damage and stamina parameters its attacks carry (read by the damage calculations).
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Weapon_Fists);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Weapon_Claws);
// The strongest strength of an attack's hit.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Strength_Strong);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Weapon_Sword);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Parameter_Damage);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Parameter_StaminaCost);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Action_Attribute_ConsumeWeakSpot);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Flag_AllowCombatWithoutPath);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Action_Attack);
// Focus abilities: an agent that may not be put into ability mode, and the events of an agent's part in one.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_CharacterState_Untargetable);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_ExitedVats);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_SomeoneShadowsteppedThroughMe);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_StartedVats);
// A focus ability is about to start on the agent, and one started on another agent near it.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_PrepareForVats);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_StartedVatsForOther);
// The player's combat follows these: an NPC's attack on the player announced and performed, the player's attack
// defended or landing, an agent's weak spot changing.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_NPCAttackStarted);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_NPCAttackPerformed);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_AttackDefended);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_SuccessfulHitDealt);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Event_WeakSpotChanged);
// An agent open to a critical hit; the agent holds the standard attack ticket.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_WeakSpot);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Ticket_Standard);
// The animation notifies of combat montages, sent to the agents of stub-driven NPCs.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_Begin);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_End);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_SingleHit);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Begin);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Tick);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_End);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Action_Generic_Wait);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Action_Move);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_ReactionType_Community);
