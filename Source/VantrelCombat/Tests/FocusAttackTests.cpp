/*
 * Drives the focus attack from the target event through an optional dash to the roll for success
 * or failure. The fixture writes the designer's values into the class defaults, and a granted
 * instance copies them, so a test must change them before it activates the attack. A target event
 * then starts the attack, and frames are ticked to let a dash run out. With an attack distance of
 * 200 and a speed of 600, a target 500 away means a dash of 300 units in 0.5 seconds.
 */
#include "CombatTestFixture.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatTestHelpers.h"
#include "FocusAbilities/FocusAttack.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Content/Curves.h"
#include "Core/Random.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "VantrelPlayerTags.h"

#include <gmock/gmock.h>

namespace
{
// The player as a character that can play the dash montage.
class AFocusAttackTestHero : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(AFocusAttackTestHero, ACharacter)
public:
    AFocusAttackTestHero()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("CharacterBase"));
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// Plays the designer: records the outcome and when it came.
class UFocusAttackUnderTest : public UFocusAttack
{
    QS_CLASS(UFocusAttackUnderTest, UFocusAttack)
public:
    // The outcome handlers just record and do not end the ability, so one instance can collect
    // several outcomes in order.
    void OnSuccess() override { Outcomes.push_back("success"); }
    void OnFailure() override { Outcomes.push_back("failure"); }
    std::vector<FString> Outcomes;
};
} // namespace

