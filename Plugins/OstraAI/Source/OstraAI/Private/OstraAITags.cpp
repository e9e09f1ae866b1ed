/*
 * Defines the OstraAI plugin's gameplay tag vocabulary by binding a C++ symbol to a dotted string
 * on each line. The symbol is the string with its dots turned into underscores and TAG_ put in
 * front, so either one can be derived from the other. The strings form a tree under OstraAI, and
 * Unreal's parent matching lets a check against a short tag accept the longer tags below it, but
 * not the reverse. There is no control flow here: the entries are names whose meaning comes from
 * the code and data that use them. Renaming a string changes the tag's identity, so assets, config
 * and code that name it must change with it.
 */
#include "OstraAITags.h"

// AP
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AP_HideFromRain, "OstraAI.AP.HideFromRain");

// Action
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action, "OstraAI.Action");
// A middle level of the tree that is also a tag in its own right. With Unreal's MatchesTag,
// Action.Attack.Melee.Swing matches Action.Attack, while Action.Attack does not match
// Action.Attack.Melee.Swing. Code asking "is this some kind of attack" should therefore test
// against this short form, and code that needs one particular attack should test against the leaf.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attack, "OstraAI.Action.Attack");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attack_Melee, "OstraAI.Action.Attack.Melee");
// The same Melee.Swing ending appears again below AttackHitPayload.AttackType. The two are
// unrelated tags, because identity is the full path, so comparing one with the other fails and
// moving between the branches takes an explicit mapping.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attack_Melee_Swing, "OstraAI.Action.Attack.Melee.Swing");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attack_Melee_Thrust, "OstraAI.Action.Attack.Melee.Thrust");
// Melee and Ranged are siblings, so a check against Ranged accepts Burst, Shot and Throw and
// rejects Swing and Thrust. A new attack kind placed directly under Attack would pass the general
// Attack check but neither of these two.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attack_Ranged, "OstraAI.Action.Attack.Ranged");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attack_Ranged_Burst, "OstraAI.Action.Attack.Ranged.Burst");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attack_Ranged_Shot, "OstraAI.Action.Attack.Ranged.Shot");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attack_Ranged_Throw, "OstraAI.Action.Attack.Ranged.Throw");
// Attribute sits next to Attack and Defense, not below them. An attribute tag therefore says
// nothing about the kind of action: something that is both a swing and unblockable has to carry
// two tags, such as Action.Attack.Melee.Swing and Action.Attribute.Unblockable.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attribute, "OstraAI.Action.Attribute");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attribute_Additive, "OstraAI.Action.Attribute.Additive");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attribute_ConsumeWeakSpot, "OstraAI.Action.Attribute.ConsumeWeakSpot");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attribute_FromBehind, "OstraAI.Action.Attribute.FromBehind");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attribute_NoIndicator, "OstraAI.Action.Attribute.NoIndicator");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attribute_Unblockable, "OstraAI.Action.Attribute.Unblockable");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Attribute_Unreactable, "OstraAI.Action.Attribute.Unreactable");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Behavior, "OstraAI.Action.Behavior");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Defense, "OstraAI.Action.Defense");
// Matching works on whole segments between dots, not on parts of words. AttackParry is a sibling
// of Parry, so a check against Defense.Parry does not accept it, and a check against Defense
// accepts both.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Defense_AttackParry, "OstraAI.Action.Defense.AttackParry");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Defense_Barrier, "OstraAI.Action.Defense.Barrier");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Defense_Block, "OstraAI.Action.Defense.Block");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Defense_Dodge, "OstraAI.Action.Defense.Dodge");
// This is a narrower form of Dodge. A hierarchical check against Defense.Dodge accepts it, but an
// exact comparison with Defense.Dodge does not, so the choice between the two kinds of comparison
// decides whether this variant is included.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Defense_Dodge_AwayFromAttacker, "OstraAI.Action.Defense.Dodge.AwayFromAttacker");
// OmniBlock is separate from Defense.Block and not a child of it, so code that handles Block has
// to name OmniBlock as well if both are to be treated alike.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Defense_OmniBlock, "OstraAI.Action.Defense.OmniBlock");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Defense_Parry, "OstraAI.Action.Defense.Parry");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Defense_Shield, "OstraAI.Action.Defense.Shield");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Finisher, "OstraAI.Action.Finisher");
// The digit is a plain text segment like any other. Tags have no numeric order, so Finisher.1 and
// Finisher.2 can be told apart but not compared as smaller and larger, and the number cannot be
// used as an index without parsing or a lookup.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Finisher_1, "OstraAI.Action.Finisher.1");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Finisher_2, "OstraAI.Action.Finisher.2");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Finisher_Claws, "OstraAI.Action.Finisher.Claws");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Finisher_Hands, "OstraAI.Action.Finisher.Hands");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Finisher_Sword, "OstraAI.Action.Finisher.Sword");
// SwordClaw shares its first letters with Sword but is a sibling, since no dot separates the two
// parts. A check against Finisher.Sword rejects it, and so does one against Finisher.Claws.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Finisher_SwordClaw, "OstraAI.Action.Finisher.SwordClaw");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic, "OstraAI.Action.Generic");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_Alarm, "OstraAI.Action.Generic.Alarm");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_Cheer, "OstraAI.Action.Generic.Cheer");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_DrawWeapon, "OstraAI.Action.Generic.DrawWeapon");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_Fix, "OstraAI.Action.Generic.Fix");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_Give, "OstraAI.Action.Generic.Give");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_Open, "OstraAI.Action.Generic.Open");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_StowWeapon, "OstraAI.Action.Generic.StowWeapon");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_Take, "OstraAI.Action.Generic.Take");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_Talk, "OstraAI.Action.Generic.Talk");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_Taunt, "OstraAI.Action.Generic.Taunt");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Generic_Wait, "OstraAI.Action.Generic.Wait");
// There are three separate reaction families under Action: InstigatorReaction, Reaction and
// TargetReaction. A check against Action.Reaction catches neither of the other two, because the
// segment names differ, so code that wants every family must test three parents or go up to
// Action, which also lets in attacks, moves and the rest.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_InstigatorReaction, "OstraAI.Action.InstigatorReaction");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_InstigatorReaction_AttackParried, "OstraAI.Action.InstigatorReaction.AttackParried");
// Blocked exists here and under TargetReaction. The parent segment is what tells the two sides
// apart, so passing on just the last segment would lose that information.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_InstigatorReaction_Blocked, "OstraAI.Action.InstigatorReaction.Blocked");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_InstigatorReaction_DealtDamage, "OstraAI.Action.InstigatorReaction.DealtDamage");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_InstigatorReaction_Omniblocked, "OstraAI.Action.InstigatorReaction.Omniblocked");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_InstigatorReaction_Parried, "OstraAI.Action.InstigatorReaction.Parried");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Move, "OstraAI.Action.Move");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Move_Climb, "OstraAI.Action.Move.Climb");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Move_Crouch, "OstraAI.Action.Move.Crouch");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Move_Dash, "OstraAI.Action.Move.Dash");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Move_Jump, "OstraAI.Action.Move.Jump");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Move_Run, "OstraAI.Action.Move.Run");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Move_Teleport, "OstraAI.Action.Move.Teleport");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Move_Walk, "OstraAI.Action.Move.Walk");
// None is a real, registered name and not the same as an empty gameplay tag. A variable holding it
// passes IsValid, while a default-constructed tag does not, so a test for "no action" may need to
// consider both forms. It also matches its parent Action like any other child.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_None, "OstraAI.Action.None");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Random, "OstraAI.Action.Random");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction, "OstraAI.Action.Reaction");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Alarmed, "OstraAI.Action.Reaction.Alarmed");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_BodyFound, "OstraAI.Action.Reaction.BodyFound");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Bumped, "OstraAI.Action.Reaction.Bumped");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Bypass, "OstraAI.Action.Reaction.Bypass");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Damaged, "OstraAI.Action.Reaction.Damaged");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Died, "OstraAI.Action.Reaction.Died");
// A sibling of Died, not a child. A check against Reaction.Died misses this one, so logic that
// must run for either kind of death reaction has to test both tags.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_DiedWithoutMontage, "OstraAI.Action.Reaction.DiedWithoutMontage");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_ExitedVats, "OstraAI.Action.Reaction.ExitedVats");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Fainted, "OstraAI.Action.Reaction.Fainted");
// HideFromRain is also defined under AP. The one here names a reaction and the other belongs to
// the AP branch, so neither can stand in for the other in a query.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_HideFromRain, "OstraAI.Action.Reaction.HideFromRain");
// This has a counterpart in Event.HitFromWorldDirection, as ExitedVats and Pain have in the Event
// branch. The Event tag and the Action.Reaction tag are different names, so going from one to the
// other needs code or data that links them.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_HitFromWorldDirection, "OstraAI.Action.Reaction.HitFromWorldDirection");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Pain, "OstraAI.Action.Reaction.Pain");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_ResumeFear, "OstraAI.Action.Reaction.ResumeFear");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Scared, "OstraAI.Action.Reaction.Scared");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Reaction_Stunned, "OstraAI.Action.Reaction.Stunned");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Sequence, "OstraAI.Action.Sequence");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_TargetReaction, "OstraAI.Action.TargetReaction");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_TargetReaction_Blocked, "OstraAI.Action.TargetReaction.Blocked");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Unbreakable, "OstraAI.Action.Unbreakable");
// UseBehavior and Behavior are two independent children of Action. Neither implies the other in a
// tag check.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_UseBehavior, "OstraAI.Action.UseBehavior");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Work, "OstraAI.Action.Work");
// The leading zero is part of the name. A lookup built from a number must pad to two digits: 1 has
// to become Default01, as Default1 would be a different tag.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Work_Default01, "OstraAI.Action.Work.Default01");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Work_Default02, "OstraAI.Action.Work.Default02");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Action_Work_Default03, "OstraAI.Action.Work.Default03");

