// Water-depth tags and audio depth of the water actor, and the traversal's floor walkability.
#include "Abilities/AbilitySystemComponent.h"
#include "Audio/AudioCharacterCommonBaseComponent.h"
#include "Characters/Components/QuillstoneTraversalComponent.h"
#include "Core/ConsoleManager.h"
#include "EngineTestFixture.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/PrimitiveComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"
#include "World/QsWaterActor.h"
#include "TraversalTestMatchers.h"

#include <cmath>
#include <gmock/gmock.h>

namespace
{
// Keeps every depth sent to the character's audio, in order, and still passes it to the base
// class, so the tests can check what the water actor sent.
class UTestCharacterAudio : public UAudioCharacterCommonBaseComponent
{
    QS_CLASS(UTestCharacterAudio, UAudioCharacterCommonBaseComponent)
public:
    void SetCharacterWaterDepth(float Depth) override
    {
        Sent.push_back(Depth);
        UAudioCharacterCommonBaseComponent::SetCharacterWaterDepth(Depth);
    }
    std::vector<float> Sent;
};
} // namespace

QS_IMPLEMENT_CLASS(UTestCharacterAudio, "QuillstoneTests")

class WaterTagsTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Character = World()->SpawnActor<ACharacter>();
        Character->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        Abilities = Cast<UAbilitySystemComponent>(Character->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        // The character is both owner and avatar here, and Count() reads its tags from this same
        // component.
        Abilities->InitAbilityActorInfo(Character, Character);
        Audio = Cast<UTestCharacterAudio>(Character->AddComponentByClass(UTestCharacterAudio::StaticClass()));
        Water = World()->SpawnActor<AQsWaterActor>();
        // A fixed threshold, so the depths in the tests don't depend on the class default.
        Water->InWaterTagApplicationDepth = 90.0f;
    }
    // An entry for the character standing at z = 90 (its capsule's bottom at 0) under water at the height.
    FActorInWaterData Entry(double WaterZ) const
    {
        FActorInWaterData Data;
        Data.ActorPtr = Character;
        Data.ActorLocation = FVector(0, 0, 90);
        Data.WaterHitLocation = FVector(0, 0, WaterZ);
        return Data;
    }
    int32 Count(const FGameplayTag& Tag) const { return Abilities->GetTagCount(Tag); }

    ACharacter* Character = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UTestCharacterAudio* Audio = nullptr;
    AQsWaterActor* Water = nullptr;
};

TEST_F(WaterTagsTest, DepthGoesToAudioClampedAndTagsFollowTheDepth)
{
    struct FCase
    {
        double WaterZ;
        float Sent;
        bool bDeep;
    };
    // The capsule's bottom is at 0, so the water height is also the depth. 150 is sent as 100 and
    // -10 as 0; 90.5 is just above the threshold of 90 and counts as deep, 50 does not. Even at
    // -10 the in-water tag is expected: only the deep tag depends on the depth.
    const FCase Cases[] = {{150.0, 100.0f, true}, {50.0, 50.0f, false}, {-10.0, 0.0f, false}, {90.5, 90.5f, true}};
    for (const FCase& Case : Cases)
    {
        FActorInWaterData Data = Entry(Case.WaterZ);
        Water->UpdateActorWaterTags(Data, false);
        EXPECT_EQ(Audio->Sent.back(), Case.Sent) << Case.WaterZ;
        EXPECT_EQ(Count(TAG_Traversal_InWater), 1) << Case.WaterZ;
        EXPECT_EQ(Count(TAG_Traversal_InDeepWater), Case.bDeep ? 1 : 0) << Case.WaterZ;
        // Passing true takes the entry out of the water: a depth of 0 is sent and both tags go. It
        // must be the same Data as before, because the entry carries the record of which tags it
        // applied.
        Water->UpdateActorWaterTags(Data, true);
        EXPECT_EQ(Audio->Sent.back(), 0.0f);
        EXPECT_EQ(Count(TAG_Traversal_InWater), 0);
        EXPECT_EQ(Count(TAG_Traversal_InDeepWater), 0);
    }
}

