/*
 * Defines the native tags for fighting, for the kinds of animation that go with it and for enemy
 * combat behaviour, under the roots Combat, Animation and AI. Each definition ties a C++ variable
 * to a dotted string, and the variable name is TAG_ plus that string with its dots turned into
 * underscores. A third argument, where given, describes the tag in words. No definition reads
 * another, so the lines share no state. Renaming a string changes the tag itself, so whatever
 * refers to the tag by its text has to change with it.
 */
#include "VantrelCombatTags.h"

// Combat: the root
QS_DEFINE_NATIVE_TAG(TAG_Combat, "Combat");

// Combat: modes
QS_DEFINE_NATIVE_TAG(TAG_Combat_Mode, "Combat.Mode");
// Fistfight is the one mode without a Human or Vampire prefix; hand-to-hand and sword each come in
// both forms, which makes five modes below Combat.Mode.
QS_DEFINE_NATIVE_TAG(TAG_Combat_Mode_Fistfight, "Combat.Mode.Fistfight");
QS_DEFINE_NATIVE_TAG(TAG_Combat_Mode_HumanHandToHand, "Combat.Mode.HumanHandToHand");
QS_DEFINE_NATIVE_TAG(TAG_Combat_Mode_HumanSword, "Combat.Mode.HumanSword");
QS_DEFINE_NATIVE_TAG(TAG_Combat_Mode_VampireHandToHand, "Combat.Mode.VampireHandToHand");
QS_DEFINE_NATIVE_TAG(TAG_Combat_Mode_VampireSword, "Combat.Mode.VampireSword");

// Combat: kinds of combat animation
QS_DEFINE_NATIVE_TAG(TAG_Combat_AnimationType_FistfightMode, "Combat.AnimationType.FistfightMode");
// These three types do not split into human and vampire, so two modes can share one type. The
// names do not line up either: the mode is Fistfight and the type is FistfightMode, so swapping
// the prefix of a mode string does not give a type string.
QS_DEFINE_NATIVE_TAG(TAG_Combat_AnimationType_HandToHand, "Combat.AnimationType.HandToHand");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AnimationType_Sword, "Combat.AnimationType.Sword");

// Combat: attack strengths
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackStrength_Light, "Combat.AttackStrength.Light");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackStrength_Medium, "Combat.AttackStrength.Medium");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackStrength_Strong, "Combat.AttackStrength.Strong");
// Unarmed sits beside Light, Medium and Strong as a fourth value, so code that branches on the
// strength needs a case for it and cannot treat the group as a scale of three.
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackStrength_Unarmed, "Combat.AttackStrength.Unarmed");

// Combat: directions of attacks and defences
QS_DEFINE_NATIVE_TAG(TAG_Combat_ActionDirection_Bottom, "Combat.ActionDirection.Bottom");
// The four ends Bottom, Left, Right and Top come back in the DisableAttacking, DisableDefending
// and NPC.Force tags below. A new direction here would need a partner in each of those sets.
QS_DEFINE_NATIVE_TAG(TAG_Combat_ActionDirection_Left, "Combat.ActionDirection.Left");
QS_DEFINE_NATIVE_TAG(TAG_Combat_ActionDirection_Right, "Combat.ActionDirection.Right");
QS_DEFINE_NATIVE_TAG(TAG_Combat_ActionDirection_Top, "Combat.ActionDirection.Top");

// Combat: kinds of damage
QS_DEFINE_NATIVE_TAG(TAG_Combat_Damage_Health, "Combat.Damage.Health");
// Hybrid is a value of its own beside Health and Stamina, not a parent of the two.
QS_DEFINE_NATIVE_TAG(TAG_Combat_Damage_Hybrid, "Combat.Damage.Hybrid");
QS_DEFINE_NATIVE_TAG(TAG_Combat_Damage_Stamina, "Combat.Damage.Stamina");

// Combat: slow motion
QS_DEFINE_NATIVE_TAG(TAG_Combat_Animation_SlowMotionLastEnemy, "Combat.Animation.SlowMotionLastEnemy");
// SlowMotionType is a level of its own below Combat.Animation, so Default and Dodge are its
// children, while SlowMotionLastEnemy hangs directly on Combat.Animation. Combat.AnimationType is
// a different branch.
QS_DEFINE_NATIVE_TAG(TAG_Combat_Animation_SlowMotionType_Default, "Combat.Animation.SlowMotionType.Default");
QS_DEFINE_NATIVE_TAG(TAG_Combat_Animation_SlowMotionType_Dodge, "Combat.Animation.SlowMotionType.Dodge");

