// The combat library: geometry between fighters, room to move, hit-window times and the attack-parry cover of two
// windows, montage rates and pauses, direction tags, the weapon mesh lookup, and the routines the focus abilities
// run (screen test, custom enemy effects, target collection, the deferred effect).
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/AnimSequence.h"
#include "Animation/AnimNotify_CombatNotifyState.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatTestFixture.h"
#include "CombatTestHelpers.h"
#include "Content/DataTable.h"
#include "Data/CombatAction.h"
#include "DifficultyConfig.h"
#include "FocusAbilityBase.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "Settings/CombatConfig.h"
#include "VantrelInventorySettings.h"
#include "VantrelCombatTags.h"
#include "Weapons/WeaponBase.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

using namespace CombatTestHelpers;

namespace
{
// Adds nothing to ACharacter; it gives the tests a registered class to spawn, with the capsule
// that the room test sweeps and the mesh that carries an anim instance.
class ALibraryTestCharacter : public ACharacter
{
    QS_CLASS(ALibraryTestCharacter, ACharacter)
};

// Looks from the origin along +X with a 90 degree lens.
class ALibraryTestEye : public AActor
{
    QS_CLASS(ALibraryTestEye, AActor)
public:
    // The view ignores the actor's own place and rotation, so the edge of the screen can be worked
    // out by hand wherever the eye is spawned.
    void CalcCamera(float, FMinimalViewInfo& OutResult) override
    {
        OutResult.Location = FVector::ZeroVector();
        OutResult.Rotation = FRotator();
        OutResult.FOV = 90.0f;
    }
};

// A box blocking every query; its extent is set after spawning.
class ALibraryTestWall : public AActor
{
    QS_CLASS(ALibraryTestWall, AActor)
public:
    // The box is the root component, so the spawn transform places the wall directly. It answers
    // queries only, which is enough for a sweep, and it blocks on every channel, so the result
    // does not depend on the channel the library picks.
    ALibraryTestWall()
    {
        auto* Box = CreateDefaultSubobject<UBoxComponent>("Box");
        Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Block);
        SetRootComponent(Box);
    }
};

// A weapon class of its own, so that a test can change the mesh on its class defaults without
// touching those of other weapons.
class ALibraryTestWeapon : public AWeaponBase
{
    QS_CLASS(ALibraryTestWeapon, AWeaponBase)
};

// Allows every creature but the one it refuses.
class ULibraryTestFocusAbility : public UFocusAbilityBase
{
    QS_CLASS(ULibraryTestFocusAbility, UFocusAbilityBase)
public:
    // With Refused left null any real target is allowed, so a test has to name the one it wants
    // turned away.
    bool IsCreatureAllowedByAbility(const AActor* Target) const override { return Target != Refused; }
    const AActor* Refused = nullptr;
};

class ULibraryTestEffect : public UGameplayEffect
{
    QS_CLASS(ULibraryTestEffect, UGameplayEffect)
public:
    ULibraryTestEffect()
    {
        // Infinite, so the effect never runs out by itself: a count that falls to zero means it
        // was removed.
        DurationPolicy = EGameplayEffectDurationType::Infinite;
        // The switch-off of the custom enemy effects is given this same tag; the effect carries it
        // among its asset tags so that it can be found again.
        FindOrAddComponent<UAssetTagsGameplayEffectComponent>().AssetTags.AddTag(TAG_Combat_AdditiveHit);
    }
};
} // namespace