TEST_F(WaterTagsTest, EachWaterBodyHoldsOneCountOfEachTag)
{
    // Two entries for one character stand for two overlapping bodies of water. The repeated call
    // for First must add nothing, so the counts are 2 and not 3.
    FActorInWaterData First = Entry(150.0);
    FActorInWaterData Second = Entry(150.0);
    Water->UpdateActorWaterTags(First, false);
    Water->UpdateActorWaterTags(First, false);
    Water->UpdateActorWaterTags(Second, false);
    EXPECT_EQ(Count(TAG_Traversal_InWater), 2);
    EXPECT_EQ(Count(TAG_Traversal_InDeepWater), 2);
    // 20 is below 90, so First gives back its deep count (2 to 1) but keeps its in-water count.
    // Second's exit then takes one of each, leaving 1 and 0.
    First.WaterHitLocation.Z = 20.0;
    Water->UpdateActorWaterTags(First, false);
    EXPECT_EQ(Count(TAG_Traversal_InDeepWater), 1) << "shallow now in the first body only";
    Water->UpdateActorWaterTags(Second, true);
    EXPECT_EQ(Count(TAG_Traversal_InWater), 1);
    EXPECT_EQ(Count(TAG_Traversal_InDeepWater), 0);
}

TEST_F(WaterTagsTest, TheConsoleDepthOverridesTheThresholdAtZeroOrMore)
{
    EXPECT_EQ(Water->GetDeepWaterDepth(), 90.0f);
    // Zero is a real override, not a sign for unset, so a depth of 0.5 is already deep. A negative
    // value such as -1 falls back to the actor's own 90.
    FScopedConsoleVariable Depth("ov.Water.TraversalDepth", "0");
    EXPECT_EQ(Water->GetDeepWaterDepth(), 0.0f);
    FActorInWaterData Data = Entry(0.5);
    Water->UpdateActorWaterTags(Data, false);
    EXPECT_EQ(Count(TAG_Traversal_InDeepWater), 1) << "any positive depth is deep";
    Depth.Set("-1");
    EXPECT_EQ(Water->GetDeepWaterDepth(), 90.0f);
}

TEST_F(WaterTagsTest, WithoutAnAbilitySystemTheDepthIsStillSent)
{
    Abilities->DestroyComponent();
    FActorInWaterData Data = Entry(60.0);
    Water->UpdateActorWaterTags(Data, false);
    EXPECT_EQ(Audio->Sent.back(), 60.0f);
    // The flag must stay false when no tag could be given, or the entry would claim a count it
    // does not hold.
    EXPECT_FALSE(Data.bInAnyWaterTagApplied);
}

TEST(TraversalFloorTest, AFloorExactlyAtTheSlideLimitIsNotWalkable)
{
    const UQuillstoneTraversalComponent* Traversal = GetDefault<UQuillstoneTraversalComponent>();
    const float Limit = Traversal->SlideFloorZ;
    // The limit is the Z of a unit normal on a 40-degree slope, about 0.766. A smaller Z means a
    // steeper floor.
    EXPECT_NEAR(Limit, std::cos(40.0 * 3.14159265358979 / 180.0), 1e-6);
    // Builds a unit normal with the given Z; for 0.6 the X becomes 0.8.
    const auto Normal = [](double Z) { return FVector(std::sqrt(1.0 - Z * Z), 0.0, Z); };
    // The float limit widens to double without loss, so this hits the limit exactly, while the
    // 1e-4 of the next check is far above float rounding. With a null floor the normal alone
    // decides.
    EXPECT_FALSE(Traversal->IsWalkableFloorForTraversal(nullptr, Normal(double(Limit))));
    EXPECT_TRUE(Traversal->IsWalkableFloorForTraversal(nullptr, Normal(double(Limit) + 1e-4)));

    // A floor whose override makes it unwalkable.
    UPrimitiveComponent* Floor = NewObject<UPrimitiveComponent>(GetTransientPackage());
    FWalkableSlopeOverride Override;
    Override.WalkableSlopeBehavior = EWalkableSlopeBehavior::WalkableSlope_Unwalkable;
    Floor->SetWalkableSlopeOverride(Override);
    // A normal pointing straight up passes the slope limit, so only the override can make this
    // false.
    EXPECT_FALSE(Traversal->IsWalkableFloorForTraversal(Floor, FVector(0, 0, 1)));
}
