/*
 * Defines gameplay tags that native code can refer to by symbol, mainly states and effects of
 * characters, with a few for NPCs, creatures and boss fights. Each symbol is TAG_ plus the tag
 * name with underscores for dots, and some lines add a description. The dots build a hierarchy: a
 * normal match on a parent also finds its children, an exact match does not. Parents such as
 * Character.State exist through their children without a line of their own. Changing a string can
 * break content that stores the old name, although the code still compiles.
 */
#include "VantrelCharacterTags.h"

// Character: the root and general tags
QS_DEFINE_NATIVE_TAG(TAG_Character, "Character");
QS_DEFINE_NATIVE_TAG(TAG_Character_BlockSprinting, "Character.BlockSprinting", "Blocks sprinting");
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff, "Character.Buff", "Character Buff");
QS_DEFINE_NATIVE_TAG(TAG_Character_CastedSpell, "Character.CastedSpell");
// A match on this parent also finds AbilityCooldown and ShowWarning, so query Bleed or Poisoned by
// name where that particular debuff is what matters.
QS_DEFINE_NATIVE_TAG(TAG_Character_Debuff, "Character.Debuff");
QS_DEFINE_NATIVE_TAG(TAG_Character_HasTargetsUnderSpell, "Character.HasTargetsUnderSpell");
QS_DEFINE_NATIVE_TAG(TAG_Character_IsInCombat, "Character.IsInCombat", "Indicates a character being in combat (ex. weapon is equipped)");
QS_DEFINE_NATIVE_TAG(TAG_Character_NotFacingTarget, "Character.NotFacingTarget");
QS_DEFINE_NATIVE_TAG(TAG_Character_NotInAimYawRange, "Character.NotInAimYawRange");
QS_DEFINE_NATIVE_TAG(TAG_Character_PerformedChainedHits, "Character.PerformedChainedHits");
// Matches each Character.Wound tag below, the Heal and Mitigate ones included, so use
// Character.Wound.Has to ask for that one alone.
QS_DEFINE_NATIVE_TAG(TAG_Character_Wound, "Character.Wound");

// Character: buffs, by source
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_ActiveAbility, "Character.Buff.ActiveAbility", "Character Active Ability Buff");
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_Consumable, "Character.Buff.Consumable", "Character Consumable Buff");
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_Consumable_Segmented, "Character.Buff.Consumable.Segmented", "Character Segmented Consumable Buff");
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_Consumable_Timed, "Character.Buff.Consumable.Timed", "Character Timed Consumable Buff");
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_Magical, "Character.Buff.Magical", "Character Magical Buff");
// Three children follow. A buff tagged with just this parent matches Character.Buff.Perk but none
// of the three.
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_Perk, "Character.Buff.Perk", "Character Perk Buff");
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_Perk_Swordmastery, "Character.Buff.Perk.Swordmastery", "Character Buff from Swordmastery Perk");
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_Perk_Vampirism, "Character.Buff.Perk.Vampirism", "Character Buff from Vampirism Perk");
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_Perk_Witchcraft, "Character.Buff.Perk.Witchcraft", "Character Buff from Witchcraft Perk");
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_Service, "Character.Buff.Service", "Character Service Buff");
QS_DEFINE_NATIVE_TAG(TAG_Character_Buff_Service_Medical, "Character.Buff.Service.Medical", "Character Medical Service Buff");

// Character: debuffs
QS_DEFINE_NATIVE_TAG(TAG_Character_Debuff_AbilityCooldown, "Character.Debuff.AbilityCooldown");
QS_DEFINE_NATIVE_TAG(TAG_Character_Debuff_Bleed, "Character.Debuff.Bleed");
QS_DEFINE_NATIVE_TAG(TAG_Character_Debuff_Encumbered, "Character.Debuff.Encumbered");
QS_DEFINE_NATIVE_TAG(TAG_Character_Debuff_Poisoned, "Character.Debuff.Poisoned");
QS_DEFINE_NATIVE_TAG(TAG_Character_Debuff_ShowWarning, "Character.Debuff.ShowWarning");

// Character: wounds
QS_DEFINE_NATIVE_TAG(TAG_Character_Wound_Has, "Character.Wound.Has");
// HealAll is a sibling, not a child: the hierarchy splits at dots, so a match on
// Character.Wound.Heal does not find Character.Wound.HealAll.
QS_DEFINE_NATIVE_TAG(TAG_Character_Wound_Heal, "Character.Wound.Heal");
QS_DEFINE_NATIVE_TAG(TAG_Character_Wound_HealAll, "Character.Wound.HealAll");
QS_DEFINE_NATIVE_TAG(TAG_Character_Wound_Inflict, "Character.Wound.Inflict");
// The same holds for Mitigate and MitigateAll; check for both where either should count.
QS_DEFINE_NATIVE_TAG(TAG_Character_Wound_Mitigate, "Character.Wound.Mitigate");
QS_DEFINE_NATIVE_TAG(TAG_Character_Wound_MitigateAll, "Character.Wound.MitigateAll");