QS_IMPLEMENT_CLASS(ALibraryTestCharacter, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ALibraryTestEye, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ALibraryTestWeapon, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ALibraryTestWall, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ULibraryTestEffect, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(ULibraryTestFocusAbility, "VantrelCombatTests")

namespace
{
class CombatLibraryTest : public CombatWorldTest
{
protected:
    // A pawn without a capsule, facing along +X unless a yaw is given; the room test relies on the
    // missing capsule.
    AActor* At(const FVector& Location, double Yaw = 0.0) { return World()->SpawnActor<ACombatTestPawn>(nullptr, FTransform(FRotator(0, Yaw, 0), Location)); }
    // A montage of 2 s with one attack hit window per [start, end].
    UAnimMontage* Montage(const std::vector<std::pair<float, float>>& Windows) const { return MakeHitWindowMontage(Windows); }
    // An NPC's stub with a spawned character that has an anim instance.
    UTestAIStub* StubWithAnim(UAnimInstance*& OutAnim)
    {
        // The chain is stub, pawn, mesh, anim instance, and each link is set here because the
        // library is handed only the stub. The stub gets no board; a test that needs one assigns
        // it.
        auto* Character = World()->SpawnActor<ALibraryTestCharacter>();
        OutAnim = NewObject<UAnimInstance>(Character->GetMesh());
        Character->GetMesh()->SetAnimInstance(OutAnim);
        auto* Stub = NewObject<UTestAIStub>(World());
        Stub->Pawn = Character;
        return Stub;
    }
};

// The instigator faces +Y while the focus lies along +X, so the results show whether a function
// measures from the focus direction or from the instigator's own forward.
TEST_F(CombatLibraryTest, AnglesAroundTheFocusDirectionAndTheConeFilter)
{
    AActor* Instigator = At({0, 0, 0}, 90.0);
    AActor* Focus = At({100, 0, 0});
    AActor* Ahead = At({200, 0, 0});
    AActor* Left45 = At({100, -100, 0});
    AActor* Right45 = At({100, 100, 0});
    AActor* Behind = At({-100, 0, 0});
    struct FCase
    {
        AActor* Test;
        float Angle;
        float Expected;
    };
    // The value is 0.5 + angle / (2 x bound), with the angle signed and positive towards +Y. The
    // actor at 45 degrees with a bound of 45 gives 0.5 + 45 / 90 = 1. The one behind gives 0.5 +
    // 180 / 180 = 1.5, so the result is not held to the range 0 to 1. With a bound of 0 there is
    // nothing to divide by, and only the side counts: 1 or 0.
    const FCase Cases[] = {{Ahead, 45, 0.5f}, {Right45, 45, 1.0f}, {Left45, 45, 0.0f}, {Behind, 90, 1.5f}, {Right45, 0, 1.0f}, {Left45, 0, 0.0f}};
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(UCombatBlueprintFunctionLibrary::GetPercentageValueInAngleBounds(Instigator, Focus, Case.Angle, Case.Test), Case.Expected, 1e-5)
            << Case.Test->GetActorLocation() << " " << Case.Angle;
    }

    std::vector<AActor*> All = {Ahead, Left45, Right45, Behind};
    // The list is filtered in place, so each call works on what the one before left in it.
    UCombatBlueprintFunctionLibrary::FilterActorsInCone(Instigator, Focus, All, float(FMath::Pi));
    EXPECT_EQ(All.size(), 4u) << "a cone of pi keeps every actor";
    // A cone of pi / 3 is 60 degrees to either side: the actors at 45 degrees stay and the one at
    // 180 goes.
    UCombatBlueprintFunctionLibrary::FilterActorsInCone(Instigator, Focus, All, float(FMath::Pi / 3));
    EXPECT_THAT(All, testing::ElementsAre(Ahead, Left45, Right45));
    // Without a focus target the axis is the instigator's forward (+Y here).
    UCombatBlueprintFunctionLibrary::FilterActorsInCone(Instigator, nullptr, All, float(FMath::Pi / 3));
    // Measured from +Y the three left are at 90, 135 and 45 degrees, so only the last lies within
    // 60.
    EXPECT_THAT(All, testing::ElementsAre(Right45));

    // The instigator faces +Y: +X lies to its right, behind it -Y.
    EXPECT_NEAR(UCombatBlueprintFunctionLibrary::GetDeltaAngleToTestActor(Instigator, Ahead), -90.0f, 1e-4);
    // In front means a positive share along the other actor's forward: +100 on Y for the first,
    // -100 for the second.
    EXPECT_TRUE(UCombatBlueprintFunctionLibrary::IsActorInFrontOfOtherActor(Right45, Instigator));
    EXPECT_FALSE(UCombatBlueprintFunctionLibrary::IsActorInFrontOfOtherActor(Left45, Instigator));
    EXPECT_TRUE(UCombatBlueprintFunctionLibrary::IsActorLeftOriented(Behind, Instigator)) << "-X is left of +Y";
    EXPECT_FALSE(UCombatBlueprintFunctionLibrary::IsActorLeftOriented(Ahead, Instigator));
}

TEST_F(CombatLibraryTest, TargetDataActorsSortRightToLeftAsSeenFromThePlayer)
{
    AActor* Left = At({100, -100, 0});
    AActor* Ahead = At({100, 0, 0});
    AActor* Right = At({100, 100, 0});
    AActor* AlsoAhead = At({300, 0, 0});
    FGameplayAbilityTargetDataHandle Data;
    // The actors are split over two entries and listed out of order, so the result has to merge
    // the entries before sorting. The two straight ahead share the same angle and come out in the
    // order in which they were added.
    Data.Add(FGameplayAbilityTargetData::MakeActorArray({Ahead, Left}));
    Data.Add(FGameplayAbilityTargetData::MakeActorArray({Right, AlsoAhead}));
    EXPECT_THAT(UCombatBlueprintFunctionLibrary::GetActorsSortedRightToLeftFromTargetData(Data, FVector::ZeroVector(), FVector(1, 0, 0)),
                testing::ElementsAre(Right, Ahead, AlsoAhead, Left));
}

TEST_F(CombatLibraryTest, RootMotionScalingCoversTheTypesMetricOverTheLargestAxis)
{
    auto Made = [&](FGameplayTag Type, float CustomScale, float CustomMultiplier) {
        // The local variable hides the fixture's method of the same name even within its own
        // initialiser, so the call needs this.
        UAnimMontage* Montage = this->Montage({});
        auto* Sequence = Cast<UAnimSequence>(Montage->SlotAnimTracks[0].AnimSegments[0].AnimReference);
        Sequence->FrameRate = 0.5f; // two keys over the 2 s
        Sequence->bEnableRootMotion = true;
        // The root moves 50 on X and -250 on Y, so the largest axis is 250 by its absolute value,
        // and each expected scale below is a distance divided by it.
        Sequence->BoneTracks = {FBoneAnimTrack{FName("root"), {FVector(0, 0, 0), FVector(50, -250, 0)}, {}}};
        auto* Meta = NewObject<UCombatAnimMetaData>(Montage);
        Meta->AnimationMontageType = Type;
        Meta->CustomMetricsRootMotionScale = CustomScale;
        Meta->CustomRootMultiplayer = CustomMultiplier;
        Montage->MetaData.push_back(Meta);
        return Montage;
    };
    FMetricsScalingSettings Settings;
    // Only the dodge metric is set: 500 / 250 = 2, and 1 after the multiplier of 0.5. A custom
    // scale of 100 takes the metric's place and gives 100 / 250 = 0.4.
    Settings.DodgeMetric = 500.0f;
    struct FCase
    {
        const char* Name;
        FGameplayTag Type;
        // A value of -1 in either custom field means that it is not set. The metric and a
        // multiplier of 1 then apply.
        float CustomScale;
        float CustomMultiplier;
        float Expected;
    };
    const FCase Cases[] = {
        {"metric over the largest axis", TAG_Animation_Dodge, -1.0f, -1.0f, 2.0f},
        {"times the custom multiplier", TAG_Animation_Dodge, -1.0f, 0.5f, 1.0f},
        {"the custom scale replaces the metric", TAG_Animation_Dodge, 100.0f, -1.0f, 0.4f},
        {"no metric: the multiplier alone", TAG_Animation_Finisher, -1.0f, 0.5f, 0.5f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_NEAR(UCombatBlueprintFunctionLibrary::GetRootMotionScalingFromMontage(nullptr, Made(Case.Type, Case.CustomScale, Case.CustomMultiplier), Settings),
                    Case.Expected, 1e-4)
            << Case.Name;
    }
}

TEST_F(CombatLibraryTest, TheNearestTargetForAnAbilitySkipsTheOriginAndWhatTheAbilityOrTheStubRefuses)
{
    auto* Ability = NewObject<ULibraryTestFocusAbility>(World());
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::FindNearestAliveTargetForAbility(Player, Ability), nullptr) << "no aggressive NPCs";
    FCombatTestNpc Origin = SpawnNpc({0, 0, 0});
    // The three refused NPCs stand nearer than any allowed one, at 50, 60 and 70 units. Each would
    // be chosen if its own refusal did not work.
    FCombatTestNpc Untargetable = SpawnNpc({50, 0, 0});
    FCombatTestNpc Refused = SpawnNpc({60, 0, 0});
    FCombatTestNpc NoCollision = SpawnNpc({70, 0, 0});
    // This one is 300 units straight up. Measured on the ground plane it would be at distance 0,
    // while in space it ties with the next one; it wins by having been spawned first.
    FCombatTestNpc First = SpawnNpc({0, 0, 300});
    FCombatTestNpc Tie = SpawnNpc({0, 300, 0});
    FCombatTestNpc Far = SpawnNpc({900, 0, 0});
    Untargetable.Stub->bTargetable = false;
    Ability->Refused = Refused.Pawn;
    NoCollision.Pawn->SetActorEnableCollision(false);
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::FindNearestAliveTargetForAbility(Origin.Pawn, Ability), First.Pawn) << "3D distance; a tie keeps the first";
    // Destroying the combat component takes the NPC out of the choice while its pawn still stands
    // there, and the tied one comes next.
    First.Combat->DestroyComponent();
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::FindNearestAliveTargetForAbility(Origin.Pawn, Ability), Tie.Pawn);
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::FindNearestAliveTargetForAbility(Origin.Pawn, nullptr), nullptr);
    (void)Far;
}

