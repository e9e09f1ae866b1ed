#pragma once
// The vocabulary of melee combat: modes, kinds, strengths and directions of attacks, damage kinds,
// switches, kinds of combat animations and enemy behaviour (roots "Combat", "Animation", "AI").
// Native tags of the game, defined in VantrelCombatTags.cpp. Content refers to them by name, so every name
// stays exactly as spelled, misspellings included.
#include "Tags/NativeGameplayTags.h"

// Combat: the root
QS_DECLARE_NATIVE_TAG(TAG_Combat);

// Combat: modes
QS_DECLARE_NATIVE_TAG(TAG_Combat_Mode);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Mode_Fistfight);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Mode_HumanHandToHand);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Mode_HumanSword);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Mode_VampireHandToHand);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Mode_VampireSword);

// Combat: kinds of combat animation
QS_DECLARE_NATIVE_TAG(TAG_Combat_AnimationType_FistfightMode);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AnimationType_HandToHand);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AnimationType_Sword);

// Combat: attack strengths
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackStrength_Light);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackStrength_Medium);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackStrength_Strong);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackStrength_Unarmed);

// Combat: directions of attacks and defences
QS_DECLARE_NATIVE_TAG(TAG_Combat_ActionDirection_Bottom);
QS_DECLARE_NATIVE_TAG(TAG_Combat_ActionDirection_Left);
QS_DECLARE_NATIVE_TAG(TAG_Combat_ActionDirection_Right);
QS_DECLARE_NATIVE_TAG(TAG_Combat_ActionDirection_Top);

// Combat: kinds of damage
QS_DECLARE_NATIVE_TAG(TAG_Combat_Damage_Health);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Damage_Hybrid);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Damage_Stamina);

// Combat: slow motion
QS_DECLARE_NATIVE_TAG(TAG_Combat_Animation_SlowMotionLastEnemy);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Animation_SlowMotionType_Default);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Animation_SlowMotionType_Dodge);

// Combat: attacks by situation and kind
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackAfterAttackParry);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackAfterBlock);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackAfterHit);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackAfterMiss);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackAfterParry);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackAfterPerfectDodge);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackInRiposteWindow);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackInstantKill);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackNewManualDirection);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackPriouette);
QS_DECLARE_NATIVE_TAG(TAG_Combat_AttackUnreactable);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Flank);
QS_DECLARE_NATIVE_TAG(TAG_Combat_NoAdditivesAttack);
QS_DECLARE_NATIVE_TAG(TAG_Combat_OmniAttack);
QS_DECLARE_NATIVE_TAG(TAG_Combat_StunAttack);

// Combat: combos
QS_DECLARE_NATIVE_TAG(TAG_Combat_ComboAttack);
QS_DECLARE_NATIVE_TAG(TAG_Combat_ComboAttack_Ender);
QS_DECLARE_NATIVE_TAG(TAG_Combat_ComboAttack_WithoutSufficientResources);
QS_DECLARE_NATIVE_TAG(TAG_Combat_ComboAttack_WithSufficientResources);

// Combat: critical hits
QS_DECLARE_NATIVE_TAG(TAG_Combat_CriticalHit);
QS_DECLARE_NATIVE_TAG(TAG_Combat_CriticalHit_RefundStamina);

// Combat: additive hits
QS_DECLARE_NATIVE_TAG(TAG_Combat_AdditiveHit);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Vines_AdditiveHit);

// Combat: switches that take an action away
QS_DECLARE_NATIVE_TAG(TAG_Combat_AllowRunning);
QS_DECLARE_NATIVE_TAG(TAG_Combat_BlockCameraDetach);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableAttacking);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableAttackingBottom);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableAttackingLeft);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableAttackingRight);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableAttackingTop);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableAutoSelectingBlockDirection);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableBlocking);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableDashing);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableDefending);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableDefendingBottom);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableDefendingLeft);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableDefendingRight);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableDefendingTop);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisablePlayerLockTargetChange);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisablePlayerQueueAttacking);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisablePlayerSwordUnequip);
QS_DECLARE_NATIVE_TAG(TAG_Combat_DisableReactionsDuringAttacks);

// Combat: directions forced on NPCs
QS_DECLARE_NATIVE_TAG(TAG_Combat_NPC_ForceAttackingBottom);
QS_DECLARE_NATIVE_TAG(TAG_Combat_NPC_ForceAttackingLeft);
QS_DECLARE_NATIVE_TAG(TAG_Combat_NPC_ForceAttackingRight);
QS_DECLARE_NATIVE_TAG(TAG_Combat_NPC_ForceAttackingTop);
QS_DECLARE_NATIVE_TAG(TAG_Combat_NPC_ForceDefendingBottom);
QS_DECLARE_NATIVE_TAG(TAG_Combat_NPC_ForceDefendingLeft);
QS_DECLARE_NATIVE_TAG(TAG_Combat_NPC_ForceDefendingRight);
QS_DECLARE_NATIVE_TAG(TAG_Combat_NPC_ForceDefendingTop);

// Combat: poses, weapon and omniblock
QS_DECLARE_NATIVE_TAG(TAG_Combat_LeftPose);
QS_DECLARE_NATIVE_TAG(TAG_Combat_Omniblock);
QS_DECLARE_NATIVE_TAG(TAG_Combat_PelvisLeftPose);
QS_DECLARE_NATIVE_TAG(TAG_Combat_WantsRightPose);
QS_DECLARE_NATIVE_TAG(TAG_Combat_WeaponInHand);

// Animation: kinds of montages
QS_DECLARE_NATIVE_TAG(TAG_Animation_Attack);
QS_DECLARE_NATIVE_TAG(TAG_Animation_Block);
QS_DECLARE_NATIVE_TAG(TAG_Animation_BlockReaction);
QS_DECLARE_NATIVE_TAG(TAG_Animation_DisableAdditiveHands);
QS_DECLARE_NATIVE_TAG(TAG_Animation_Dodge);
QS_DECLARE_NATIVE_TAG(TAG_Animation_Finisher);
QS_DECLARE_NATIVE_TAG(TAG_Animation_Guard);
QS_DECLARE_NATIVE_TAG(TAG_Animation_Hit);
QS_DECLARE_NATIVE_TAG(TAG_Animation_Montage);
QS_DECLARE_NATIVE_TAG(TAG_Animation_NoAnimation);
QS_DECLARE_NATIVE_TAG(TAG_Animation_Parry);
QS_DECLARE_NATIVE_TAG(TAG_Animation_ParryReaction);
QS_DECLARE_NATIVE_TAG(TAG_Animation_Pet);
QS_DECLARE_NATIVE_TAG(TAG_Animation_QuestMontage);
QS_DECLARE_NATIVE_TAG(TAG_Animation_ShadowDodge);
QS_DECLARE_NATIVE_TAG(TAG_Animation_Taunt);
QS_DECLARE_NATIVE_TAG(TAG_Animation_TurnInPlace);

// AI: enemy combat behaviour
QS_DECLARE_NATIVE_TAG(TAG_AI_Behavior_Blocked);
QS_DECLARE_NATIVE_TAG(TAG_AI_Behavior_Combat_Move);
QS_DECLARE_NATIVE_TAG(TAG_AI_Behavior_Combat_Neutral);
QS_DECLARE_NATIVE_TAG(TAG_AI_Behavior_Combat_Offense);
QS_DECLARE_NATIVE_TAG(TAG_AI_Behavior_Combat_Reaction);
