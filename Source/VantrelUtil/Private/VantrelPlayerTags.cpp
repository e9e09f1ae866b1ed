/*
 * Defines the native tags under the root Player: what the player is and prefers, combat focus, and
 * the inputs with their blockers. State, preferences and inputs differ only in their place in the
 * hierarchy, so the string and its description are what tell a pressed button from a lasting
 * condition. Inputs and the tags that block inputs share the branch Player.Input. Code that walks
 * that whole branch therefore meets both kinds.
 */
#include "VantrelPlayerTags.h"

// Player: the root, state and preferences
QS_DEFINE_NATIVE_TAG(TAG_Player, "Player");
// This holds both ways, from armed to unarmed and back, so it also keeps a player who is already
// unarmed from drawing a sword.
QS_DEFINE_NATIVE_TAG(TAG_Player_DisableChangingCombatStyle, "Player.DisableChangingCombatStyle", "Prevents the player from changing from armed to unarmed combat and vice versa");
QS_DEFINE_NATIVE_TAG(TAG_Player_DisableDeathMontages, "Player.DisableDeathMontages", "Prevents the player character from playing death montages when dying");
// Focus is a tag in its own right and also the parent of the two Player.Focus tags below. The
// inputs Player.Input.Focus and Player.Input.CombatFocus lie in another branch.
QS_DEFINE_NATIVE_TAG(TAG_Player_Focus, "Player.Focus", "Combat Focus");
// The text sets a narrower condition than combat as such: an enemy has to be actually attacking.
QS_DEFINE_NATIVE_TAG(TAG_Player_IsEffectivelyInCombat, "Player.IsEffectivelyInCombat", "Indicates that the player is in combat (there is a actual attacking enemy)");
// Human and vampire are two positive tags, not one tag and its absence. A change of form has to
// remove one and add the other, or passives bound to the human form would see the wrong state.
QS_DEFINE_NATIVE_TAG(TAG_Player_IsHuman, "Player.IsHuman", "Indicates the player being a human (so not a vampire), needed for triggering human only passive abilities");
QS_DEFINE_NATIVE_TAG(TAG_Player_IsInteracting, "Player.IsInteracting", "Indicates the player is currently actively in an interaction");
QS_DEFINE_NATIVE_TAG(TAG_Player_IsVampire, "Player.IsVampire", "Indicates the player being a vampire");
// This and the next tag are preferences that matter when combat starts. They do not say which
// quickslots or weapons are in use at the moment.
QS_DEFINE_NATIVE_TAG(TAG_Player_PreferAAQuickslots, "Player.PreferAAQuickslots", "Indicates that the AA Quickslots should be selected on combat start");
QS_DEFINE_NATIVE_TAG(TAG_Player_PreferUnarmedCombat, "Player.PreferUnarmedCombat", "Indicates that the player should start combat without a sword");
// By its text this counts only for a vampire without a sword: claws when the tag is absent, fists
// when it is present. With a sword in hand it changes nothing.
QS_DEFINE_NATIVE_TAG(TAG_Player_UseFistsAsVampire, "Player.UseFistsAsVampire", "Indicates that the player character should use fists instead of vampire claws when fighting without a sword");

// Player: combat focus
QS_DEFINE_NATIVE_TAG(TAG_Player_Focus_AbilitiesLocked, "Player.Focus.AbilitiesLocked", "States whether entering focus abilities mode should be temporarily disabled.");
// Target and AbilitiesLocked are siblings, so the lock can be tested without regard to the target.
QS_DEFINE_NATIVE_TAG(TAG_Player_Focus_Target, "Player.Focus.Target", "Combat Focus Target");

