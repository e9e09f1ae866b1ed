/*
 * Maps one tag to five named properties of a small object, changes the tag's count on a
 * character's ability system and checks that the bool, the int32 and the float follow it. The
 * string property and the name with no property behind it account for the two expected log lines.
 * The last check runs after the map's scope has ended.
 */
#include "AbilityTestTypes.h"
#include "Abilities/GameplayTagBlueprintPropertyMap.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

QS_DEFINE_NATIVE_TAG(TAG_PropertyMapTest_Crouched, "PropertyMapTest.Crouched");
QS_DEFINE_NATIVE_TAG(TAG_PropertyMapTest_Crouched_Deep, "PropertyMapTest.Crouched.Deep");

// Plays an anim instance whose properties follow tags.
class UPropertyMapTestAnimState : public UObject
{
    QS_CLASS(UPropertyMapTestAnimState, UObject)
public:
    bool bCrouched = false;
    // Starts below any count a tag can have, so a 0 or 1 read later was written by the map.
    int32 CrouchCount = -1;
    float CrouchWeight = -1.0f;
    FString NotANumber;
};
QS_IMPLEMENT_CLASS(UPropertyMapTestAnimState, "AbilitiesTests", [](auto& C) {
    QS_PROPERTY(C, bCrouched);
    QS_PROPERTY(C, CrouchCount);
    QS_PROPERTY(C, CrouchWeight);
    QS_PROPERTY(C, NotANumber);
})

TEST(GameplayTagBlueprintPropertyMap, BoolIntAndFloatPropertiesFollowTheTagsCount)
{
    auto* Character = NewObject<AAbilityTestCharacter>();
    Character->AbilitySystem->InitAbilityActorInfo(Character, Character);
    auto* State = NewObject<UPropertyMapTestAnimState>(Character);
    // Added ahead of Initialize, so the first checks show that a count already there is copied in,
    // not just later changes.
    Character->AbilitySystem->AddLooseGameplayTag(TAG_PropertyMapTest_Crouched);
    {
        FGameplayTagBlueprintPropertyMap Map;
        for (const char* Name : {"bCrouched", "CrouchCount", "CrouchWeight", "NotANumber", "Missing"})
        {
            Map.PropertyMappings.push_back({TAG_PropertyMapTest_Crouched, FName(Name)});
        }
        FLogCapture Log;
        Map.Initialize(State, Character->AbilitySystem);
        EXPECT_EQ(Log.Count("FGameplayTagBlueprintPropertyMap::Initialize"), 2);
        EXPECT_TRUE(State->bCrouched);
        EXPECT_EQ(State->CrouchCount, 1);

        Character->AbilitySystem->AddLooseGameplayTag(TAG_PropertyMapTest_Crouched_Deep, 2); // below it: counted
        EXPECT_EQ(State->CrouchCount, 3);
        EXPECT_FLOAT_EQ(State->CrouchWeight, 3.0f);
        Character->AbilitySystem->SetLooseGameplayTagCount(TAG_PropertyMapTest_Crouched, 0);
        Character->AbilitySystem->SetLooseGameplayTagCount(TAG_PropertyMapTest_Crouched_Deep, 0);
        EXPECT_FALSE(State->bCrouched);
        EXPECT_EQ(State->CrouchCount, 0);
    }
    // The map is gone: its bindings went with it.
    Character->AbilitySystem->AddLooseGameplayTag(TAG_PropertyMapTest_Crouched);
    // bCrouched was left false above, so a binding still alive would have turned it true here.
    EXPECT_FALSE(State->bCrouched);
    DestroyAllObjects();
}
