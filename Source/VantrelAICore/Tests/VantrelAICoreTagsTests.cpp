// The core AI module's tags: each constant carries its name, registers under this module without a plug-in, and
// resolves by name once the program starts.
#include "VantrelAICoreTags.h"

#include "NativeTagTable.h"

#include <gtest/gtest.h>

namespace
{
TEST(VantrelAICoreTagsTest, EachConstantIsTheModulesNativeTagOfItsName)
{
    const FNativeTagRow Rows[] = {
        {&TAG_OstraAI_AnimNotify_Combat_Begin, "OstraAI.AnimNotify.Combat.Begin"},
        {&TAG_OstraAI_AnimNotify_Combat_End, "OstraAI.AnimNotify.Combat.End"},
        {&TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Begin, "OstraAI.AnimNotify.Combat.RootMotionScaling.Begin"},
        {&TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_End, "OstraAI.AnimNotify.Combat.RootMotionScaling.End"},
        {&TAG_OstraAI_AnimNotify_Combat_RootMotionScaling_Tick, "OstraAI.AnimNotify.Combat.RootMotionScaling.Tick"},
        {&TAG_OstraAI_AnimNotify_SingleHit, "OstraAI.AnimNotify.SingleHit"},
        {&TAG_OstraAI_CombatMode_FistFight, "OstraAI.CombatMode.FistFight"},
        {&TAG_OstraAI_CombatMode_Hand2Hand, "OstraAI.CombatMode.Hand2Hand"},
        {&TAG_OstraAI_CombatMode_Sword, "OstraAI.CombatMode.Sword"},
        {&TAG_OstraAI_CombatMode_VampireHand2Hand, "OstraAI.CombatMode.VampireHand2Hand"},
        {&TAG_OstraAI_CombatMode_VampireSword, "OstraAI.CombatMode.VampireSword"},
        {&TAG_OstraAI_InventorySlot_Offhand, "OstraAI.InventorySlot.Offhand"},
        {&TAG_OstraAI_InventorySlot_Weapon, "OstraAI.InventorySlot.Weapon"},
        {&TAG_OstraAI_ItemSource_Character_FistFight, "OstraAI.ItemSource.Character.FistFight"},
        {&TAG_OstraAI_ItemSource_Character_Hand2Hand, "OstraAI.ItemSource.Character.Hand2Hand"},
        {&TAG_OstraAI_Service_Combat_Guard, "OstraAI.Service.Combat.Guard"},
        {&TAG_OstraAI_Service_Combat_Pain, "OstraAI.Service.Combat.Pain"},
        {&TAG_OstraAI_Service_Combat_Pose, "OstraAI.Service.Combat.Pose"},
        {&TAG_OstraAI_Service_Combat_RootMotionScaling, "OstraAI.Service.Combat.RootMotionScaling"},
    };
    ExpectNativeTagTable(Rows, "VantrelAICore", "");
    // The roots above them are implicit here: the plug-in that declares some of them is not part of this program.
    EXPECT_TRUE(TAG_OstraAI_CombatMode_Sword.GetTag().MatchesTag(FGameplayTag::RequestGameplayTag(FName("OstraAI.CombatMode"), false)));
    EXPECT_TRUE(TAG_OstraAI_AnimNotify_SingleHit.GetTag().MatchesTag(FGameplayTag::RequestGameplayTag(FName("OstraAI"), false)));
}
} // namespace