TEST_F(CombatLibraryTest, DirectionTagsConvertAndMirror)
{
    // Each direction turns into its opposite. None has no opposite and gets the same answer as
    // Top.
    const std::pair<EWeaponSwingDirection, const char*> Mirrored[] = {
        {EWeaponSwingDirection::Left, "OstraAI.Direction.Right"},  {EWeaponSwingDirection::Right, "OstraAI.Direction.Left"},
        {EWeaponSwingDirection::Bottom, "OstraAI.Direction.Top"},  {EWeaponSwingDirection::Top, "OstraAI.Direction.Bottom"},
        {EWeaponSwingDirection::None, "OstraAI.Direction.Bottom"},
    };
    for (const auto& [Direction, Expected] : Mirrored)
    {
        EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetReflectDamageDirectionTag(Direction), Tag(Expected)) << int32(Direction);
    }
    // The way back from a tag does not mirror: Top stays Top. An empty tag gives None.
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::ComboTagToAttackSwingDirection(Tag("OstraAI.Direction.Top")), EWeaponSwingDirection::Top);
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::ComboTagToAttackSwingDirection(Tag("OstraAI.Direction.Left")), EWeaponSwingDirection::Left);
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::ComboTagToAttackSwingDirection(FGameplayTag()), EWeaponSwingDirection::None);
    EXPECT_TRUE(UCombatBlueprintFunctionLibrary::AreInstantCombosEnabled());
}