// AttackHitPayload
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AttackHitPayload, "OstraAI.AttackHitPayload");
// AttackType adds a level between the payload root and the attack kind. A check against this tag
// accepts AttackType.Melee and AttackType.Melee.Swing, which leaves room for other payload
// categories beside it without mixing them up with attack kinds.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AttackHitPayload_AttackType, "OstraAI.AttackHitPayload.AttackType");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AttackHitPayload_AttackType_Melee, "OstraAI.AttackHitPayload.AttackType.Melee");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AttackHitPayload_AttackType_Melee_Swing, "OstraAI.AttackHitPayload.AttackType.Melee.Swing");

// BehaviorModifier
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_BehaviorModifier_AlwaysKeepStandardTicket, "OstraAI.BehaviorModifier.AlwaysKeepStandardTicket");
// The modifiers here are leaves with no C++ symbol for OstraAI.BehaviorModifier itself. Unreal
// still knows that parent, because registering a dotted tag implies its ancestors, but code in C++
// has to request it by string or test the modifiers one by one.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_BehaviorModifier_OccupyFurthestOrbit, "OstraAI.BehaviorModifier.OccupyFurthestOrbit");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_BehaviorModifier_PerformOnlyCounterAttacks, "OstraAI.BehaviorModifier.PerformOnlyCounterAttacks");

