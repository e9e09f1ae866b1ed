#pragma once
// Gameplay tags that the game's core AI module adds under the AI plug-in's root. Code outside the plug-in uses the
// constants; the plug-in, which never links this module, asks for the names it needs ("OstraAI.CombatMode.Sword").
#include "Tags/NativeGameplayTags.h"

// The animation notifies of combat montages, sent to the agents of stub-driven NPCs.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_Begin);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_End);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Begin);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_End);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Tick);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_AnimNotify_SingleHit);

// Combat modes of an agent's board (authored data).
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_CombatMode_FistFight);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_CombatMode_Hand2Hand);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_CombatMode_Sword);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_CombatMode_VampireHand2Hand);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_CombatMode_VampireSword);

// Inventory slots (authored data).
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_InventorySlot_Offhand);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_InventorySlot_Weapon);

// Where a character's natural weapon comes from.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_ItemSource_Character_FistFight);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_ItemSource_Character_Hand2Hand);

// Parts of an agent's combat service, looked up by these tags.
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Service_Combat_Guard);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Service_Combat_Pain);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Service_Combat_Pose);
QS_DECLARE_NATIVE_TAG(TAG_OstraAI_Service_Combat_RootMotionScaling);