TEST_F(CombatLibraryTest, TheAttackDirectionIsTheRunningAttackActionsDirectionTag)
{
    UAnimInstance* Anim = nullptr;
    UTestAIStub* Stub = StubWithAnim(Anim);
    // The stub has a pawn and an anim instance but no board yet, so there are no action tags to
    // read and the answer is the empty tag.
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetAttackDirectionTag(Stub), FGameplayTag()) << "no board";
    auto* Board = NewObject<UTestAIBoard>(World());
    Stub->Board = Board;
    struct FCase
    {
        std::vector<const char*> ActionTags;
        const char* Expected; // null: the empty tag
    };
    // Both tags are needed, the attack action and a direction, in whichever order they were added.
    // A direction without an attack gives nothing, and neither does an attack without a direction.
    const FCase Cases[] = {
        {{"OstraAI.Action.Attack", "OstraAI.Direction.Left"}, "OstraAI.Direction.Left"},
        {{"OstraAI.Direction.Top", "OstraAI.Action.Attack"}, "OstraAI.Direction.Top"},
        {{"OstraAI.Direction.Left"}, nullptr},
        {{"OstraAI.Action.Attack"}, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        // The board is shared by the rows, so it starts empty each time; otherwise the attack tag
        // of the second row would make the third one pass as an attack.
        Board->ActionTags = FGameplayTagContainer();
        for (const char* Name : Case.ActionTags)
        {
            Board->ActionTags.AddTag(Tag(Name));
        }
        EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetAttackDirectionTag(Stub), Case.Expected ? Tag(Case.Expected) : FGameplayTag()) << Case.ActionTags.size();
    }
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetAttackDirectionTag(nullptr), FGameplayTag());
}

TEST_F(CombatLibraryTest, SpaceForAnActorIsItsCapsuleSweptAlongItsOwnDirectionAboveTheFloor)
{
    // The character's capsule: radius 34, half height 88, standing at the origin.
    struct FCase
    {
        const char* Name;
        FVector WallCentre;
        // Half sizes: the wall at x 150 with 10 has its near face at 140. Moving 200 brings the
        // capsule's front to 234 and into the wall, moving 50 only to 84.
        FVector WallExtent;
        double Yaw;
        double Scale;
        // Given in the actor's own space. With a yaw of 90, its (0, -1, 0) points along +X in the
        // world, straight at the wall. Only the direction counts, not the length: taken as it is,
        // 0.1 x 200 would be a move of 20 and stop far short of the wall.
        FVector Direction;
        float Distance;
        bool bRoom;
    };
    // The feet are at -88. The first floor's top is at -88 + 10 = -78, 10 above them and within
    // the 20 units left out of the sweep; the second one's is at -60, 28 above, and blocks. The
    // post begins at 45 to the side: a radius of 34 passes it, and at scale 2 the radius of 68
    // does not.
    const FCase Cases[] = {
        {"a wall ahead", {150, 0, 0}, {10, 100, 100}, 0.0, 1.0, {1, 0, 0}, 200.0f, false},
        {"short of the wall", {150, 0, 0}, {10, 100, 100}, 0.0, 1.0, {1, 0, 0}, 50.0f, true},
        {"away from the wall", {150, 0, 0}, {10, 100, 100}, 0.0, 1.0, {-1, 0, 0}, 200.0f, true},
        {"the direction turns with the actor", {150, 0, 0}, {10, 100, 100}, 90.0, 1.0, {0, -1, 0}, 200.0f, false},
        {"the direction is normalised", {150, 0, 0}, {10, 100, 100}, 0.0, 1.0, {0.1, 0, 0}, 200.0f, false},
        {"a floor within 20 units of the feet", {0, 0, -88}, {500, 500, 10}, 0.0, 1.0, {1, 0, 0}, 200.0f, true},
        {"a floor higher up", {0, 0, -70}, {500, 500, 10}, 0.0, 1.0, {1, 0, 0}, 200.0f, false},
        {"a post beside the path", {100, 50, 0}, {5, 5, 100}, 0.0, 1.0, {1, 0, 0}, 200.0f, true},
        {"a scaled capsule is wider", {100, 50, 0}, {5, 5, 100}, 0.0, 2.0, {1, 0, 0}, 200.0f, false},
    };
    for (const FCase& Case : Cases)
    {
        // Mover and wall are made anew and destroyed in each pass, so that no row's wall stands in
        // another row's way.
        auto* Mover = World()->SpawnActor<ALibraryTestCharacter>(nullptr, FTransform(FRotator(0, Case.Yaw, 0), FVector::ZeroVector()));
        Mover->SetActorScale3D(FVector(Case.Scale, Case.Scale, Case.Scale));
        auto* Wall = World()->SpawnActor<ALibraryTestWall>(nullptr, FTransform(FRotator(), Case.WallCentre));
        Cast<UBoxComponent>(Wall->GetRootComponent())->SetBoxExtent(Case.WallExtent);
        EXPECT_EQ(UCombatBlueprintFunctionLibrary::CheckSpaceForActor(Mover, Case.Direction, Case.Distance), Case.bRoom) << Case.Name;
        Wall->Destroy();
        Mover->Destroy();
    }

    auto* Wall = World()->SpawnActor<ALibraryTestWall>(nullptr, FTransform(FRotator(), FVector(150, 0, 0)));
    Cast<UBoxComponent>(Wall->GetRootComponent())->SetBoxExtent({10, 100, 100});
    // The wall stands in the path, yet an actor without a capsule has nothing to sweep and is
    // given room. Null is the opposite case and gets none.
    EXPECT_TRUE(UCombatBlueprintFunctionLibrary::CheckSpaceForActor(At(FVector::ZeroVector()), {1, 0, 0}, 200.0f)) << "no capsule";
    EXPECT_FALSE(UCombatBlueprintFunctionLibrary::CheckSpaceForActor(nullptr, {1, 0, 0}, 200.0f));
}

