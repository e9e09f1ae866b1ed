/*
 * Defines the native tags that name occasions for spoken lines, all under VoiceSet. The first
 * block holds seventeen categories and the second the situations inside them, one level deeper.
 * Each category has at least one situation, so a new category needs an entry in both blocks to
 * keep the pattern. Every tag here carries a description, which repeats the category name in
 * spaced words.
 */
#include "VantrelVoiceSetTags.h"

// VoiceSet: categories
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Bumping, "VoiceSet.Bumping", "Bumping base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_ChaoticAction, "VoiceSet.ChaoticAction", "Chaotic Action base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Chat, "VoiceSet.Chat", "Chat base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_ContBumping, "VoiceSet.ContBumping", "Cont Bumping base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_ContChaoticAction, "VoiceSet.ContChaoticAction", "Cont Chaotic Action base tag");
// ContDisturbingAction stands alone: Bumping and ChaoticAction each have a plain partner in this
// list, and this one does not.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_ContDisturbingAction, "VoiceSet.ContDisturbingAction", "Cont Disturbing Action base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Danger, "VoiceSet.Danger", "Danger base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_FistFight, "VoiceSet.FistFight", "Fist Fight base tag");
// Follower has four situations and no Base among them, so there is no general follower tag to fall
// back on except the category itself.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Follower, "VoiceSet.Follower", "Follower base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_InCombat, "VoiceSet.InCombat", "In Combat base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_OneLiner, "VoiceSet.OneLiner", "One Liner base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_PaidCharity, "VoiceSet.PaidCharity", "Paid Charity base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_PrivateHouse, "VoiceSet.PrivateHouse", "Private House base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_RestrictedArea, "VoiceSet.RestrictedArea", "Restricted Area base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_StealingReaction, "VoiceSet.StealingReaction", "Stealing Reaction base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_SuspectsBram, "VoiceSet.SuspectsBram", "Suspects Bram base tag");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Weather, "VoiceSet.Weather", "Weather base tag");

// VoiceSet: situations
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Bumping_Base, "VoiceSet.Bumping.Base", "Bumping - Base");
// Base is a situation of its own below the category. It is not the same tag as
// VoiceSet.ContBumping, whose text calls it the base tag. Eleven of the seventeen categories have
// such a Base.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_ContBumping_Base, "VoiceSet.ContBumping.Base", "Cont Bumping - Base");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_ChaoticAction_Base, "VoiceSet.ChaoticAction.Base", "Chaotic Action - Base");
// SwordDraw is a sibling of ChaoticAction.Base, so it marks a special case beside the general one
// and not below it.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_ChaoticAction_SwordDraw, "VoiceSet.ChaoticAction.SwordDraw", "Chaotic Action - Sword Draw");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_ContChaoticAction_Base, "VoiceSet.ContChaoticAction.Base", "Cont Chaotic Action - Base");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_ContDisturbingAction_Base, "VoiceSet.ContDisturbingAction.Base", "Cont Disturbing Action - Base");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Chat_RandomQuestion, "VoiceSet.Chat.RandomQuestion", "Chat - RandomQuestion");
// Question and response are separate tags, which lets the two sides of a chat be given different
// lines.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Chat_RandomResponse, "VoiceSet.Chat.RandomResponse", "Chat - RandomResponse");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Danger_Base, "VoiceSet.Danger.Base", "Danger - Base");
// BramVampireAct belongs to Danger, while BramVampireSkill further down belongs to InCombat. The
// two look alike but sit in different categories.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Danger_BramVampireAct, "VoiceSet.Danger.BramVampireAct", "Danger - BramVampireAct");
// HighAlert is a separate danger situation, not a level below Danger.Base.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Danger_HighAlert, "VoiceSet.Danger.HighAlert", "Danger - HighAlert");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_FistFight_Base, "VoiceSet.FistFight.Base", "Fist Fight - Base");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Follower_ApproachedPlayer, "VoiceSet.Follower.ApproachedPlayer", "Follower - Approached Player");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Follower_ExitingFollowArea, "VoiceSet.Follower.ExitingFollowArea", "Follower - Exiting Follow Area");
// LeftFollowArea follows on from ExitingFollowArea: one names the leaving and the other the state
// after it. Mixing them up would give a warning when it is too late.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Follower_LeftFollowArea, "VoiceSet.Follower.LeftFollowArea", "Follower - Left Follow Area");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Follower_NoPath, "VoiceSet.Follower.NoPath", "Follower - No Path");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_InCombat_AllyDrunk, "VoiceSet.InCombat.AllyDrunk", "In Combat - Ally Drunk");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_InCombat_AllyKilled, "VoiceSet.InCombat.AllyKilled", "In Combat - Ally Killed");
// Three tags tell the outcomes of an attack apart: AttackLands, AvoidedAttack and MissesAttack.
// Here the tag says Lands and its text says Land, and code has to use the tag.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_InCombat_AttackLands, "VoiceSet.InCombat.AttackLands", "In Combat - Attack Land");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_InCombat_AvoidedAttack, "VoiceSet.InCombat.AvoidedAttack", "In Combat - Avoided Attack");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_InCombat_BramVampireSkill, "VoiceSet.InCombat.BramVampireSkill", "In Combat - Bram Vampire Skill");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_InCombat_Fear, "VoiceSet.InCombat.Fear", "In Combat - Fear");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_InCombat_Initiation, "VoiceSet.InCombat.Initiation", "In Combat - Initiation");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_InCombat_MissesAttack, "VoiceSet.InCombat.MissesAttack", "In Combat - Misses Attack");
// This Taunt is about voice and is unrelated to Animation.Taunt, which names a kind of animation.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_InCombat_Taunt, "VoiceSet.InCombat.Taunt", "In Combat - Taunt");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_OneLiner_Base, "VoiceSet.OneLiner.Base", "One Liner - Base");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_PaidCharity_Base, "VoiceSet.PaidCharity.Base", "Paid Charity - Base");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_PrivateHouse_Enter, "VoiceSet.PrivateHouse.Enter", "Private House - Enter");
// PrivateHouse and RestrictedArea each have Enter as their single situation, and the category
// keeps the two places apart.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_RestrictedArea_Enter, "VoiceSet.RestrictedArea.Enter", "Restricted Area - Enter");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_StealingReaction_Base, "VoiceSet.StealingReaction.Base", "Stealing Reaction - Base");
// Warning stands beside StealingReaction.Base, so a set that fills only Base has nothing under
// this tag.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_StealingReaction_Warning, "VoiceSet.StealingReaction.Warning", "Stealing Reaction - Warning");
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_SuspectsBram_Base, "VoiceSet.SuspectsBram.Base", "Suspects Bram - Base");
// GaveUp marks the end of a suspicion that SuspectsBram.Base covers in general.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_SuspectsBram_GaveUp, "VoiceSet.SuspectsBram.GaveUp", "Suspects Bram - Gave Up");
// Rain is the one weather with a tag here; another kind would go beside it under VoiceSet.Weather.
QS_DEFINE_NATIVE_TAG(TAG_VoiceSet_Weather_Rain, "VoiceSet.Weather.Rain", "Weather - Rain");