// Character: states
QS_DEFINE_NATIVE_TAG(TAG_Character_State_AbilityCasting, "Character.State.AbilityCasting", "Added to character when they're casting an ability that should override combat animations");
// Independent of ActiveAbilitiesLocked: both rule out casting, so a casting check has to look for
// either, while a check for opening the menu looks for Locked alone.
QS_DEFINE_NATIVE_TAG(TAG_Character_State_ActiveAbilitiesDisabled, "Character.State.ActiveAbilitiesDisabled", "Added to player character for cases when they should not be able to cast active ability, but the radial ability menu can be opened");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_ActiveAbilitiesLocked, "Character.State.ActiveAbilitiesLocked", "Added to player character for cases when they should not be able to cast active ability, or even open the radial ability menu");
// The hierarchy sets no order between this and BlockFinisher; if a character has both, the code
// that reads them has to decide which wins.
QS_DEFINE_NATIVE_TAG(TAG_Character_State_AllowFinishersWhenImmortal, "Character.State.AllowFinishersWhenImmortal", "Allows a character to get finisher'd even though they are immortal (hp can't fall below 1)");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_AllowHumanActiveAbilities, "Character.State.AllowHumanActiveAbilities", "Add to Player to allow using all human active abilities with no limitation to human/vampire state");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_AllowVampireActiveAbilities, "Character.State.AllowVampireActiveAbilities", "Add to Player to allow using all vampire active abilities with no limitation to human/vampire state");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_BlockAdrenalineHealing, "Character.State.BlockAdrenalineHealing", "Added when dealing damage should not heal with adrenaline healing.");
// Sibling of ReflectAttackDamageCharge and ReflectBlockedDamage, so none of the three implies
// another and each is tested by its own name.
QS_DEFINE_NATIVE_TAG(TAG_Character_State_BlockedAttacksAreReflected, "Character.State.BlockedAttacksAreReflected");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_BlockFinisher, "Character.State.BlockFinisher", "Added when effect needs to block finishers to play certain montage on death (for example blood boil lvl3/lvl4 explosion).");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_BlockPerkReviveOnDeath, "Character.State.BlockPerkReviveOnDeath", "Blocks perk-based revive attempts when the player dies.");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_BulletTime, "Character.State.BulletTime", "Added to player during shadowstorm ability, makes enemies unable to iframe and block");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Burning, "Character.State.Burning");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_CantUseAAOnMe, "Character.State.CantUseAAOnMe", "Added to NPCs to disable using AAs on them.");
// A match on this finds neither PreDeath nor DiedInAbilitySequence, so a character holding just
// one of those does not count as dead by this tag.
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Dead, "Character.State.Dead");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_DiedInAbilitySequence, "Character.State.DiedInAbilitySequence", "[OLD AI ONLY] Added when targeted NPC dies for example during focus ability sequence, granted by a gameplay effect which on removal grants proper GE_Death");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_DisableDamageNumbers, "Character.State.DisableDamageNumbers");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_DisableFocusHighlight, "Character.State.DisableFocusHighlight");
// The small l in loot belongs to the symbol, so C++ code has to spell it this way.
QS_DEFINE_NATIVE_TAG(TAG_Character_State_DontGenerateloot, "Character.State.DontGenerateloot");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Exhausted, "Character.State.Exhausted");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Fatigued, "Character.State.Fatigued");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Focus, "Character.State.Focus");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Fog, "Character.State.Fog");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_HasRecentlyKilledSimpleCharacter, "Character.State.HasRecentlyKilledSimpleCharacter");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_HideGameplayCueVFX, "Character.State.HideGameplayCueVFX");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_IsInCinematic, "Character.State.IsInCinematic", "Indicates that the character is currently in cinematic");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_IsInSilverDust, "Character.State.IsInSilverDust");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_IsInVines, "Character.State.IsInVines");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_IsLowHealth, "Character.State.IsLowHealth");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_IsMuted, "Character.State.IsMuted", "When character is for example decapitated therefore cannot scream");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Petrified, "Character.State.Petrified");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_PreDeath, "Character.State.PreDeath", "[OLD AI ONLY] Added when targeted NPC dies for example during focus ability sequence, granted by a gameplay effect which on removal grants proper GE_Death");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_ReflectAttackDamageCharge, "Character.State.ReflectAttackDamageCharge");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_ReflectBlockedDamage, "Character.State.ReflectBlockedDamage");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Stun, "Character.State.Stun");
// Holding this also satisfies a match on Character.State.Stun, so general stun checks need no
// extra case for it. Plain Stun does not satisfy a check for this tag, as matching runs from child
// to parent and not back.
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Stun_MothBrood, "Character.State.Stun.MothBrood");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_SynchronisedAnimationTarget, "Character.State.SynchronisedAnimationTarget");
// Marks the target, while TargetedByFocusAbility marks each participant, the player included; test
// this one to single out who is being finished.
QS_DEFINE_NATIVE_TAG(TAG_Character_State_TargetedByFinisherAbility, "Character.State.TargetedByFinisherAbility", "Added to target actor when finisher type of focus ability is being executed on it.");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_TargetedByFocusAbility, "Character.State.TargetedByFocusAbility", "Added to all combat participants (including player) when focus ability is being played (sequence).");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Taunt, "Character.State.Taunt");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Vanished, "Character.State.Vanished", "When character vanished, ex. Vidmo disappeared or enemy exploded");