// Player: inputs and input blockers
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_AbilitySlot1, "Player.Input.AbilitySlot1", "Player Input of Ability Slot 1");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Antigrav, "Player.Input.Antigrav", "Antigrav Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_AttackDirection, "Player.Input.AttackDirection", "Attack Direction Player Input");
// Block is an input like the others, while BlockInteractions, BlockTagAbilities and BlockTraversal
// on the next lines switch something off. The shared word is no sign of a shared role.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Block, "Player.Input.Block", "Block Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_BlockInteractions, "Player.Input.BlockInteractions", "Blocks all interactions");
// The reach is limited to abilities activated by an input tag; the text makes no claim about
// abilities started in another way.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_BlockTagAbilities, "Player.Input.BlockTagAbilities", "Blocks all abilities that are activated by input tag");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_BlockTraversal, "Player.Input.BlockTraversal", "Blocks all traversal input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Cancel, "Player.Input.Cancel", "Cancel Player Input");
// CancelAbility is separate from the general Player.Input.Cancel, so a handler bound to one is not
// bound to the other.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_CancelAbility, "Player.Input.CancelAbility", "Cancel Ability Player Input");
// CastSpell and SpellCast, further down, are two different tags with nearly the same text. Check
// which of them a binding names before changing either.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_CastSpell, "Player.Input.CastSpell", "Cast Spell Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_ChangeWeakSpot, "Player.Input.ChangeWeakSpot", "Change Weak Spot Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_CombatFocus, "Player.Input.CombatFocus", "Combat Focus Mode Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Confirm, "Player.Input.Confirm", "Confirm Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Crouch, "Player.Input.Crouch", "Crouch Player Input");
// Disabled is a switch, not a button, although it stands among the inputs.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Disabled, "Player.Input.Disabled", "Disable Player Input based on tags.");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Dodge, "Player.Input.Dodge", "Dodge Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_DrinkBlood, "Player.Input.DrinkBlood", "Drink Blood Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Execute, "Player.Input.Execute", "Execute Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_FinisherQuick, "Player.Input.FinisherQuick", "Finisher quick Player Input");
// The string is spelled FinishierCinematic, unlike FinisherQuick above, so a search for the
// shorter spelling finds only the quick one.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_FinishierCinematic, "Player.Input.FinishierCinematic", "Finisher cinematic Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Focus, "Player.Input.Focus", "Focus Mode Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_FocusAttack, "Player.Input.FocusAttack", "Focus Attack Player Input");
// The first focus attack carries no number, so the pair runs FocusAttack, FocusAttack2, and the
// name of the first cannot be built by adding a 1.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_FocusAttack2, "Player.Input.FocusAttack2", "Focus Attack 2 Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_HandToHand, "Player.Input.HandToHand", "Toggle Hand To Hand Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_HeavyAttack, "Player.Input.HeavyAttack", "Heavy Attack Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Interact, "Player.Input.Interact", "Interact Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Jump, "Player.Input.Jump", "Jump Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_LadderDrop, "Player.Input.LadderDrop", "Ladder Drop Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_LadderJump, "Player.Input.LadderJump", "Ladder Jump Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_LightAttack, "Player.Input.LightAttack", "Light Attack Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_LLD, "Player.Input.LLD", "Ledge Looking Down");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_LockTarget, "Player.Input.LockTarget", "Lock Target Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_LongDodge, "Player.Input.LongDodge", "Player Input of Long Dodge Ability");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_LookUp, "Player.Input.LookUp", "Look Up Player Input");
// This is a condition on the strength of the movement input, not a button. By the text the limit
// itself does not count: 0.5 is not fast, 0.6 is.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_MoveFast, "Player.Input.MoveFast", "Movement input is highier than 0.5");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_MoveForward, "Player.Input.MoveForward", "Move Forward Player Input");
// Movement has tags for forward and right only, so they name axes rather than four separate
// directions.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_MoveRight, "Player.Input.MoveRight", "Move Right Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_NextTarget, "Player.Input.NextTarget", "Next Target Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_PrevTarget, "Player.Input.PrevTarget", "Prev Target Player Input");
// The quickslots use the same four ends, Bottom, Left, Right and Top, as the combat directions,
// but the two sets of tags are unrelated.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_QuickslotBottom, "Player.Input.QuickslotBottom", "Quickslot Bottom Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_QuickslotLeft, "Player.Input.QuickslotLeft", "Quickslot Left Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_QuickslotRight, "Player.Input.QuickslotRight", "Quickslot Right Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_QuickslotTop, "Player.Input.QuickslotTop", "Quickslot Top Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_SelectFocusAbility, "Player.Input.SelectFocusAbility", "Select Combat Focus Ability");
// Spell numbers start at 1. Code with an index from 0 has to add one: index 0 goes with Spell1 and
// index 3 with Spell4.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Spell1, "Player.Input.Spell1", "Spell 1 Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Spell2, "Player.Input.Spell2", "Spell 2 Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Spell3, "Player.Input.Spell3", "Spell 3 Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Spell4, "Player.Input.Spell4", "Spell 4 Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_SpellCast, "Player.Input.SpellCast", "Spell Cast Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Sprint, "Player.Input.Sprint", "Sprint Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Swordfight, "Player.Input.Swordfight", "Toggle Swordfight Player Input");
// This toggles what happens when combat starts, whereas HandToHand and Swordfight are worded as
// toggles of the fighting style itself.
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_ToggleFightingUnarmedByDefault, "Player.Input.ToggleFightingUnarmedByDefault", "Toggle between fighting armed and unarmed when combat starts");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_ToggleQuickslots, "Player.Input.ToggleQuickslots", "Toggle Quickslots Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Torch, "Player.Input.Torch", "Torch Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Traversal, "Player.Input.Traversal", "Traversal Mode Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Turn, "Player.Input.Turn", "Turn Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Tutorial, "Player.Input.Tutorial", "Activate contextual combat tutorial");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_Walk, "Player.Input.Walk", "Walk Player Input");
QS_DEFINE_NATIVE_TAG(TAG_Player_Input_WeaponChange, "Player.Input.WeaponChange", "Switch weapon Input");
