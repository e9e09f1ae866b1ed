/*
 * Defines the native gameplay tags that the header declares, pairing each C++ constant with the
 * dotted name it resolves to. The text is what counts outside C++: data and code that ask by name
 * stop finding a tag whose string has changed, though everything still compiles. The dots form a
 * hierarchy, so a tag also matches its parents: TAG_OstraAI_CombatMode_Sword matches
 * OstraAI.CombatMode. A new tag needs both a declaration in the header and a definition here.
 */
#include "VantrelAICoreTags.h"

QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_Begin, "OstraAI.AnimNotify.Combat.Begin");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_End, "OstraAI.AnimNotify.Combat.End");
// These three sit one level below Combat.Begin and Combat.End, so an exact comparison with
// Combat.Begin does not answer for RootMotionScaling.Begin.
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Begin, "OstraAI.AnimNotify.Combat.RootMotionScaling.Begin");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_End, "OstraAI.AnimNotify.Combat.RootMotionScaling.End");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Tick, "OstraAI.AnimNotify.Combat.RootMotionScaling.Tick");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_AnimNotify_SingleHit, "OstraAI.AnimNotify.SingleHit");

QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CombatMode_FistFight, "OstraAI.CombatMode.FistFight");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CombatMode_Hand2Hand, "OstraAI.CombatMode.Hand2Hand");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CombatMode_Sword, "OstraAI.CombatMode.Sword");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CombatMode_VampireHand2Hand, "OstraAI.CombatMode.VampireHand2Hand");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_CombatMode_VampireSword, "OstraAI.CombatMode.VampireSword");

QS_DEFINE_NATIVE_TAG(TAG_OstraAI_InventorySlot_Offhand, "OstraAI.InventorySlot.Offhand");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_InventorySlot_Weapon, "OstraAI.InventorySlot.Weapon");

QS_DEFINE_NATIVE_TAG(TAG_OstraAI_ItemSource_Character_FistFight, "OstraAI.ItemSource.Character.FistFight");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_ItemSource_Character_Hand2Hand, "OstraAI.ItemSource.Character.Hand2Hand");

QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Combat_Guard, "OstraAI.Service.Combat.Guard");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Combat_Pain, "OstraAI.Service.Combat.Pain");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Combat_Pose, "OstraAI.Service.Combat.Pose");
QS_DEFINE_NATIVE_TAG(TAG_OstraAI_Service_Combat_RootMotionScaling, "OstraAI.Service.Combat.RootMotionScaling");