TEST_F(CombatLibraryTest, HitWindowsCoverWhenTheyOverlapByMoreThanTheShareOfTheShorterAtBothEnds)
{
    UAnimInstance* AttackerAnim = nullptr;
    UAnimInstance* TargetAnim = nullptr;
    UTestAIStub* Attacker = StubWithAnim(AttackerAnim);
    UTestAIStub* Target = StubWithAnim(TargetAnim);
    auto* AttackerBoard = NewObject<UTestAIBoard>(World());
    auto* TargetBoard = NewObject<UTestAIBoard>(World());
    Attacker->Board = AttackerBoard;
    Target->Board = TargetBoard;
    // The attacker's montage runs on through all the rows, while only the target's is replaced. No
    // frame passes in the test, so both stay at their start and the window times compare directly.
    AttackerAnim->Montage_Play(Montage({{0.4f, 0.9f}}), 1.0f);

    struct FCase
    {
        float TargetStart;
        float TargetEnd;
        float Threshold;
        float Multiplier;
        bool bCover;
    };
    // Against the attacker's [0.4, 0.9]: the least overlap is min of the lengths x threshold x multiplier.
    const FCase Cases[] = {
        {0.5f, 1.0f, 0.5f, 1.0f, true},  // overlaps 0.4 and 0.6 > 0.25
        {0.8f, 1.3f, 0.5f, 1.0f, false}, // the overlap 0.1 is short of 0.25
        {0.8f, 1.3f, 0.1f, 1.0f, true},  // 0.1 > 0.05
        {0.0f, 0.3f, 0.1f, 1.0f, false}, // over before the attack's opens
        {0.5f, 1.0f, 0.5f, 3.0f, false}, // the difficulty asks 0.75
        {0.45f, 0.55f, 0.5f, 1.0f, true}, // the shorter window counts: 0.1 x 0.5
    };
    auto* Difficulty = NewObject<UDifficultyConfig>(World());
    Combat()->DifficultyConfig = Difficulty;
    for (const FCase& Case : Cases)
    {
        // The multiplier is read from the entry of the current action difficulty level, so it is
        // written there and not to all levels.
        Difficulty->ActionDifficulties[Combat()->ActionDifficultyLevel].AttackParryCoverWindowMultiplier = Case.Multiplier;
        TargetAnim->Montage_Play(Montage({{Case.TargetStart, Case.TargetEnd}}), 1.0f);
        EXPECT_EQ(UCombatBlueprintFunctionLibrary::AreHitWindowsCover(Case.Threshold, Attacker, Target), Case.bCover)
            << Case.TargetStart << "-" << Case.TargetEnd << " x" << Case.Threshold << " x" << Case.Multiplier;
    }

    // Refusals, each over windows that cover.
    Difficulty->ActionDifficulties[Combat()->ActionDifficultyLevel].AttackParryCoverWindowMultiplier = 1.0f;
    TargetAnim->Montage_Play(Montage({{0.5f, 1.0f}}), 1.0f);
    // The refusals only mean something if these windows cover without them, so that is made sure
    // of first.
    ASSERT_TRUE(UCombatBlueprintFunctionLibrary::AreHitWindowsCover(0.5f, Attacker, Target));
    // Each entry switches one condition on and off again. The last one moves the target's montage
    // to 1.5 s, past its window's end at 1.0, and back to the start.
    const std::pair<const char*, std::function<void(bool)>> Refusals[] = {
        {"the attacker's attack is unblockable", [&](bool b) { AttackerBoard->Combat.bIsDuringUnblockableAttack = b; }},
        {"the target's attack is unblockable", [&](bool b) { TargetBoard->Combat.bIsDuringUnblockableAttack = b; }},
        {"the target has no board", [&](bool b) { Target->Board = b ? nullptr : TargetBoard; }},
        {"the target is dead", [&](bool b) { TargetBoard->bIsDead = b; }},
        {"the target has no window", [&](bool b) { TargetAnim->Montage_SetPosition(TargetAnim->GetCurrentActiveMontage(), b ? 1.5f : 0.0f); }},
    };
    for (const auto& [Name, Set] : Refusals)
    {
        Set(true);
        EXPECT_FALSE(UCombatBlueprintFunctionLibrary::AreHitWindowsCover(0.5f, Attacker, Target)) << Name;
        Set(false);
        // Cover has to return once the condition is undone, which shows that this condition alone
        // was refused and leaves a good start for the next one.
        EXPECT_TRUE(UCombatBlueprintFunctionLibrary::AreHitWindowsCover(0.5f, Attacker, Target)) << Name << " undone";
    }
    EXPECT_FALSE(UCombatBlueprintFunctionLibrary::AreHitWindowsCover(0.5f, Attacker, Attacker)) << "one fighter";
    EXPECT_FALSE(UCombatBlueprintFunctionLibrary::AreHitWindowsCover(0.5f, Attacker, nullptr));
}