// BehaviorState
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_BehaviorState, "OstraAI.BehaviorState");

// Bypassing
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Bypassing, "OstraAI.Bypassing");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Bypassing_Mode, "OstraAI.Bypassing.Mode");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Bypassing_Mode_FullCapsule, "OstraAI.Bypassing.Mode.FullCapsule");

// Character
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Character, "OstraAI.Character");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Character_Animal, "OstraAI.Character.Animal");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Character_Animal_Bear, "OstraAI.Character.Animal.Bear");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Character_Animal_Chicken, "OstraAI.Character.Animal.Chicken");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Character_Animal_Wolf, "OstraAI.Character.Animal.Wolf");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Character_Humanoid, "OstraAI.Character.Humanoid");
// Being a player is expressed in three branches: Character.Player, Def.IsPlayer and
// Faction.Player. They are unrelated to the tag system, so having one does not imply the others,
// and a check must use the branch that the data in question is filled from.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Character_Player, "OstraAI.Character.Player");

// CharacterPose
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterPose, "OstraAI.CharacterPose");
// Left and Right appear as leaves in several branches, among them CharacterPose, Direction, Side
// and WeakSpot. CharacterPose.Left is not equal to Side.Left, so a value read from one branch must
// be translated before it is compared with another.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterPose_Left, "OstraAI.CharacterPose.Left");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterPose_Right, "OstraAI.CharacterPose.Right");

// CharacterSlot
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterSlot, "OstraAI.CharacterSlot");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterSlot_Head, "OstraAI.CharacterSlot.Head");
// The side is part of the leaf name here and not a level of its own. No single parent selects both
// left-hand slots: a query for the left side has to list LeftFoot and LeftHand, and one for both
// feet has to list LeftFoot and RightFoot.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterSlot_LeftFoot, "OstraAI.CharacterSlot.LeftFoot");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterSlot_LeftHand, "OstraAI.CharacterSlot.LeftHand");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterSlot_RightFoot, "OstraAI.CharacterSlot.RightFoot");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterSlot_RightHand, "OstraAI.CharacterSlot.RightHand");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterSlot_Tail, "OstraAI.CharacterSlot.Tail");

// CharacterSlotAlias
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterSlotAlias, "OstraAI.CharacterSlotAlias");
// CharacterSlotAlias is a root beside CharacterSlot, not below it, so an alias never matches a
// check against CharacterSlot. An alias has to be resolved to a concrete slot, such as RightHand,
// before it can be used where a slot tag is expected.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterSlotAlias_Primary, "OstraAI.CharacterSlotAlias.Primary");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterSlotAlias_Secondary, "OstraAI.CharacterSlotAlias.Secondary");