// Combat: attacks by situation and kind
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackAfterAttackParry, "Combat.AttackAfterAttackParry");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackAfterBlock, "Combat.AttackAfterBlock");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackAfterHit, "Combat.AttackAfterHit");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackAfterMiss, "Combat.AttackAfterMiss");
// AttackAfterParry and AttackAfterAttackParry are separate siblings. Neither is a child of the
// other, so testing for one says nothing about the other.
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackAfterParry, "Combat.AttackAfterParry");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackAfterPerfectDodge, "Combat.AttackAfterPerfectDodge");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackInRiposteWindow, "Combat.AttackInRiposteWindow");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackInstantKill, "Combat.AttackInstantKill");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackNewManualDirection, "Combat.AttackNewManualDirection");
// The string and the variable share the spelling Priouette, and a lookup by text has to use
// exactly that.
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackPriouette, "Combat.AttackPriouette");
QS_DEFINE_NATIVE_TAG(TAG_Combat_AttackUnreactable, "Combat.AttackUnreactable");
QS_DEFINE_NATIVE_TAG(TAG_Combat_Flank, "Combat.Flank");
QS_DEFINE_NATIVE_TAG(TAG_Combat_NoAdditivesAttack, "Combat.NoAdditivesAttack");
QS_DEFINE_NATIVE_TAG(TAG_Combat_OmniAttack, "Combat.OmniAttack");
QS_DEFINE_NATIVE_TAG(TAG_Combat_StunAttack, "Combat.StunAttack");

// Combat: combos
QS_DEFINE_NATIVE_TAG(TAG_Combat_ComboAttack, "Combat.ComboAttack");
// The dot makes Ender a child of Combat.ComboAttack, unlike the attack tags above, which are all
// direct children of Combat.
QS_DEFINE_NATIVE_TAG(TAG_Combat_ComboAttack_Ender, "Combat.ComboAttack.Ender");
// This tag and the next form an opposite pair, but they are two independent tags. Whoever sets one
// has to clear the other, since nothing in the definitions keeps both from being present.
QS_DEFINE_NATIVE_TAG(TAG_Combat_ComboAttack_WithoutSufficientResources, "Combat.ComboAttack.WithoutSufficientResources");
QS_DEFINE_NATIVE_TAG(TAG_Combat_ComboAttack_WithSufficientResources, "Combat.ComboAttack.WithSufficientResources");

// Combat: critical hits
QS_DEFINE_NATIVE_TAG(TAG_Combat_CriticalHit, "Combat.CriticalHit");
QS_DEFINE_NATIVE_TAG(TAG_Combat_CriticalHit_RefundStamina, "Combat.CriticalHit.RefundStamina");

// Combat: additive hits
QS_DEFINE_NATIVE_TAG(TAG_Combat_AdditiveHit, "Combat.AdditiveHit");
// The parent here is Combat.Vines, so this tag is no child of Combat.AdditiveHit although the last
// part is the same.
QS_DEFINE_NATIVE_TAG(TAG_Combat_Vines_AdditiveHit, "Combat.Vines.AdditiveHit");

// Combat: switches that take an action away
QS_DEFINE_NATIVE_TAG(TAG_Combat_AllowRunning, "Combat.AllowRunning", "Allows running in combat");
QS_DEFINE_NATIVE_TAG(TAG_Combat_BlockCameraDetach, "Combat.BlockCameraDetach");
// The Disable tags forbid by being present, whereas Combat.AllowRunning permits by being present.
// A test copied from one kind to the other has to be inverted.
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableAttacking, "Combat.DisableAttacking");
// The direction is joined to the name without a dot, so this is a sibling of
// Combat.DisableAttacking and not its child. To learn whether a left attack is barred, both
// Combat.DisableAttacking and Combat.DisableAttackingLeft have to be looked at.
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableAttackingBottom, "Combat.DisableAttackingBottom");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableAttackingLeft, "Combat.DisableAttackingLeft");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableAttackingRight, "Combat.DisableAttackingRight");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableAttackingTop, "Combat.DisableAttackingTop");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableAutoSelectingBlockDirection, "Combat.DisableAutoSelectingBlockDirection");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableBlocking, "Combat.DisableBlocking");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableDashing, "Combat.DisableDashing");
// Defending has a general tag and four directional ones, as attacking does. DisableBlocking and
// DisableDashing above are separate tags without directions.
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableDefending, "Combat.DisableDefending");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableDefendingBottom, "Combat.DisableDefendingBottom");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableDefendingLeft, "Combat.DisableDefendingLeft");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableDefendingRight, "Combat.DisableDefendingRight");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableDefendingTop, "Combat.DisableDefendingTop");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisablePlayerLockTargetChange, "Combat.DisablePlayerLockTargetChange");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisablePlayerQueueAttacking, "Combat.DisablePlayerQueueAttacking");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisablePlayerSwordUnequip, "Combat.DisablePlayerSwordUnequip");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableReactionsDuringAttacks, "Combat.DisableReactionsDuringAttacks");