QS_IMPLEMENT_CLASS(AFocusAttackTestHero, "VantrelCombatTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UFocusAttackUnderTest, "VantrelCombatTests")

using namespace CombatTestHelpers;

namespace
{
class FocusAttackTest : public CombatWorldTest
{
protected:
    void SetUp() override
    {
        // Comes first, because the rest of the set-up spawns into the world it creates.
        CombatWorldTest::SetUp();
        Hero = World()->SpawnActor<AFocusAttackTestHero>();
        Anim = NewObject<UAnimInstance>(Hero->GetMesh());
        Hero->GetMesh()->SetAnimInstance(Anim);
        auto* Sequence = NewObject<UAnimSequence>(World());
        // At 2 seconds the montage outlasts the 0.5 second dash, so an attack at that time cannot
        // come from the montage ending.
        Sequence->SequenceLength = 2.0f;
        Dash = NewObject<UAnimMontage>(World());
        Dash->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
        Dash->SequenceLength = 2.0f;
        Linear = NewObject<UCurveFloat>(World());
        // The straight line from 0 to 1 makes the distance covered proportional to the time: half
        // the dash time gives half the way.
        Linear->FloatCurve.AddKey(0.0f, 0.0f);
        Linear->FloatCurve.AddKey(1.0f, 1.0f);
        auto* Defaults = ChangeDefaultsOf();
        Defaults->MaxAttackDistance = 200.0f;
        Defaults->DashSpeed = 600.0f;
        Defaults->DashForwardMontage = Dash;
        Defaults->DashCurve = Linear;
        // Certain success keeps the random generator out of the tests that are about distance and
        // timing.
        Defaults->SuccessChance = 1.0f;
    }
    // The designer's values, which the granted instance copies.
    UFocusAttackUnderTest* ChangeDefaultsOf()
    {
        // Without this an instance would not pick up the values written to the defaults. Tests may
        // call the method again to change a single value, as the other values stay.
        UFocusAttackUnderTest::StaticClass()->SetInstancesCopyDefaults();
        return ChangeDefaults<UFocusAttackUnderTest>();
    }
    // Grants and activates the attack; the running instance.
    UFocusAttackUnderTest* Activate()
    {
        // Each call grants a new spec with its own instance, so Outcomes starts empty. Later
        // changes to the defaults do not reach an instance that was granted earlier.
        const FGameplayAbilitySpecHandle Handle = Hero->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UFocusAttackUnderTest::StaticClass()));
        EXPECT_TRUE(Hero->AbilitySystem->TryActivateAbility(Handle));
        return Cast<UFocusAttackUnderTest>(Hero->AbilitySystem->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
    }
    void SendTarget(AActor* Target, FGameplayTag Tag = TAG_Player_Focus_Target)
    {
        FGameplayEventData Payload;
        Payload.Instigator = Hero;
        Payload.Target = Target;
        Payload.TargetData.Add(FGameplayAbilityTargetData::MakeActorArray({Target}));
        // The event goes through the hero's ability system, so the attack must already be active
        // to receive it.
        Hero->AbilitySystem->HandleGameplayEvent(Tag, &Payload);
    }

    AFocusAttackTestHero* Hero = nullptr;
    UAnimInstance* Anim = nullptr;
    UAnimMontage* Dash = nullptr;
    UCurveFloat* Linear = nullptr;
};

TEST_F(FocusAttackTest, ATargetWithinTheAttackDistanceIsAttackedAtOnceAndTurnsAggressive)
{
    // Exactly at the attack distance of 200, which still counts as within reach.
    const FCombatTestNpc Npc = SpawnNpc(FVector(200.0, 0.0, 0.0), false);
    UFocusAttackUnderTest* Attack = Activate();
    ASSERT_NE(Attack, nullptr);
    // Only that event, exactly.
    SendTarget(Npc.Pawn, TAG_Player_Focus);
    EXPECT_TRUE(Attack->Outcomes.empty());

    SendTarget(Npc.Pawn);
    EXPECT_EQ(Attack->TargetActor, Npc.Pawn);
    EXPECT_EQ(Attack->TargetAbilitySystemComponent.Get(), Npc.Pawn->AbilitySystem);
    EXPECT_THAT(Attack->Outcomes, testing::ElementsAre("success"));
    EXPECT_FALSE(Anim->Montage_IsPlaying(Dash));
    EXPECT_EQ(Npc.Combat->AggresiveTowards.Get(), Hero);
    // No dash took place, so the hero is still at the origin.
    EXPECT_EQ(Hero->GetActorLocation(), FVector());
    // The event is not a one-off.
    SendTarget(Npc.Pawn);
    EXPECT_EQ(Attack->Outcomes.size(), 2u);
}

TEST_F(FocusAttackTest, AFarTargetIsReachedByADashThatStopsShortOfItAndThenAttacked)
{
    const FCombatTestNpc Npc = SpawnNpc(FVector(500.0, 0.0, 0.0), false);
    UFocusAttackUnderTest* Attack = Activate();
    SendTarget(Npc.Pawn);
    EXPECT_TRUE(Attack->Outcomes.empty());
    EXPECT_TRUE(Anim->Montage_IsPlaying(Dash));

    // 29 frames are about 0.483 seconds, or roughly 290 of the 300 units: past 250, but with the
    // attack still to come.
    for (int32 Frame60 = 0; Frame60 < 29; ++Frame60)
    {
        Frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(Attack->Outcomes.empty()) << "0.5 s of dash";
    EXPECT_GT(Hero->GetActorLocation().X, 250.0);
    // The 30th frame lands right on 0.5 seconds, where rounding may leave the time just short. One
    // more frame gets safely past the end.
    Frame(1.0f / 60.0f);
    Frame(1.0f / 60.0f);
    EXPECT_THAT(Attack->Outcomes, testing::ElementsAre("success"));
    // The dash ends at 500 - 200 = 300, the attack distance short of the target.
    EXPECT_NEAR(Hero->GetActorLocation().X, 300.0, 1e-3);
    EXPECT_NEAR(Hero->GetActorLocation().Y, 0.0, 1e-3);
}

TEST_F(FocusAttackTest, WithoutADashCurveThePlayerStaysButTheMontagePlaysAndTheAttackFollowsTheDashTime)
{
    // The curve drives the movement, while the dash time still follows from distance and speed:
    // (500 - 200) / 600 = 0.5 seconds. The two frames below stop at 0.45 and 0.55, on either side
    // of it.
    ChangeDefaultsOf()->DashCurve = nullptr;
    const FCombatTestNpc Npc = SpawnNpc(FVector(0.0, 500.0, 0.0), false);
    UFocusAttackUnderTest* Attack = Activate();
    SendTarget(Npc.Pawn);
    EXPECT_TRUE(Anim->Montage_IsPlaying(Dash));
    Frame(0.45f);
    EXPECT_TRUE(Attack->Outcomes.empty());
    Frame(0.1f);
    EXPECT_THAT(Attack->Outcomes, testing::ElementsAre("success"));
    EXPECT_EQ(Hero->GetActorLocation(), FVector());
}

TEST_F(FocusAttackTest, ADashWithoutSpeedEndsAtOnce)
{
    // No time can be worked out from a speed of 0. The outcome is expected without a single frame
    // being ticked, although the target is 700 units out of reach.
    ChangeDefaultsOf()->DashSpeed = 0.0f;
    ChangeDefaultsOf()->DashCurve = nullptr;
    const FCombatTestNpc Npc = SpawnNpc(FVector(900.0, 0.0, 0.0), false);
    UFocusAttackUnderTest* Attack = Activate();
    SendTarget(Npc.Pawn);
    EXPECT_THAT(Attack->Outcomes, testing::ElementsAre("success"));
}

TEST_F(FocusAttackTest, NoChanceNeverSucceedsAndCertaintyAlwaysDoesEvenAtTheGeneratorsExtremes)
{
    const FCombatTestNpc Npc = SpawnNpc(FVector(100.0, 0.0, 0.0), false);
    // The seeds are worked out before the loop and put in place later, so that the first draw
    // after seeding is the extreme value wanted.
    const uint32 Highest = SeedDrawing(FMath::RandMax);
    const uint32 Lowest = SeedDrawing(0);
    struct FCase
    {
        float Chance;
        uint32 Seed;
        const char* Expected;
    };
    // Chance 0 fails even on the lowest draw and chance 1 succeeds even on the highest. At 0.5 the
    // draw decides: the highest fails and the lowest succeeds.
    for (const FCase& Case : {FCase{0.0f, Lowest, "failure"}, FCase{1.0f, Highest, "success"}, FCase{0.5f, Highest, "failure"}, FCase{0.5f, Lowest, "success"}})
    {
        ChangeDefaultsOf()->SuccessChance = Case.Chance;
        UFocusAttackUnderTest* Attack = Activate();
        // Seeded after the activation and right before the roll, so nothing in between can use up
        // the draw.
        FMath::SRand(Case.Seed);
        Attack->Perform();
        EXPECT_THAT(Attack->Outcomes, testing::ElementsAre(Case.Expected)) << Case.Chance << " seed " << Case.Seed;
        Attack->EndAbility();
    }
    // Reads the class defaults, where the last case of the loop left 0.5. A null class gives 0.
    EXPECT_FLOAT_EQ(UCombatBlueprintFunctionLibrary::GetFocusAttackSuccessChance(UFocusAttackUnderTest::StaticClass(), Npc.Pawn), 0.5f);
    EXPECT_EQ(UCombatBlueprintFunctionLibrary::GetFocusAttackSuccessChance(nullptr, Npc.Pawn), 0.0f);
}

TEST_F(FocusAttackTest, ATargetWithoutAnAbilitySystemCancelsTheAbilityYetTheRollStillComes)
{
    auto* Prop = World()->SpawnActor<AActor>();
    // The root gives the prop a location at the origin, within the attack distance, so no dash
    // delays the outcome.
    Prop->SetRootComponent(NewObject<USceneComponent>(Prop));
    UFocusAttackUnderTest* Attack = Activate();
    SendTarget(Prop);
    EXPECT_FALSE(Attack->IsActive());
    // The cancelled ability still rolls, so an outcome handler must not rely on the ability being
    // active or on the target having an ability system.
    EXPECT_THAT(Attack->Outcomes, testing::ElementsAre("success"));
}
} // namespace