// CharacterState
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState, "OstraAI.CharacterState");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_Combat, "OstraAI.CharacterState.Combat");
// Default and Neutral are both ordinary tags with no link between them. A character with neither
// is in a third condition, so a missing state should not be assumed to equal Default.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_Default, "OstraAI.CharacterState.Default");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_DisablePlayerRotationTowardsCharacter, "OstraAI.CharacterState.DisablePlayerRotationTowardsCharacter");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_Finisher, "OstraAI.CharacterState.Finisher");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_MothBrood, "OstraAI.CharacterState.MothBrood");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_Neutral, "OstraAI.CharacterState.Neutral");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_Pain, "OstraAI.CharacterState.Pain");
// PassiveCombat does not match CharacterState.Combat, since it is a sibling with a longer name.
// Code that should treat both as fighting has to test for both.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_PassiveCombat, "OstraAI.CharacterState.PassiveCombat");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_PerformingBestNodeInject, "OstraAI.CharacterState.PerformingBestNodeInject");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_Running, "OstraAI.CharacterState.Running");
// This describes a character, while the ticket itself is named by Ticket.Standard in another
// branch. Holding the state does not make a Ticket check succeed.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_StandardTicketPriority, "OstraAI.CharacterState.StandardTicketPriority");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_UnderSpell, "OstraAI.CharacterState.UnderSpell");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterState_Untargetable, "OstraAI.CharacterState.Untargetable");

// CharacterStatus
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterStatus, "OstraAI.CharacterStatus");
// CharacterStatus, CharacterState and Status are three separate roots with similar names. A check
// against CharacterState does not see this tag, so take care to pick the right symbol when
// completing names in an editor.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CharacterStatus_AtRiskOfPunishment, "OstraAI.CharacterStatus.AtRiskOfPunishment");

// CombatMode
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CombatMode, "OstraAI.CombatMode");

// Cooldown
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Cooldown, "OstraAI.Cooldown");

// Def
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_CanHaveAnimals, "OstraAI.Def.CanHaveAnimals");
// The Def entries are flat flags without parents or children among themselves, so several can sit
// in one container, for example IsCivilian together with IsKid. IsAnimal is also independent of
// Character.Animal: a bear tagged Character.Animal.Bear does not satisfy a check for Def.IsAnimal.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsAnimal, "OstraAI.Def.IsAnimal");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsBoss, "OstraAI.Def.IsBoss");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsCivilian, "OstraAI.Def.IsCivilian");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsFeale, "OstraAI.Def.IsFeale");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsKid, "OstraAI.Def.IsKid");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsMale, "OstraAI.Def.IsMale");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsPlayer, "OstraAI.Def.IsPlayer");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Def_IsPolice, "OstraAI.Def.IsPolice");

// Difficulty
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Difficulty_Easy, "OstraAI.Difficulty.Easy");
// The entries run Easy, Hard, Normal, which is alphabetical and not by severity. Tags offer no
// meaningful "harder than" comparison, so scaling by difficulty needs an explicit mapping from
// each tag to a value.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Difficulty_Hard, "OstraAI.Difficulty.Hard");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Difficulty_Normal, "OstraAI.Difficulty.Normal");

// Direction
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Direction, "OstraAI.Direction");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Direction_Backward, "OstraAI.Direction.Backward");
// The vertical pair is named Top and Bottom, matching the leaf names under WeakSpot, while Forward
// and Backward have no counterpart there. A conversion from Direction to WeakSpot therefore has to
// decide what to do with those two.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Direction_Bottom, "OstraAI.Direction.Bottom");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Direction_Forward, "OstraAI.Direction.Forward");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Direction_Left, "OstraAI.Direction.Left");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Direction_Right, "OstraAI.Direction.Right");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Direction_Top, "OstraAI.Direction.Top");

// Enviro
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Enviro, "OstraAI.Enviro");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Enviro_Fire, "OstraAI.Enviro.Fire");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Enviro_Ground, "OstraAI.Enviro.Ground");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Enviro_Water, "OstraAI.Enviro.Water");