TEST_F(CombatLibraryTest, TheHitWindowLookupPrefersTheRunningWindowThenTheSoonestAhead)
{
    UAnimInstance* Anim = nullptr;
    UTestAIStub* Stub = StubWithAnim(Anim);
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetHitWindowTime(Stub, false), -1.0f) << "no montage plays";
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetHitWindowTime(nullptr, false), -1.0f);

    // The windows are listed out of order, so taking the first in the list would fail: from
    // position 0 the answer is the one at 0.4 and not the one at 1.5.
    UAnimMontage* Attack = Montage({{1.5f, 1.8f}, {0.4f, 0.9f}, {1.0f, 1.2f}});
    EXPECT_EQ(FindCurrentOrNextAttackHitWindow(Anim, Attack), nullptr) << "not playing";
    Anim->Montage_Play(Attack, 2.0f);
    struct FCase
    {
        float Position;
        float Start; // the window chosen; -1 for none
    };
    // The start belongs to the window, as position 0.4 finds the one at 0.4. At 0.95 the running
    // window is over and the next ahead is at 1.0; at 1.9 the last one has passed and there is
    // none.
    const FCase Cases[] = {{0.0f, 0.4f}, {0.4f, 0.4f}, {0.6f, 0.4f}, {0.95f, 1.0f}, {1.3f, 1.5f}, {1.9f, -1.0f}};
    for (const FCase& Case : Cases)
    {
        Anim->Montage_SetPosition(Attack, Case.Position);
        const FAnimNotifyEvent* Window = FindCurrentOrNextAttackHitWindow(Anim, Attack);
        EXPECT_EQ(Window ? Window->TriggerTime : -1.0f, Case.Start) << Case.Position;
    }

    Anim->Montage_SetPosition(Attack, 0.6f);
    const float Now = float(World()->GetTimeSeconds());
    // At rate 2: the running window started 0.1 s ago and ends in 0.15 s.
    EXPECT_NEAR(UCombatBlueprintFunctionLibrary::GetHitWindowTime(Stub, false), Now - 0.1f, 1e-5);
    EXPECT_NEAR(UCombatBlueprintFunctionLibrary::GetHitWindowTime(Stub, true), Now + 0.15f, 1e-5);
    // At rate 0 that division has no answer, so the lookup reports -1, the same as for no window.
    Anim->Montage_SetPlayRate(Attack, 0.0f);
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetHitWindowTime(Stub, false), -1.0f) << "a paused montage never reaches it";
}

TEST_F(CombatLibraryTest, PausingAMontageForZeroSecondsHoldsItForTheConfigurationsBlockStopSwordTime)
{
    auto* Config = NewObject<UCombatConfig>(World());
    Config->BlockStopSwordTime = 0.5f;
    Combat()->CombatConfig = Config;
    UAnimInstance* Anim = nullptr;
    StubWithAnim(Anim);
    UAnimMontage* Attack = Montage({});
    Anim->Montage_Play(Attack);
    FTimerHandle Timer;
    // The zero is not taken as no pause: the time comes from the configuration, here 0.5 s. The
    // timer handle belongs to the caller.
    UCombatBlueprintFunctionLibrary::PauseMontageOnTime(Timer, Anim, Attack, 0.0f);
    EXPECT_FALSE(Anim->Montage_IsPlaying(Attack));
    // Five frames of 0.09 s make 0.45 s, still short of the 0.5 s. The further 0.1 s makes 0.55
    // and lets the montage play on.
    for (int32 I = 0; I < 5; ++I)
    {
        Frame(0.09f);
    }
    EXPECT_FALSE(Anim->Montage_IsPlaying(Attack));
    EXPECT_NEAR(Anim->Montage_GetPosition(Attack), 0.0f, 1e-6) << "held where it was";
    Frame(0.1f);
    EXPECT_TRUE(Anim->Montage_IsPlaying(Attack));
}