// Character: creature kinds, kept for existing content
QS_DEFINE_NATIVE_TAG(TAG_Character_CreatureType_Gargoyle, "Character.CreatureType.Gargoyle", "DEPRECATED");
// Covers more than its name says, so a match does not prove a human. These older tags sit under
// Character, apart from Creature.Type, and a match on one family does not find the other.
QS_DEFINE_NATIVE_TAG(TAG_Character_CreatureType_Human, "Character.CreatureType.Human", "DEPRECATED Also used for Morhesks");
QS_DEFINE_NATIVE_TAG(TAG_Character_CreatureType_Mori, "Character.CreatureType.Mori", "DEPRECATED A.k.a. Vidmo, ghost");
QS_DEFINE_NATIVE_TAG(TAG_Character_CreatureType_Undead, "Character.CreatureType.Undead", "DEPRECATED");
QS_DEFINE_NATIVE_TAG(TAG_Character_CreatureType_Wolf, "Character.CreatureType.Wolf", "DEPRECATED Also used for dogs");

// Character: development
QS_DEFINE_NATIVE_TAG(TAG_Character_Development_PhaseChangeRewards_Locked, "Character.Development.PhaseChangeRewards.Locked", "Character Development Phase Change Rewards Locked");
// Not the parent of Traits.Reset: Trait and Traits are different nodes, so a match on this one
// leaves the reset tag out.
QS_DEFINE_NATIVE_TAG(TAG_Character_Development_Trait, "Character.Development.Trait", "Character Development Trait Tag");
QS_DEFINE_NATIVE_TAG(TAG_Character_Development_Traits_Reset, "Character.Development.Traits.Reset", "Character Development Reset All Traits");

// Character: the player character's own tag
QS_DEFINE_NATIVE_TAG(TAG_Character_Main_Bram, "Character.Main.Bram", "Bram's character tag");

// Character: sockets
QS_DEFINE_NATIVE_TAG(TAG_Character_Socket_Chest, "Character.Socket.Chest");
// The socket tags share the parent Character.Socket, which has no symbol here; code that needs the
// whole group has to request it by name.
QS_DEFINE_NATIVE_TAG(TAG_Character_Socket_CombatLocation, "Character.Socket.CombatLocation");
QS_DEFINE_NATIVE_TAG(TAG_Character_Socket_CombatTargetIndicator, "Character.Socket.CombatTargetIndicator");
QS_DEFINE_NATIVE_TAG(TAG_Character_Socket_EyesBone, "Character.Socket.EyesBone");
QS_DEFINE_NATIVE_TAG(TAG_Character_Socket_EyesOffset, "Character.Socket.EyesOffset");

// NPC
QS_DEFINE_NATIVE_TAG(TAG_NPC_IsVampire, "NPC.IsVampire", "Indicates the NPC being a vampire");

// Creature
QS_DEFINE_NATIVE_TAG(TAG_Creature, "Creature");
// Identification sits beside Creature.Type, not below it, so a match on the type finds none of
// these and a creature can hold tags from both.
QS_DEFINE_NATIVE_TAG(TAG_Creature_Identification_Corrupted, "Creature.Identification.Corrupted");
QS_DEFINE_NATIVE_TAG(TAG_Creature_Identification_NotTargetableByAA, "Creature.Identification.NotTargetableByAA");
// No child is defined here, so a concrete type has no symbol in this list; a match on this parent
// finds whichever types are registered under it.
QS_DEFINE_NATIVE_TAG(TAG_Creature_Type, "Creature.Type");

// Boss: fight phases
QS_DEFINE_NATIVE_TAG(TAG_Boss_State_HpCap90, "Boss.State.HpCap90");
// The phases are siblings with no order between them: a match on Boss.State.Phase.2 does not find
// Boss.State.Phase.3, so a test for phase 2 or later has to name both.
QS_DEFINE_NATIVE_TAG(TAG_Boss_State_Phase_1, "Boss.State.Phase.1");
QS_DEFINE_NATIVE_TAG(TAG_Boss_State_Phase_2, "Boss.State.Phase.2");
// Boss.State.Phase matches the three phases and leaves HpCap90 out, as that one sits directly
// under Boss.State.
QS_DEFINE_NATIVE_TAG(TAG_Boss_State_Phase_3, "Boss.State.Phase.3");
