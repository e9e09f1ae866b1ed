/*
 * Defines the tags the tests share, once for the whole program, some with a developer comment and
 * some without.
 */
#include "TagTestTags.h"

QS_DEFINE_NATIVE_TAG(TAG_Combat, "Combat", "Combat root");
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableAttacking, "Combat.DisableAttacking");
// Extends the text of Combat.DisableAttacking without a dot, so it is a sibling and not a child: a
// bare prefix comparison would confuse the two.
QS_DEFINE_NATIVE_TAG(TAG_Combat_DisableAttackingTop, "Combat.DisableAttackingTop");
QS_DEFINE_NATIVE_TAG(TAG_Combat_Mode_Sword, "Combat.Mode.Sword");
QS_DEFINE_NATIVE_TAG(TAG_Combat_Mode_Fists, "Combat.Mode.Fists");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Stun, "Character.State.Stun", "Stunned");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Stun_MothBrood, "Character.State.Stun.MothBrood");
QS_DEFINE_NATIVE_TAG(TAG_Character_State_Dead, "Character.State.Dead");
QS_DEFINE_NATIVE_TAG(TAG_Player_IsVampire, "Player.IsVampire", "Indicates the player being a vampire");
QS_DEFINE_NATIVE_TAG(TAG_Fact_Astral, "Fact.Astral");
QS_DEFINE_NATIVE_TAG(TAG_facts_night_transition, "facts.night_transition");