// Combat: directions forced on NPCs
QS_DEFINE_NATIVE_TAG(TAG_Combat_NPC_ForceAttackingBottom, "Combat.NPC.ForceAttackingBottom");
// The NPC level keeps these eight apart from the Disable tags, which carry no such level. They
// name a direction to use, not one to avoid.
QS_DEFINE_NATIVE_TAG(TAG_Combat_NPC_ForceAttackingLeft, "Combat.NPC.ForceAttackingLeft");
QS_DEFINE_NATIVE_TAG(TAG_Combat_NPC_ForceAttackingRight, "Combat.NPC.ForceAttackingRight");
QS_DEFINE_NATIVE_TAG(TAG_Combat_NPC_ForceAttackingTop, "Combat.NPC.ForceAttackingTop");
QS_DEFINE_NATIVE_TAG(TAG_Combat_NPC_ForceDefendingBottom, "Combat.NPC.ForceDefendingBottom");
QS_DEFINE_NATIVE_TAG(TAG_Combat_NPC_ForceDefendingLeft, "Combat.NPC.ForceDefendingLeft");
QS_DEFINE_NATIVE_TAG(TAG_Combat_NPC_ForceDefendingRight, "Combat.NPC.ForceDefendingRight");
QS_DEFINE_NATIVE_TAG(TAG_Combat_NPC_ForceDefendingTop, "Combat.NPC.ForceDefendingTop");

// Combat: poses, weapon and omniblock
QS_DEFINE_NATIVE_TAG(TAG_Combat_LeftPose, "Combat.LeftPose");
QS_DEFINE_NATIVE_TAG(TAG_Combat_Omniblock, "Combat.Omniblock");
// PelvisLeftPose and LeftPose are separate siblings, and WantsRightPose names a wish, so it should
// not be read as the plain opposite of LeftPose.
QS_DEFINE_NATIVE_TAG(TAG_Combat_PelvisLeftPose, "Combat.PelvisLeftPose");
QS_DEFINE_NATIVE_TAG(TAG_Combat_WantsRightPose, "Combat.WantsRightPose");
QS_DEFINE_NATIVE_TAG(TAG_Combat_WeaponInHand, "Combat.WeaponInHand");

// Animation: kinds of montages
QS_DEFINE_NATIVE_TAG(TAG_Animation_Attack, "Animation.Attack");
// Animation is a root beside Combat, so these tags fall outside anything that looks below Combat,
// including Combat.Animation.
QS_DEFINE_NATIVE_TAG(TAG_Animation_Block, "Animation.Block");
// BlockReaction is a sibling of Animation.Block, just as ParryReaction is of Animation.Parry; a
// check for the action does not name the reaction.
QS_DEFINE_NATIVE_TAG(TAG_Animation_BlockReaction, "Animation.BlockReaction");
QS_DEFINE_NATIVE_TAG(TAG_Animation_DisableAdditiveHands, "Animation.DisableAdditiveHands");
QS_DEFINE_NATIVE_TAG(TAG_Animation_Dodge, "Animation.Dodge");
QS_DEFINE_NATIVE_TAG(TAG_Animation_Finisher, "Animation.Finisher");
QS_DEFINE_NATIVE_TAG(TAG_Animation_Guard, "Animation.Guard");
QS_DEFINE_NATIVE_TAG(TAG_Animation_Hit, "Animation.Hit");
QS_DEFINE_NATIVE_TAG(TAG_Animation_Montage, "Animation.Montage");
QS_DEFINE_NATIVE_TAG(TAG_Animation_NoAnimation, "Animation.NoAnimation");
QS_DEFINE_NATIVE_TAG(TAG_Animation_Parry, "Animation.Parry");
QS_DEFINE_NATIVE_TAG(TAG_Animation_ParryReaction, "Animation.ParryReaction");
QS_DEFINE_NATIVE_TAG(TAG_Animation_Pet, "Animation.Pet");
QS_DEFINE_NATIVE_TAG(TAG_Animation_QuestMontage, "Animation.QuestMontage");
// ShadowDodge is no child of Animation.Dodge, so code meant for both kinds of dodge has to name
// both.
QS_DEFINE_NATIVE_TAG(TAG_Animation_ShadowDodge, "Animation.ShadowDodge");
QS_DEFINE_NATIVE_TAG(TAG_Animation_Taunt, "Animation.Taunt");
QS_DEFINE_NATIVE_TAG(TAG_Animation_TurnInPlace, "Animation.TurnInPlace");

// AI: enemy combat behaviour
QS_DEFINE_NATIVE_TAG(TAG_AI_Behavior_Blocked, "AI.Behavior.Blocked", "Blocks enemy behaviour entirely");
// Move, Neutral, Offense and Reaction share the parent AI.Behavior.Combat. Blocked lies one level
// higher, in keeping with its text, which stops behaviour as a whole and not just combat.
QS_DEFINE_NATIVE_TAG(TAG_AI_Behavior_Combat_Move, "AI.Behavior.Combat.Move", "Enemy is moving during combat");
QS_DEFINE_NATIVE_TAG(TAG_AI_Behavior_Combat_Neutral, "AI.Behavior.Combat.Neutral", "Neutral combat behavior");
QS_DEFINE_NATIVE_TAG(TAG_AI_Behavior_Combat_Offense, "AI.Behavior.Combat.Offense", "Offensive combat behavior");
QS_DEFINE_NATIVE_TAG(TAG_AI_Behavior_Combat_Reaction, "AI.Behavior.Combat.Reaction", "Combat behavior in reaction to player combo ending");
