/*
 * Gives the tags of several modules short names in one namespace. Each constant is a reference
 * bound to a tag object from the included headers, so using the short name or the TAG_ name
 * reaches the same object, and adding a line here creates no new tag. All of them share one type,
 * so the compiler accepts any alias where another was meant; the choice between similar names has
 * to be checked by eye.
 */
#pragma once
// The gameplay tags the combat component reads and writes, by the names content and other modules use.
#include "OstraAITags.h"
#include "Tags/NativeGameplayTags.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"

namespace CombatComponentTags
{
// A constexpr reference is bound before any code runs, so the alias itself has no initialization
// order to respect. The tag behind it still has one: its value is usable only once that tag object
// has been constructed. Being inline, the alias has a single definition however many source files
// include this header.
inline constexpr const FNativeGameplayTag& Fatigued = TAG_Character_State_Fatigued;
// Comes from the OstraAI set, unlike the character-state tags around it, so the AI module's tag is
// the one to look for when tracing who sets it.
inline constexpr const FNativeGameplayTag& UnderSpell = TAG_OstraAI_CharacterState_UnderSpell;
inline constexpr const FNativeGameplayTag& Stun = TAG_Character_State_Stun;
inline constexpr const FNativeGameplayTag& AbilityCasting = TAG_Character_State_AbilityCasting;
inline constexpr const FNativeGameplayTag& Dead = TAG_Character_State_Dead;
inline constexpr const FNativeGameplayTag& PreDeath = TAG_Character_State_PreDeath;
inline constexpr const FNativeGameplayTag& WeaponInHand = TAG_Combat_WeaponInHand;
inline constexpr const FNativeGameplayTag& Taunt = TAG_Character_State_Taunt;
// The alias is shorter than its tag, which is TAG_Character_State_ReflectAttackDamageCharge;
// search for both names when looking for uses.
inline constexpr const FNativeGameplayTag& ReflectCharge = TAG_Character_State_ReflectAttackDamageCharge;
inline constexpr const FNativeGameplayTag& BlockedAttacksAreReflected = TAG_Character_State_BlockedAttacksAreReflected;
inline constexpr const FNativeGameplayTag& ReflectBlockedDamage = TAG_Character_State_ReflectBlockedDamage;
inline constexpr const FNativeGameplayTag& DamageHealth = TAG_Combat_Damage_Health;
inline constexpr const FNativeGameplayTag& DamageStamina = TAG_Combat_Damage_Stamina;
// Bound to a focus ability's tag, not to the TAG_Combat_Damage group of the two lines above,
// despite the similar alias.
inline constexpr const FNativeGameplayTag& DamageMultiplier = TAG_ActiveFocusAbility_DamageMultiplier;
inline constexpr const FNativeGameplayTag& OverrideHealth = TAG_Effect_OverrideHealth;
inline constexpr const FNativeGameplayTag& OverrideStamina = TAG_Effect_OverrideStamina;
inline constexpr const FNativeGameplayTag& BlockStaminaRegenTime = TAG_Effect_BlockStaminaRegen_Time;
inline constexpr const FNativeGameplayTag& AttackNewManualDirection = TAG_Combat_AttackNewManualDirection;
inline constexpr const FNativeGameplayTag& PreviewCalculation = TAG_Abilities_PreviewCalculation;
inline constexpr const FNativeGameplayTag& WeaponFists = TAG_OstraAI_Weapon_Fists;
inline constexpr const FNativeGameplayTag& WeaponClaws = TAG_OstraAI_Weapon_Claws;
inline constexpr const FNativeGameplayTag& WeaponSword = TAG_OstraAI_Weapon_Sword;
inline constexpr const FNativeGameplayTag& HealthTypeHealth = TAG_Stats_HealthType_Health;
inline constexpr const FNativeGameplayTag& HealthTypeAether = TAG_Stats_HealthType_Aether;
inline constexpr const FNativeGameplayTag& HealthTypeBlood = TAG_Stats_HealthType_Blood;
inline constexpr const FNativeGameplayTag& Direction = TAG_OstraAI_Direction;
// These four directions belong to OstraAI. DirTop, DirBottom, DirLeft and DirRight further down
// name the combat module's own action directions. The two sets are separate tags, so a direction
// from one does not equal its namesake in the other and has to be translated where the two systems
// meet.
inline constexpr const FNativeGameplayTag& DirectionTop = TAG_OstraAI_Direction_Top;
inline constexpr const FNativeGameplayTag& DirectionBottom = TAG_OstraAI_Direction_Bottom;
inline constexpr const FNativeGameplayTag& DirectionLeft = TAG_OstraAI_Direction_Left;
inline constexpr const FNativeGameplayTag& DirectionRight = TAG_OstraAI_Direction_Right;
// This is the event tag and the next one the reaction tag; they share the ending
// HitFromWorldDirection but are different objects.
inline constexpr const FNativeGameplayTag& EventHitFromWorldDirection = TAG_OstraAI_Event_HitFromWorldDirection;
inline constexpr const FNativeGameplayTag& ReactionHitFromWorldDirection = TAG_OstraAI_Action_Reaction_HitFromWorldDirection;
inline constexpr const FNativeGameplayTag& HeavyHitReaction = TAG_Effect_HitReactOverride_HeavyHitReaction;
inline constexpr const FNativeGameplayTag& AnimationParry = TAG_Animation_Parry;
// Blocking has several separate tags here: this one for animation, InputBlock for the player's
// input, DisableBlocking for the ban and AIDefenseBlock for the AI's defense. Testing for one says
// nothing about the others.
inline constexpr const FNativeGameplayTag& AnimationBlock = TAG_Animation_Block;
inline constexpr const FNativeGameplayTag& AnimationGuard = TAG_Animation_Guard;
inline constexpr const FNativeGameplayTag& AnimationTurnInPlace = TAG_Animation_TurnInPlace;
inline constexpr const FNativeGameplayTag& AnimationNoAnimation = TAG_Animation_NoAnimation;
inline constexpr const FNativeGameplayTag& AnimationDodge = TAG_Animation_Dodge;
inline constexpr const FNativeGameplayTag& InputBlock = TAG_Player_Input_Block;
inline constexpr const FNativeGameplayTag& NotFacingTarget = TAG_Character_NotFacingTarget;
inline constexpr const FNativeGameplayTag& NotInAimYawRange = TAG_Character_NotInAimYawRange;
inline constexpr const FNativeGameplayTag& DisableAttacking = TAG_Combat_DisableAttacking;
// The four sided tags are separate from DisableAttacking above, so adding one of them does not add
// the general tag. The defending group below is laid out the same way.
inline constexpr const FNativeGameplayTag& DisableAttackingLeft = TAG_Combat_DisableAttackingLeft;
inline constexpr const FNativeGameplayTag& DisableAttackingRight = TAG_Combat_DisableAttackingRight;
inline constexpr const FNativeGameplayTag& DisableAttackingTop = TAG_Combat_DisableAttackingTop;
inline constexpr const FNativeGameplayTag& DisableAttackingBottom = TAG_Combat_DisableAttackingBottom;
inline constexpr const FNativeGameplayTag& DisableDefending = TAG_Combat_DisableDefending;
inline constexpr const FNativeGameplayTag& DisableDefendingLeft = TAG_Combat_DisableDefendingLeft;
inline constexpr const FNativeGameplayTag& DisableDefendingRight = TAG_Combat_DisableDefendingRight;
inline constexpr const FNativeGameplayTag& DisableDefendingTop = TAG_Combat_DisableDefendingTop;
inline constexpr const FNativeGameplayTag& DisableDefendingBottom = TAG_Combat_DisableDefendingBottom;
inline constexpr const FNativeGameplayTag& DisableBlocking = TAG_Combat_DisableBlocking;
inline constexpr const FNativeGameplayTag& DisableDashing = TAG_Combat_DisableDashing;
inline constexpr const FNativeGameplayTag& DisableReactionsDuringAttacks = TAG_Combat_DisableReactionsDuringAttacks;
inline constexpr const FNativeGameplayTag& ComboAttack = TAG_Combat_ComboAttack;
inline constexpr const FNativeGameplayTag& ComboAttackEnder = TAG_Combat_ComboAttack_Ender;
inline constexpr const FNativeGameplayTag& Sprint = TAG_Abilities_Sprint;
// The same tag object that SetCharacterInvisibility adds and removes through its TAG_ name, so
// code testing this alias also sees hidden characters as invincible.
inline constexpr const FNativeGameplayTag& Invincibility = TAG_Effect_Invincibility;
inline constexpr const FNativeGameplayTag& LeftPose = TAG_Combat_LeftPose;
inline constexpr const FNativeGameplayTag& PelvisLeftPose = TAG_Combat_PelvisLeftPose;
inline constexpr const FNativeGameplayTag& WantsRightPose = TAG_Combat_WantsRightPose;
inline constexpr const FNativeGameplayTag& DisableChangingCombatStyle = TAG_Player_DisableChangingCombatStyle;
// The words are turned round compared with the tag, TAG_Abilities_WeaponStow_SkipAnim, so a text
// search for the alias misses direct uses.
inline constexpr const FNativeGameplayTag& SkipStowAnim = TAG_Abilities_WeaponStow_SkipAnim;
inline constexpr const FNativeGameplayTag& ModeHumanSword = TAG_Combat_Mode_HumanSword;
// Fistfight appears both as a combat mode here and as an animation type below, where the tag's own
// name ends in FistfightMode. The two are not interchangeable.
inline constexpr const FNativeGameplayTag& ModeFistfight = TAG_Combat_Mode_Fistfight;
inline constexpr const FNativeGameplayTag& AnimTypeHandToHand = TAG_Combat_AnimationType_HandToHand;
inline constexpr const FNativeGameplayTag& AnimTypeSword = TAG_Combat_AnimationType_Sword;
inline constexpr const FNativeGameplayTag& AnimTypeFistfight = TAG_Combat_AnimationType_FistfightMode;
// The ability's tag; AnimationDodge above is the animation's.
inline constexpr const FNativeGameplayTag& Dodge = TAG_Abilities_Dodge;
inline constexpr const FNativeGameplayTag& DirTop = TAG_Combat_ActionDirection_Top;
inline constexpr const FNativeGameplayTag& DirBottom = TAG_Combat_ActionDirection_Bottom;
inline constexpr const FNativeGameplayTag& DirLeft = TAG_Combat_ActionDirection_Left;
inline constexpr const FNativeGameplayTag& DirRight = TAG_Combat_ActionDirection_Right;
inline constexpr const FNativeGameplayTag& IsVampire = TAG_Player_IsVampire;
inline constexpr const FNativeGameplayTag& AIEventAttackHit = TAG_OstraAI_Event_AttackHit;
inline constexpr const FNativeGameplayTag& AIAttackTypeMeleeSwing = TAG_OstraAI_AttackHitPayload_AttackType_Melee_Swing;
inline constexpr const FNativeGameplayTag& AIAttributeUnblockable = TAG_OstraAI_Action_Attribute_Unblockable;
inline constexpr const FNativeGameplayTag& AIDefenseParry = TAG_OstraAI_Action_Defense_Parry;
inline constexpr const FNativeGameplayTag& AIDefenseBlock = TAG_OstraAI_Action_Defense_Block;
inline constexpr const FNativeGameplayTag& AIDefenseOmniBlock = TAG_OstraAI_Action_Defense_OmniBlock;
inline constexpr const FNativeGameplayTag& AIDefenseAttackParry = TAG_OstraAI_Action_Defense_AttackParry;
} // namespace CombatComponentTags