// Event
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event, "OstraAI.Event");
// Entries are sorted by string with capitals before lower-case letters, which is why
// AIStubPreInitialize comes before AbilityCommited and NPCAttackPerformed before
// NewTargetSelected. The position of an event in the list says nothing about when it fires.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AIStubPreInitialize, "OstraAI.Event.AIStubPreInitialize");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AbilityCommited, "OstraAI.Event.AbilityCommited");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_ActionFinished, "OstraAI.Event.ActionFinished");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Alarm, "OstraAI.Event.Alarm");
// A listener that matches hierarchically on Event.Alarm also receives HitAnimal, HitCivilian and
// ItemStolen. One that compares exactly receives just the bare Alarm event.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Alarm_HitAnimal, "OstraAI.Event.Alarm.HitAnimal");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Alarm_HitCivilian, "OstraAI.Event.Alarm.HitCivilian");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Alarm_ItemStolen, "OstraAI.Event.Alarm.ItemStolen");
// AnimNotify is a level without its own symbol here, so C++ code names the two notifies directly.
// The same holds for Cutscene, Follower, Item, RestrictedArea, RiskOfPunishment and Transport
// further down the Event branch.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AnimNotify_SpawnProjectile, "OstraAI.Event.AnimNotify.SpawnProjectile");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AnimNotify_SpecialHit, "OstraAI.Event.AnimNotify.SpecialHit");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AttackDefended, "OstraAI.Event.AttackDefended");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AttackHit, "OstraAI.Event.AttackHit");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AttackMissed, "OstraAI.Event.AttackMissed");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AttackStarted, "OstraAI.Event.AttackStarted");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AttackSucceeded, "OstraAI.Event.AttackSucceeded");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AttackerListUpdated, "OstraAI.Event.AttackerListUpdated");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_AttitudeChanged, "OstraAI.Event.AttitudeChanged");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Bypassing, "OstraAI.Event.Bypassing");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Bypassing_Bumped, "OstraAI.Event.Bypassing.Bumped");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_CharacterStateChanged, "OstraAI.Event.CharacterStateChanged");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat, "OstraAI.Event.Combat");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_AllyDrunk, "OstraAI.Event.Combat.AllyDrunk");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_AllyKilled, "OstraAI.Event.Combat.AllyKilled");
// A child of AllyKilled, so handlers that match on Event.Combat.AllyKilled also take the brutal
// case. When both have their own response, test this narrower tag first, or the general branch
// will claim the event.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_AllyKilled_Brutally, "OstraAI.Event.Combat.AllyKilled.Brutally");
// Defended, Missed and Succeeded each occur twice in this branch, once as AttackOnMe and once as
// MyAttack. The viewpoint is part of the leaf name, so mixing up the two sets swaps attacker and
// target without any error from the tag system.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_AttackOnMeDefended, "OstraAI.Event.Combat.AttackOnMeDefended");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_AttackOnMeMissed, "OstraAI.Event.Combat.AttackOnMeMissed");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_AttackOnMeSucceeded, "OstraAI.Event.Combat.AttackOnMeSucceeded");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_BeginAttackHitWindow, "OstraAI.Event.Combat.BeginAttackHitWindow");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_BeginComboWindow, "OstraAI.Event.Combat.BeginComboWindow");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_MyAttackDefended, "OstraAI.Event.Combat.MyAttackDefended");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_MyAttackMissed, "OstraAI.Event.Combat.MyAttackMissed");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_MyAttackSucceeded, "OstraAI.Event.Combat.MyAttackSucceeded");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_MyTaunt, "OstraAI.Event.Combat.MyTaunt");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_OpponentUsedSpell, "OstraAI.Event.Combat.OpponentUsedSpell");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_OpponentUsedVampireSkill, "OstraAI.Event.Combat.OpponentUsedVampireSkill");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_Started, "OstraAI.Event.Combat.Started");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Combat_Stopped, "OstraAI.Event.Combat.Stopped");
// CombatModeChanged begins with the same letters as Event.Combat but is not below it, because
// there is no dot after Combat. Subscribing to Event.Combat does not cover this event.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_CombatModeChanged, "OstraAI.Event.CombatModeChanged");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Cutscene_DrinkBlood, "OstraAI.Event.Cutscene.DrinkBlood");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Death, "OstraAI.Event.Death");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_ExitedVats, "OstraAI.Event.ExitedVats");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Finisher, "OstraAI.Event.Finisher");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_FinisherHit, "OstraAI.Event.FinisherHit");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Follower_BackToNearDistance, "OstraAI.Event.Follower.BackToNearDistance");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Follower_CheckPlayerInArea, "OstraAI.Event.Follower.CheckPlayerInArea");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Follower_ExitFollowArea, "OstraAI.Event.Follower.ExitFollowArea");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Follower_MoveFarFromArea, "OstraAI.Event.Follower.MoveFarFromArea");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Follower_PathNotExist, "OstraAI.Event.Follower.PathNotExist");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Follower_Return, "OstraAI.Event.Follower.Return");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Follower_StopFollowing, "OstraAI.Event.Follower.StopFollowing");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Follower_Teleport, "OstraAI.Event.Follower.Teleport");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_HealthChanged, "OstraAI.Event.HealthChanged");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_HitFromWorldDirection, "OstraAI.Event.HitFromWorldDirection");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_HostileListUpdated, "OstraAI.Event.HostileListUpdated");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Item_Closed, "OstraAI.Event.Item.Closed");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Item_Opened, "OstraAI.Event.Item.Opened");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Item_Stolen, "OstraAI.Event.Item.Stolen");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Item_Taken, "OstraAI.Event.Item.Taken");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_MontageStarted, "OstraAI.Event.MontageStarted");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_MoveLocationUnreachable, "OstraAI.Event.MoveLocationUnreachable");
// Although it concerns the outcome of an attack, this event is a direct child of Event. Code that
// matches on Event.Combat to collect the MyAttack results will not receive it.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_MyAttackWasUltraDodged, "OstraAI.Event.MyAttackWasUltraDodged");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_NPCAttackPerformed, "OstraAI.Event.NPCAttackPerformed");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_NPCAttackStarted, "OstraAI.Event.NPCAttackStarted");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_NPCBlockDirectionChanged, "OstraAI.Event.NPCBlockDirectionChanged");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_NewTargetSelected, "OstraAI.Event.NewTargetSelected");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_NoRoomToDodge, "OstraAI.Event.NoRoomToDodge");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_NoiseGenerated, "OstraAI.Event.NoiseGenerated");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_ObserverListUpdated, "OstraAI.Event.ObserverListUpdated");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_OldBehaviorFinished, "OstraAI.Event.OldBehaviorFinished");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_OldBehaviorStarted, "OstraAI.Event.OldBehaviorStarted");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_OpponentInsideCombatGuardArea, "OstraAI.Event.OpponentInsideCombatGuardArea");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_OpponentOutsideCombatGuardArea, "OstraAI.Event.OpponentOutsideCombatGuardArea");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Pain, "OstraAI.Event.Pain");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_PathBlocked, "OstraAI.Event.PathBlocked");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_PlayerAttackDequeued, "OstraAI.Event.PlayerAttackDequeued");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_PrepareForVats, "OstraAI.Event.PrepareForVats");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_RestrictedArea_NumEnteredChanged, "OstraAI.Event.RestrictedArea.NumEnteredChanged");
// Changed, Finished and Started are listed alphabetically, so the order here is not the order of a
// life cycle.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_RiskOfPunishment_Changed, "OstraAI.Event.RiskOfPunishment.Changed");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_RiskOfPunishment_Finished, "OstraAI.Event.RiskOfPunishment.Finished");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_RiskOfPunishment_Started, "OstraAI.Event.RiskOfPunishment.Started");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_SensedListUpdated, "OstraAI.Event.SensedListUpdated");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_SomeoneShadowsteppedThroughMe, "OstraAI.Event.SomeoneShadowsteppedThroughMe");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_StaminaChanged, "OstraAI.Event.StaminaChanged");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_StartedVats, "OstraAI.Event.StartedVats");
// Separate from StartedVats, whose name it extends without a dot. A check against StartedVats does
// not accept it, so the two cases can be handled apart without checking the longer one first.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_StartedVatsForOther, "OstraAI.Event.StartedVatsForOther");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_SuccessfulHitDealt, "OstraAI.Event.SuccessfulHitDealt");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_TargetEscaped, "OstraAI.Event.TargetEscaped");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_TicketLost, "OstraAI.Event.TicketLost");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_TicketReceived, "OstraAI.Event.TicketReceived");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_TicketRestored, "OstraAI.Event.TicketRestored");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Transport_AlertArea_Entered, "OstraAI.Event.Transport.AlertArea.Entered");
// Left is the opposite of Entered here and has nothing to do with the side called Left in other
// branches. Enter and leave share the parent AlertArea, so a hierarchical match on that parent
// would take both and still have to look at the leaf.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Transport_AlertArea_Left, "OstraAI.Event.Transport.AlertArea.Left");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Transport_CombatStarted, "OstraAI.Event.Transport.CombatStarted");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Transport_GuardArea_Entered, "OstraAI.Event.Transport.GuardArea.Entered");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Transport_GuardArea_Left, "OstraAI.Event.Transport.GuardArea.Left");
// HardGuardArea is a sibling of GuardArea. Entering it is a separate event, and a match on
// Transport.GuardArea does not include it.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Transport_HardGuardArea_Entered, "OstraAI.Event.Transport.HardGuardArea.Entered");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Transport_HardGuardArea_Left, "OstraAI.Event.Transport.HardGuardArea.Left");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Transport_InCombat, "OstraAI.Event.Transport.InCombat");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_Transport_Stopped, "OstraAI.Event.Transport.Stopped");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_WeakSpotChanged, "OstraAI.Event.WeakSpotChanged");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Event_WeaponEquipped, "OstraAI.Event.WeaponEquipped");