TEST_F(CombatLibraryTest, PlayRatesFollowTheMontagesTypeAndStrength)
{
    // Each setting has a value of its own, so a rate taken from the wrong field cannot pass by
    // chance.
    FMetricsScalingSettings Settings;
    Settings.AttackPlayrate = 1.1f;
    Settings.StrongAttackPlayrate = 1.2f;
    Settings.ParryPlayrate = 1.3f;
    Settings.ParryVsUnarmedPlayrate = 1.4f;
    Settings.HitReactionPlayrate = 1.5f;
    Settings.StrongHitReactionPlayrate = 1.6f;
    Settings.DodgePlayrate = 1.7f;
    // Strength is a pointer so that null can mean a montage without a hit window. An attack's
    // strength is read from the action in its window, while a hit reaction's comes from the
    // montage's additional tags.
    auto Typed = [&](FGameplayTag Type, std::vector<FGameplayTag> Tags, EAttackStrength* Strength) {
        UAnimMontage* Made = Montage(Strength ? std::vector<std::pair<float, float>>{{0.1f, 0.2f}} : std::vector<std::pair<float, float>>{});
        auto* Meta = NewObject<UCombatAnimMetaData>(Made);
        Meta->AnimationMontageType = Type;
        for (const FGameplayTag& T : Tags)
        {
            Meta->AdditionalMontageTags.AddTag(T);
        }
        Made->MetaData.push_back(Meta);
        if (Strength)
        {
            auto* Action = NewObject<UCombatAction>(Made);
            Action->AttackStrength = *Strength;
            Cast<UAnimNotify_CombatNotifyState>(Made->Notifies[0].NotifyStateClass)->NotifyData.CombatAction = Action;
        }
        return UCombatBlueprintFunctionLibrary::GetPlayrateForMontage(Made, Settings);
    };
    EAttackStrength Strong = EAttackStrength::Strong, Light = EAttackStrength::Light;
    EXPECT_FLOAT_EQ(Typed(TAG_Animation_Attack, {}, &Strong), 1.2f);
    EXPECT_FLOAT_EQ(Typed(TAG_Animation_Attack, {}, &Light), 1.1f);
    // Without a window there is no action to read a strength from, and the rate stays 1.0 instead
    // of falling back to the normal attack rate of 1.1.
    EXPECT_FLOAT_EQ(Typed(TAG_Animation_Attack, {}, nullptr), 1.0f) << "no attack hit window";
    EXPECT_FLOAT_EQ(Typed(TAG_Animation_Parry, {TAG_Combat_AttackStrength_Unarmed}, nullptr), 1.4f);
    EXPECT_FLOAT_EQ(Typed(TAG_Animation_Parry, {}, nullptr), 1.3f);
    EXPECT_FLOAT_EQ(Typed(TAG_Animation_Hit, {TAG_Combat_AttackStrength_Strong}, nullptr), 1.6f);
    EXPECT_FLOAT_EQ(Typed(TAG_Animation_Hit, {}, nullptr), 1.5f);
    EXPECT_FLOAT_EQ(Typed(TAG_Animation_Dodge, {}, nullptr), 1.7f);
    // No rate is set aside for this type, so it plays at 1.0, as does a null montage.
    EXPECT_FLOAT_EQ(Typed(TAG_Animation_Finisher, {}, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(UCombatBlueprintFunctionLibrary::GetPlayrateForMontage(nullptr, Settings), 1.0f);
}

TEST_F(CombatLibraryTest, TheWeaponMeshIsTheLoadedMeshElseTheWeaponClassDefaultsAndNothingIsLoaded)
{
    UVantrelInventorySettings* Settings = ChangeDefaults<UVantrelInventorySettings>();
    auto* Table = NewObject<UDataTable>(GameInstance());
    Table->SetRowStruct(FWeaponAppearance::StaticStruct());
    Settings->LoadedWeaponAppearances = Table;
    // The asset carries the same name as the table row added below, since the row is looked up by
    // the name of the weapon asset.
    auto* Weapon = NewObject<UItemWeaponDataAsset>(World(), nullptr, FName("DA_LibraryBlade"));
    auto* Loaded = NewObject<UStaticMesh>(World());
    auto* ClassMesh = NewObject<UStaticMesh>(World());
    AWeaponBase* Default = GetMutableDefault<ALibraryTestWeapon>();
    ASSERT_NE(Default->BaseMesh, nullptr);
    // The class defaults are shared by the whole process, so the old mesh is kept here and put
    // back at the end of the test.
    UStaticMesh* DefaultBefore = Default->BaseMesh->GetStaticMesh();
    Default->BaseMesh->SetStaticMesh(ClassMesh);

    const FSoftObjectPath Unloaded("/Game/Appearance/SM_Spare");
    // The path must not resolve to an object before the lookups begin, or the check at the end
    // that nothing was loaded would say nothing.
    ASSERT_EQ(Unloaded.ResolveObject(), nullptr);
    struct FCase
    {
        const char* Name;
        TSoftObjectPtr<UObject> Mesh;
        TSoftClassPtr<UObject> Class;
        UStaticMesh* Expected;
    };
    // The row's mesh wins if it is in memory, even though the weapon class has one too. If it is
    // not, the class defaults answer. An unloaded class, or one that is not a weapon, leaves null.
    const FCase Cases[] = {
        {"loaded mesh", TSoftObjectPtr<UObject>(Loaded), TSoftClassPtr<UObject>(ALibraryTestWeapon::StaticClass()), Loaded},
        {"class defaults", TSoftObjectPtr<UObject>(Unloaded), TSoftClassPtr<UObject>(ALibraryTestWeapon::StaticClass()), ClassMesh},
        {"neither loaded", TSoftObjectPtr<UObject>(Unloaded), TSoftClassPtr<UObject>(FSoftObjectPath("/Game/Combat/BP_NoSuchWeapon.BP_NoSuchWeapon_C")), nullptr},
        {"not a weapon class", TSoftObjectPtr<UObject>(), TSoftClassPtr<UObject>(UStaticMesh::StaticClass()), nullptr},
    };
    for (const FCase& Case : Cases)
    {
        // The table is emptied first, so that it holds only this case's row under the weapon's
        // name.
        Table->EmptyTable();
        FWeaponAppearance Row;
        Row.WeaponMesh = Case.Mesh;
        Table->AddRow(FName("DA_LibraryBlade"), Row);
        Weapon->WeaponBlueprint = Case.Class;
        EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetWeaponStaticMesh(Weapon), Case.Expected) << Case.Name;
    }
    EXPECT_EQ(Unloaded.ResolveObject(), nullptr) << "the lookup loads nothing";
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetWeaponStaticMesh(nullptr), nullptr);
    Default->BaseMesh->SetStaticMesh(DefaultBefore);
    Settings->LoadedWeaponAppearances = nullptr;
}

TEST_F(CombatLibraryTest, AnActorOnTheViewportsEdgeIsOnScreenAndOneBehindTheCameraIsNot)
{
    APlayerController* PC = World()->GetFirstPlayerController();
    PC->SetViewTarget(World()->SpawnActor<ALibraryTestEye>());
    // One frame lets the camera take over the new view target before anything is projected.
    Frame();
    // Where the 90 degree lens puts the right edge, computed as the projection does.
    const double Edge = 100.0 * std::tan(FMath::DegreesToRadians(90.0) * 0.5);
    FVector2D Screen;
    ASSERT_TRUE(PC->ProjectWorldLocationToScreen({100, Edge, 0}, Screen));
    ASSERT_EQ(Screen.X, 1280.0);
    struct FCase
    {
        FVector Location;
        bool bOnScreen;
    };
    // The edge itself counts as on screen and one percent further does not. The actor behind the
    // camera is on its axis, so leaving out the depth would wrongly place it in the middle of the
    // screen.
    const FCase Cases[] = {{{100, 0, 0}, true}, {{100, Edge, 0}, true}, {{100, Edge * 1.01, 0}, false}, {{-100, 0, 0}, false}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UCombatBlueprintFunctionLibrary::IsActorOnScreen(Player, At(Case.Location)), Case.bOnScreen) << Case.Location;
    }
    EXPECT_FALSE(UCombatBlueprintFunctionLibrary::IsActorOnScreen(nullptr, At({100, 0, 0})));
}