// ExecutionMode
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_ExecutionMode, "OstraAI.ExecutionMode");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_ExecutionMode_Exclusive, "OstraAI.ExecutionMode.Exclusive");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_ExecutionMode_Parallel, "OstraAI.ExecutionMode.Parallel");

// Faction
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Faction, "OstraAI.Faction");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Faction_Player, "OstraAI.Faction.Player");

// Flag
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_AllowCombatWithoutPath, "OstraAI.Flag.AllowCombatWithoutPath");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_AttackWindow, "OstraAI.Flag.AttackWindow");
// Present is below AttackWindow, so a container that holds just Present also passes a HasTag check
// for Flag.AttackWindow. The reverse fails, and removing AttackWindow from a container does not
// remove an explicitly added Present.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_AttackWindow_Present, "OstraAI.Flag.AttackWindow.Present");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_BloodDirnkingUnconscious, "OstraAI.Flag.BloodDirnkingUnconscious");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_ChasingPlayer, "OstraAI.Flag.ChasingPlayer");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_FakeDeath, "OstraAI.Flag.FakeDeath");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_ForceCombat, "OstraAI.Flag.ForceCombat");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_ForceReturnToGuardArea, "OstraAI.Flag.ForceReturnToGuardArea");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_IgnoreStealing, "OstraAI.Flag.IgnoreStealing");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_Immortal, "OstraAI.Flag.Immortal");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_InCombatScene, "OstraAI.Flag.InCombatScene");
// This flag is a lasting name that can be kept on an object, while
// Event.Combat.AllyKilled.Brutally is in the Event branch. Neither one sets the other through the
// tag system.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_KilledBrutally, "OstraAI.Flag.KilledBrutally");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_Panicking, "OstraAI.Flag.Panicking");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_Unconscious, "OstraAI.Flag.Unconscious");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_UsingDoor, "OstraAI.Flag.UsingDoor");
// WantUnconscious and Unconscious are independent flags. Either can be present without the other
// as far as tags are concerned, so whatever turns one into the other must add and remove them
// explicitly.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Flag_WantUnconscious, "OstraAI.Flag.WantUnconscious");