TEST_F(CombatLibraryTest, CustomEnemyEffectsGoOnAndOffOnlyForNPCsCarryingTheIdentificationTag)
{
    const FGameplayTag Marked = TAG_Combat_AttackStrength_Medium;
    const FGameplayTag EffectTag = TAG_Combat_AdditiveHit;
    FCustomEnemiesEffects Entry;
    Entry.TargetIdentificationTag = Marked;
    Entry.EffectsTag = EffectTag;
    // The second entry names no class. It has to be passed over, and the count of 1 below shows
    // that the valid one beside it is still applied.
    Entry.Effects = {ULibraryTestEffect::StaticClass(), TSubclassOf<UGameplayEffect>()};

    FCombatTestNpc Carrier = SpawnNpc({100, 0, 0});
    FCombatTestNpc Other = SpawnNpc({200, 0, 0});
    Carrier.Pawn->AbilitySystem->AddLooseGameplayTag(Marked);
    auto Count = [](const FCombatTestNpc& Npc) { return Npc.Pawn->AbilitySystem->GetGameplayEffectCount(ULibraryTestEffect::StaticClass(), nullptr); };
    // Both NPCs get the same call, so only the identification tag on the first one explains the
    // different counts.
    for (const FCombatTestNpc* Npc : {&Carrier, &Other})
    {
        UCombatBlueprintFunctionLibrary::ToggleCustomEnemyEffects({Entry}, true, Npc->Combat);
    }
    EXPECT_EQ(Count(Carrier), 1);
    EXPECT_EQ(Count(Other), 0);

    // The carrier lost its mark before the switch-off: its effect stays, as only marked NPCs are switched.
    FCombatTestNpc Second = SpawnNpc({300, 0, 0});
    Second.Pawn->AbilitySystem->AddLooseGameplayTag(Marked);
    UCombatBlueprintFunctionLibrary::ToggleCustomEnemyEffects({Entry}, true, Second.Combat);
    // The tag is checked at the time of each call and not remembered from the switch-on. Whoever
    // takes the mark off an NPC before switching off therefore leaves the effect on it.
    Carrier.Pawn->AbilitySystem->RemoveLooseGameplayTag(Marked);
    for (const FCombatTestNpc* Npc : {&Carrier, &Second})
    {
        UCombatBlueprintFunctionLibrary::ToggleCustomEnemyEffects({Entry}, false, Npc->Combat);
    }
    EXPECT_EQ(Count(Carrier), 1);
    EXPECT_EQ(Count(Second), 0);
}

TEST_F(CombatLibraryTest, AnNPCOwnerIsCollectedOnceAndADestroyedComponentGetsNoDeferredEffect)
{
    FCombatTestNpc Npc = SpawnNpc({100, 0, 0});
    // A second combat component on the same pawn: both collect calls lead to one owner, who may be
    // listed only once.
    auto* SecondComponent = Cast<UNPCCombatComponent>(Npc.Pawn->AddComponentByClass(UTestNPCCombat::StaticClass()));
    std::vector<AActor*> Targets;
    UCombatBlueprintFunctionLibrary::CollectAggressiveNPCOwners(Targets, Npc.Combat);
    UCombatBlueprintFunctionLibrary::CollectAggressiveNPCOwners(Targets, SecondComponent);
    EXPECT_THAT(Targets, testing::ElementsAre(Npc.Pawn));

    FCombatTestNpc Gone = SpawnNpc({200, 0, 0});
    // The class is already in memory, yet the effect is not applied within the call, so a caller
    // cannot count on it being there straight away.
    const TSoftClassPtr<UGameplayEffect> Effect(ULibraryTestEffect::StaticClass());
    UCombatBlueprintFunctionLibrary::ApplyEffectClassWhenLoaded(Effect, Npc.Combat);
    UCombatBlueprintFunctionLibrary::ApplyEffectClassWhenLoaded(Effect, Gone.Combat);
    EXPECT_EQ(Npc.Pawn->AbilitySystem->GetGameplayEffectCount(ULibraryTestEffect::StaticClass(), nullptr), 0) << "delivered on a later frame";
    // Destroyed between the request and its delivery. The pawn and its ability system live on, so
    // the effect could still be applied there; it is the lost component that cancels it.
    Gone.Combat->DestroyComponent();
    Loop.TickFrames(2);
    EXPECT_EQ(Npc.Pawn->AbilitySystem->GetGameplayEffectCount(ULibraryTestEffect::StaticClass(), nullptr), 1);
    EXPECT_EQ(Gone.Pawn->AbilitySystem->GetGameplayEffectCount(ULibraryTestEffect::StaticClass(), nullptr), 0);
}
} // namespace