// Group
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Group, "OstraAI.Group");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Group_Actions, "OstraAI.Group.Actions");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Group_Definitions, "OstraAI.Group.Definitions");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Group_Phases, "OstraAI.Group.Phases");

// InventorySlot
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_InventorySlot, "OstraAI.InventorySlot");

// InventorySlotAlias
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_InventorySlotAlias, "OstraAI.InventorySlotAlias");
// Primary and Secondary here belong to inventory slots. CharacterSlotAlias and Variant have leaves
// of the same name, which do not match these, so an alias from one slot system cannot be passed to
// the other unchanged.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_InventorySlotAlias_Primary, "OstraAI.InventorySlotAlias.Primary");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_InventorySlotAlias_Secondary, "OstraAI.InventorySlotAlias.Secondary");

// Item
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Item, "OstraAI.Item");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Item_Chair, "OstraAI.Item.Chair");

// ItemSource
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_ItemSource, "OstraAI.ItemSource");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_ItemSource_Character, "OstraAI.ItemSource.Character");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_ItemSource_Inventory, "OstraAI.ItemSource.Inventory");

// LogicTask
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_LogicTask, "OstraAI.LogicTask");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_LogicTask_Follower, "OstraAI.LogicTask.Follower");
// Idle is a level without a symbol in this list. The leaf still matches LogicTask, so a check for
// "any logic task" accepts it along with Follower, Leader and ReactionToSituation.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_LogicTask_Idle_WalkAwayAndDespawn, "OstraAI.LogicTask.Idle.WalkAwayAndDespawn");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_LogicTask_Leader, "OstraAI.LogicTask.Leader");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_LogicTask_ReactionToSituation, "OstraAI.LogicTask.ReactionToSituation");

// LogicTree
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_LogicTree_IsSuspended, "OstraAI.LogicTree.IsSuspended");

// Noise
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Noise, "OstraAI.Noise");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Noise_FootStep, "OstraAI.Noise.FootStep");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Noise_Weapon, "OstraAI.Noise.Weapon");

// Parameter
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Parameter_Damage, "OstraAI.Parameter.Damage");
// A tag is just a key and holds no number. The amount for StaminaCost or Damage has to be stored
// beside the tag, for example in a map or in effect data that uses it as the lookup name.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Parameter_StaminaCost, "OstraAI.Parameter.StaminaCost");

// Phase
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Phase, "OstraAI.Phase");
// Begin, End, Loop is alphabetical order. Code that steps through phases cannot rely on the order
// of these lines and has to state its own sequence.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Phase_Begin, "OstraAI.Phase.Begin");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Phase_End, "OstraAI.Phase.End");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Phase_Loop, "OstraAI.Phase.Loop");

// QuestInteraction
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_QuestInteraction, "OstraAI.QuestInteraction");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_QuestInteraction_Started, "OstraAI.QuestInteraction.Started");

// ReactionType
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_ReactionType, "OstraAI.ReactionType");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_ReactionType_Community, "OstraAI.ReactionType.Community");

// Rule
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Rule, "OstraAI.Rule");

// Service
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service, "OstraAI.Service");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_ActionResponse, "OstraAI.Service.ActionResponse");
// Combat is both a usable service tag and the parent of Events, Logic and MotionWarpingTarget. An
// exact lookup finds just the service registered under this name, whereas a hierarchical one can
// return a child as well.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Combat, "OstraAI.Service.Combat");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Combat_Events, "OstraAI.Service.Combat.Events");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Combat_Logic, "OstraAI.Service.Combat.Logic");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Combat_MotionWarpingTarget, "OstraAI.Service.Combat.MotionWarpingTarget");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Default, "OstraAI.Service.Default");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Reaction, "OstraAI.Service.Reaction");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Root, "OstraAI.Service.Root");

// Side
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Side, "OstraAI.Side");
// Both is a sibling of Left and Right, not their parent. A check for Side.Left rejects a value of
// Side.Both, so code that asks whether the left side is involved must accept Left or Both.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Side_Both, "OstraAI.Side.Both");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Side_Left, "OstraAI.Side.Left");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Side_Right, "OstraAI.Side.Right");

// SmartRandomOverride
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_SmartRandomOverride, "OstraAI.SmartRandomOverride");
// OpponentStartedAttack is an intermediate level, which lets further overrides for the same
// situation be added next to GuardChange and matched together through that parent.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_SmartRandomOverride_OpponentStartedAttack_GuardChange, "OstraAI.SmartRandomOverride.OpponentStartedAttack.GuardChange");

// Sound
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_AttackEffort, "OstraAI.Sound.AttackEffort");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_AttackWhoosh, "OstraAI.Sound.AttackWhoosh");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_BlockedFist, "OstraAI.Sound.BlockedFist");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_BlockedSword, "OstraAI.Sound.BlockedSword");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_Death, "OstraAI.Sound.Death");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_HitByFist, "OstraAI.Sound.HitByFist");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_HitBySword, "OstraAI.Sound.HitBySword");
// Projectile sounds have a level of their own, while the sounds above are direct children of
// Sound. BlockedByEnemy therefore does not share a parent with BlockedFist or BlockedSword below
// Sound itself.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_Projectile_BlockedByEnemy, "OstraAI.Sound.Projectile.BlockedByEnemy");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_Projectile_Disappeared, "OstraAI.Sound.Projectile.Disappeared");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_Projectile_Fired, "OstraAI.Sound.Projectile.Fired");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_Projectile_HitEnemy, "OstraAI.Sound.Projectile.HitEnemy");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Sound_Projectile_HitTerrain, "OstraAI.Sound.Projectile.HitTerrain");

// Spell
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Spell, "OstraAI.Spell");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Spell_FireBall, "OstraAI.Spell.FireBall");

// Status
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Status_Failed, "OstraAI.Status.Failed");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Status_Succeeded, "OstraAI.Status.Succeeded");

// Strength
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Strength, "OstraAI.Strength");
// Like the difficulty tags, these have no built-in ranking. Explosion comes first by alphabet, so
// a test such as "at least Medium" needs a table that gives each strength a rank.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Strength_Explosion, "OstraAI.Strength.Explosion");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Strength_Light, "OstraAI.Strength.Light");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Strength_Medium, "OstraAI.Strength.Medium");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Strength_Strong, "OstraAI.Strength.Strong");

// Ticket
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Ticket, "OstraAI.Ticket");
// Helper and Standard are exclusive in matching: neither accepts the other. A check against Ticket
// accepts both, which suits the question of whether there is a ticket at all.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Ticket_Helper, "OstraAI.Ticket.Helper");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Ticket_Standard, "OstraAI.Ticket.Standard");

// Transport
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Transport, "OstraAI.Transport");

// Variant
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Variant, "OstraAI.Variant");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Variant_Primary, "OstraAI.Variant.Primary");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Variant_Secondary, "OstraAI.Variant.Secondary");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Variant_Tertiary, "OstraAI.Variant.Tertiary");

// WeakSpot
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_WeakSpot, "OstraAI.WeakSpot");
// The four leaves repeat names from Direction, but WeakSpot.Left does not match Direction.Left.
// Comparing an attack direction with a weak spot needs a conversion step first.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_WeakSpot_Bottom, "OstraAI.WeakSpot.Bottom");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_WeakSpot_Left, "OstraAI.WeakSpot.Left");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_WeakSpot_Right, "OstraAI.WeakSpot.Right");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_WeakSpot_Top, "OstraAI.WeakSpot.Top");

// Weapon
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon, "OstraAI.Weapon");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon_Claws, "OstraAI.Weapon.Claws");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon_Fists, "OstraAI.Weapon.Fists");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon_Legs, "OstraAI.Weapon.Legs");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon_Sword, "OstraAI.Weapon.Sword");
// A child of Sword, so checks against Weapon.Sword also accept this one. Where the vampire variant
// needs different handling, test for it before the general Sword case.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon_Sword_Vampire, "OstraAI.Weapon.Sword.Vampire");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon_Tail, "OstraAI.Weapon.Tail");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Weapon_Teeth, "OstraAI.Weapon.Teeth");
