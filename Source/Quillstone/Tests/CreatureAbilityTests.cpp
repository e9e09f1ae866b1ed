/*
 * Drives the creature abilities for dashing, chained dashes, falling from the sky and grabbing on
 * a bare test character. A test grants an ability, activates it by a gameplay event or its handle,
 * and advances the loop where time matters. It then reads the effects on montages, tags, warp
 * targets and combat state. The fixture's listener records whether each ended ability was
 * cancelled, in the order they end. Some doubles count in static members that outlive a test, so
 * tests that use them reset them first.
 */
#include "AI/AIController.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/Creature/DashAbility.h"
#include "Abilities/Creature/FallFromSkyAbility.h"
#include "Abilities/Creature/GrabAbility.h"
#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "CombatDoubles.h"
#include "Abilities/Creature/UDashManyToAbility.h"
#include "ActorStubComponent.h"
#include "ActorStubDoubles.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Data/CombatAttackPattern.h"
#include "BTTaskDashToParameters.h"
#include "EngineTestFixture.h"
#include "NavigationDoubles.h"
#include "NPCCombatComponent.h"
#include "Navigation/NavigationSystem.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "VantrelAIConfig.h"
#include "VantrelAIDashOverrideConfig.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"

#include <gtest/gtest.h>

namespace
{
// Adds nothing to its base, so the components and behaviour the tests see are those of
// AQuillstoneCharacterBase.
class ACreatureTestCharacter : public AQuillstoneCharacterBase
{
    QS_CLASS(ACreatureTestCharacter, AQuillstoneCharacterBase)
};

// Plays a dash that ends at once, recording where it was sent.
class URecordedDash : public UGameplayAbility
{
    QS_CLASS(URecordedDash, UGameplayAbility)
public:
    URecordedDash()
    {
        AbilityTags.AddTag(TAG_Abilities_Dash);
        // The dash tag is also the trigger, so a gameplay event with that tag activates this
        // ability just as it does the real dash.
        AbilityTriggers.push_back(FAbilityTriggerData{TAG_Abilities_Dash, EGameplayAbilityTriggerSource::GameplayEvent});
    }
    void ActivateAbility(FGameplayAbilitySpecHandle, const FGameplayAbilityActorInfo*, const FGameplayEventData* Event) override
    {
        const FGameplayAbilityTargetData* Data = Event ? Event->TargetData.Get(0) : nullptr;
        // An event without target data is recorded as (-1, -1, -1), so a missing location shows up
        // in the comparison instead of leaving a gap in the list.
        Points().push_back(Data ? Data->Location.GetLocation() : FVector(-1, -1, -1));
        // Ends inside its own activation and not as cancelled, so a chain can send its next dash
        // without any tick passing.
        EndAbility(false);
    }
    // One list shared by all instances and tests of the process; a test has to clear it before it
    // reads it.
    static std::vector<FVector>& Points()
    {
        static std::vector<FVector> List;
        return List;
    }
};

// A grab that counts the damage moments it is given.
class URecordingGrab : public UGrabAbility
{
    QS_CLASS(URecordingGrab, UGrabAbility)
public:
    static inline int32 Damages = 0;
    void ApplyDamage(UCombatComponentBase* CombatComponent, UCombatAction* AttackAction) override
    {
        ++Damages;
        // The base still runs, so the damage goes on to the combat component, where UGrabberCombat
        // counts it separately.
        UGrabAbility::ApplyDamage(CombatComponent, AttackAction);
    }
};

// The grabbing creature's combat: counts the exchanges whose damage it works out (each names both sides).
class UGrabberCombat : public UTestNPCCombat
{
    QS_CLASS(UGrabberCombat, UTestNPCCombat)
public:
    static inline int32 Exchanges = 0;
    // Replaces the real calculation: both results are zero, so an exchange is counted without
    // costing health or stamina. The method is const, and the static counter can still be changed
    // in it.
    void CalculateAttackDamage(const FAttackData& Attack, const FAttackData& Response, bool, bool, bool, const AWeaponBase*, const AWeaponBase*,
                               float& OutHealth, float& OutStamina) const override
    {
        // Adds 1 only if the attack has a target and the response points back at this component;
        // an exchange with one side missing adds 0.
        Exchanges += Attack.Target && Response.Target == this ? 1 : 0;
        OutHealth = 0.0f;
        OutStamina = 0.0f;
    }
};
// An AI configuration whose own dash ends 70 cm before and 5 cm beside the target.
class UAIDashTestConfig : public UVantrelAIConfig
{
    QS_CLASS(UAIDashTestConfig, UVantrelAIConfig)
public:
    UAIDashTestConfig() { DashConfig.DesiredVectorFromTargetFrontAfterDash = FVector2D(70.0, 5.0); }
};
} // namespace

// The unnamed namespace is closed around these registrations and reopened after them; its classes
// stay visible because they are in the same source file.
QS_IMPLEMENT_CLASS(UAIDashTestConfig, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UGrabberCombat, "QuillstoneTests")
QS_IMPLEMENT_CLASS(ACreatureTestCharacter, "QuillstoneTests")
QS_IMPLEMENT_CLASS(URecordedDash, "QuillstoneTests")
QS_IMPLEMENT_CLASS(URecordingGrab, "QuillstoneTests")

namespace
{
TEST(DashChoice, TheMontagePickNeverRepeatsTheLastOneUnlessItIsTheOnlyOne)
{
    struct FCase
    {
        // Count is the length of the montage list, Last the index used before (-1 for none) and
        // Draw the random number, with 32767 as its top value.
        int32 Count, Last, Draw, Expected;
    };
    // The half draw works out as 16383 / 32767 x 3 = 1.49, cut to 1. In the second row the top
    // draw gives 2, which equals Last, so the pick moves on to 3 and wraps to 0.
    const FCase Cases[] = {
        {1, 0, 20000, 0},           // the only montage, even when it was used last
        {3, 2, 32767, 0},           // the pick 2 repeats the last: the next, wrapping
        {3, 0, 32767 / 2, 1},       // int(0.5 x 3) = 1
        {3, -1, 32767, 2},          // r = 1 stays inside the list
        {0, -1, 100, INDEX_NONE},   // nothing to pick: no index before the list
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UDashAbility::ChooseMontageIndex(Case.Count, Case.Last, Case.Draw), Case.Expected) << Case.Count << " " << Case.Last << " " << Case.Draw;
    }
}

TEST(DashChoice, AChainTakesTheFirstDashCountWhoseStepIsLongEnough)
{
    int32 Dashes = 0;
    float Step = 0.0f;
    // The arguments are distance, dashes left, shortest and longest dash. Four dashes of 225 would
    // be too short; three of 300 fit, so a step equal to the shortest dash is accepted.
    ASSERT_TRUE(UUDashManyToAbility::ChooseDashStep(900.0f, 4, 300.0f, 400.0f, Dashes, Step));
    EXPECT_EQ(Dashes, 3);
    EXPECT_FLOAT_EQ(Step, 300.0f);
    // 2000 / 2 = 1000 is long enough at the first count tried, so the count stays 2 and only the
    // step is cut to 400. The chosen dashes need not cover the whole distance.
    ASSERT_TRUE(UUDashManyToAbility::ChooseDashStep(2000.0f, 2, 300.0f, 400.0f, Dashes, Step));
    EXPECT_EQ(Dashes, 2);
    EXPECT_FLOAT_EQ(Step, 400.0f) << "capped at the longest dash";
    // Even a single dash would be only 250 long, under the shortest of 300.
    EXPECT_FALSE(UUDashManyToAbility::ChooseDashStep(250.0f, 4, 300.0f, 400.0f, Dashes, Step)) << "shorter than a dash";
    EXPECT_FALSE(UUDashManyToAbility::ChooseDashStep(900.0f, 0, 300.0f, 400.0f, Dashes, Step)) << "no dash left";
}

// Gives each test a fresh world with one creature, its ability component and a list of how its
// abilities ended.
class CreatureAbilityTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the base builds the world, so that the world's subsystems include the
        // path double; removed only after that world is torn down.
        FServiceDoubles::Install({UTestNavigationPaths::StaticClass()});
        FEngineTest::SetUp();
        Character = World()->SpawnActor<ACreatureTestCharacter>();
        Abilities = Character->GetAbilitySystemComponent();
        // The mesh has no asset here, so the anim instance that montages play on is supplied by
        // hand.
        Character->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Character->GetMesh()));
        // Hears every ability of this component, so a test that runs several finds all their ends
        // in one list.
        Abilities->OnAbilityEnded.AddLambda([this](const FAbilityEndedData& Data) { Ended.push_back(Data.bWasCancelled); });
    }
    // Builds a montage of one sequence in the default slot, lasting Length seconds. It starts
    // without notifies, so any found later was inserted by the ability under test.
    UAnimMontage* MakeMontage(float Length)
    {
        auto* Sequence = NewObject<UAnimSequence>(Character);
        Sequence->SequenceLength = Length;
        auto* Montage = NewObject<UAnimMontage>(Character);
        Montage->SequenceLength = Length;
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, Length}}});
        return Montage;
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A dash event with a location and the dash configuration handed in (the character is not AI-driven).
    void SendDash(const std::vector<FDashMontageData>& Montages)
    {
        auto* Pattern = NewObject<UCombatAttackPattern>(Character);
        // Without this flag the pattern's own dash configuration is ignored and the character's is
        // used.
        Pattern->bCustomizeDash = true;
        Pattern->DashCustomConfig.RandomMontages = Montages;
        FGameplayEventData Event;
        Event.OptionalObject = Pattern;
        Event.TargetData.Add(FGameplayAbilityTargetData::MakeLocation(FTransform(FVector(300, 0, 0))));
        Abilities->HandleGameplayEvent(TAG_Abilities_Dash, &Event);
    }
    template <typename T>
    T* Grant()
    {
        const FGameplayAbilitySpecHandle Handle = Abilities->GiveAbility(FGameplayAbilitySpec(T::StaticClass()));
        // Overwritten by each call, so it names the ability granted last. The returned instance is
        // reused across activations, which lets a test keep the pointer after the ability has
        // ended.
        Granted = Handle;
        return Cast<T>(Abilities->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
    }

    ACreatureTestCharacter* Character = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    FGameplayAbilitySpecHandle Granted;
    // One entry per ended ability, in order: true if it was cancelled, false if it ended normally.
    std::vector<bool> Ended;
};

TEST_F(CreatureAbilityTest, ADashWithoutMontagesEndsCancelled)
{
    UDashAbility* Dash = Grant<UDashAbility>();
    // An empty list leaves no montage to pick, as in the zero count case of ChooseMontageIndex,
    // and the dash ends within this call.
    SendDash({});
    EXPECT_FALSE(Dash->IsActive());
    EXPECT_EQ(Ended, std::vector<bool>{true});
}

TEST_F(CreatureAbilityTest, WithoutAnOverrideTheDashOfACharacterWithoutAIIsItsEnemyConfigurations)
{
    UDashAbility* Dash = Grant<UDashAbility>();
    UAnimMontage* Montage = MakeMontage(1.0f);
    auto* Combat = Cast<UNPCCombatComponent>(Character->AddComponentByClass(UTestNPCCombat::StaticClass()));
    EXPECT_TRUE(UDashAbility::ChooseDashConfig(*Character, nullptr).RandomMontages.empty()) << "no enemy configuration";
    Combat->EnemyConfig = NewObject<UEnemyConfig>(Character);
    Combat->EnemyConfig->DashConfig.RandomMontages = {FDashMontageData{Montage, nullptr, 6, 15}};
    Combat->EnemyConfig->DashConfig.DesiredVectorFromTargetFrontAfterDash = FVector2D(90.0, 10.0);
    auto* Plain = NewObject<UCombatAttackPattern>(Character); // a pattern that does not customise its dash
    // Both a missing object and a pattern that does not customise must fall back to the enemy
    // configuration.
    for (const UObject* Optional : {static_cast<const UObject*>(nullptr), static_cast<const UObject*>(Plain)})
    {
        FGameplayEventData Event;
        Event.OptionalObject = const_cast<UObject*>(Optional);
        Event.TargetData.Add(FGameplayAbilityTargetData::MakeLocation(FTransform(FVector(300, 0, 0))));
        Abilities->HandleGameplayEvent(TAG_Abilities_Dash, &Event);
        ASSERT_TRUE(Dash->IsActive()) << (Optional ? "with a plain pattern" : "without an object");
        // In the second pass this also shows that the first window was removed, since otherwise
        // two notifies would be on the shared montage.
        EXPECT_EQ(Montage->Notifies.size(), 1u);
        EXPECT_EQ(UDashAbility::ChooseDashConfig(*Character, Optional).DesiredVectorFromTargetFrontAfterDash, FVector2D(90.0, 10.0));
        // Ends the dash so that the next pass starts from an inactive ability and an unchanged
        // montage.
        Dash->CancelAbility();
    }
}

TEST_F(CreatureAbilityTest, AnAIDrivenCharactersDashIsTheOverridesWhenItCustomisesElseItsAIConfigurations)
{
    // Possession by an AI controller is what switches the choice from the enemy configuration to
    // the agent's AI configuration.
    World()->SpawnActor<AAIController>()->Possess(Character);
    EXPECT_TRUE(UDashAbility::ChooseDashConfig(*Character, nullptr).RandomMontages.empty()) << "no agent";
    auto* Stub = NewObject<UTestAIStub>(World());
    // The configuration is named by class, so its 70 and 5 come from the constructor of
    // UAIDashTestConfig.
    Stub->AIConfigClass = UAIDashTestConfig::StaticClass();
    // The character's own stub component.
    auto* StubComponent = Character->FindComponentByClass<UActorStubComponent>();
    ASSERT_NE(StubComponent, nullptr);
    StubComponent->SetStub(Stub);
    EXPECT_EQ(UDashAbility::ChooseDashConfig(*Character, nullptr).DesiredVectorFromTargetFrontAfterDash, FVector2D(70.0, 5.0));
    auto* Override = NewObject<UVantrelAIDashOverrideConfig>(Character);
    Override->DashCustomConfig.DesiredVectorFromTargetFrontAfterDash = FVector2D(20.0, 0.0);
    // The override is handed in but its flag is still off, so its 20 must not win over the AI
    // configuration's 70.
    EXPECT_EQ(UDashAbility::ChooseDashConfig(*Character, Override).DesiredVectorFromTargetFrontAfterDash, FVector2D(70.0, 5.0)) << "not customised";
    Override->bCustomizeDash = true;
    EXPECT_EQ(UDashAbility::ChooseDashConfig(*Character, Override).DesiredVectorFromTargetFrontAfterDash, FVector2D(20.0, 0.0));
}

TEST_F(CreatureAbilityTest, TheDashWindowIsInsertedByFrameAndRemovedAtEveryEnd)
{
    UDashAbility* Dash = Grant<UDashAbility>();
    UAnimMontage* Montage = MakeMontage(1.0f);
    SendDash({FDashMontageData{Montage, nullptr, 6, 15}});
    ASSERT_TRUE(Dash->IsActive());
    ASSERT_EQ(Montage->Notifies.size(), 1u);
    // Frames count at 30 per second: 6 / 30 = 0.2 s for the start and (15 - 6) / 30 = 0.3 s for
    // the length.
    EXPECT_FLOAT_EQ(Montage->Notifies[0].TriggerTime, 0.2f);
    EXPECT_FLOAT_EQ(Montage->Notifies[0].Duration, 0.3f);
    ASSERT_NE(Character->MotionWarpingComponent->FindWarpTarget(FName("DashAbility")), nullptr);
    // The warp target is the location carried by the event, not one offset by the configuration.
    EXPECT_EQ(Character->MotionWarpingComponent->FindWarpTarget(FName("DashAbility"))->Location, FVector(300, 0, 0));

    Dash->CancelAbility();
    EXPECT_TRUE(Montage->Notifies.empty()) << "a cancelled dash leaves the shared montage as it was";
    EXPECT_EQ(Character->MotionWarpingComponent->FindWarpTarget(FName("DashAbility")), nullptr);
    EXPECT_EQ(Ended, std::vector<bool>{true});

    // Played to its end: removed as well, and the next dash may not repeat a montage when it has two.
    UAnimMontage* Other = MakeMontage(1.0f);
    SendDash({FDashMontageData{Montage, nullptr, 6, 15}, FDashMontageData{Other, nullptr, 0, 3}});
    ASSERT_TRUE(Dash->IsActive());
    // The result does not depend on the random draw: with two montages a pick of 0 repeats the
    // last and moves to 1, and a pick of 1 stays. The last index has survived the cancelled dash.
    EXPECT_EQ(Dash->GetMontageIndex(), 1) << "index 0 was used last";
    // Longer than the 1 s montage, so the dash ends by itself and is recorded as not cancelled.
    Loop.TickSeconds(1.5);
    EXPECT_FALSE(Dash->IsActive());
    EXPECT_TRUE(Other->Notifies.empty());
    EXPECT_EQ(Ended, (std::vector<bool>{true, false}));
}

TEST_F(CreatureAbilityTest, ADashThatWantsItStopsCameraFollowingForItsWarpAndEveryEndRestoresIt)
{
    auto* Combat = Cast<UCombatComponentBase>(Character->AddComponentByClass(UTestNPCCombat::StaticClass()));
    UDashAbility* Dash = Grant<UDashAbility>();
    UAnimMontage* Montage = MakeMontage(1.0f);
    auto* Pattern = NewObject<UCombatAttackPattern>(Character);
    Pattern->bCustomizeDash = true;
    Pattern->DashCustomConfig.RandomMontages = {FDashMontageData{Montage, nullptr, 6, 15}};
    Pattern->DashCustomConfig.bDontFollowPlayerCameraDuringDash = true;
    FGameplayEventData Event;
    Event.OptionalObject = Pattern;
    Event.TargetData.Add(FGameplayAbilityTargetData::MakeLocation(FTransform(FVector(300, 0, 0))));
    Abilities->HandleGameplayEvent(TAG_Abilities_Dash, &Event);
    ASSERT_TRUE(Dash->IsActive());
    EXPECT_TRUE(Combat->GetBodyEffects().bFollowPlayerCamera) << "not before the warp window";
    // The window runs from 0.2 s to 0.5 s, so 0.3 s lies inside it and the cancel below interrupts
    // an active warp.
    Loop.TickSeconds(0.3);
    ASSERT_TRUE(Dash->IsWarpActive());
    EXPECT_FALSE(Combat->GetBodyEffects().bFollowPlayerCamera);
    Dash->CancelAbility();
    EXPECT_TRUE(Combat->GetBodyEffects().bFollowPlayerCamera) << "a cancelled dash gives it back too";
}

TEST_F(CreatureAbilityTest, AFallWhoseMontagesAreMissingStillLandsAfterTheSafeguardAndEnds)
{
    UFallFromSkyAbility* Fall = Grant<UFallFromSkyAbility>();
    // Nothing exists at this path, so the load completes without a montage and the fall has to go
    // on without one.
    Fall->StartFallingMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Missing/AM_FallStart"));
    // Keeps the creature hanging in place, so only the safeguard timer can bring about the
    // landing.
    Character->GetCharacterMovement()->DisableMovement();
    ASSERT_TRUE(Abilities->TryActivateAbility(Granted));
    EXPECT_TRUE(Abilities->HasMatchingGameplayTag(TAG_Character_State_CantUseAAOnMe));

    FGameplayEventData Execute;
    // The event arrives before the load is done and must be remembered, because the fall starts on
    // the next tick without a second event.
    Abilities->HandleGameplayEvent(TAG_Abilities_AAReact_Execute, &Execute);
    EXPECT_FALSE(Fall->HasFallStarted()) << "the montages are still loading";
    Loop.Tick();
    EXPECT_TRUE(Fall->HasFallStarted()) << "as soon as the load completed";

    // Resting in the air without ground below: it lands once it has not fallen for 3 s.
    Loop.TickSeconds(2.5);
    EXPECT_TRUE(Fall->IsActive());
    EXPECT_FALSE(Fall->IsLanding());
    // Brings the time to about 3.5 s, past the 3 s limit that the 2.5 s above stayed under.
    Loop.TickSeconds(1.0);
    EXPECT_FALSE(Fall->IsActive()) << "no landing montage: the landing ends the ability";
    // Missing montages still count as a normal end, not as a cancelled one.
    EXPECT_EQ(Ended, std::vector<bool>{false});
    EXPECT_FALSE(Abilities->HasMatchingGameplayTag(TAG_Character_State_CantUseAAOnMe));
}
} // namespace

TEST_F(CreatureAbilityTest, AChainDashesAlongThePathUntilNoDashLengthFits)
{
    auto* Paths = World()->GetSubsystem<UTestNavigationPaths>();
    ASSERT_NE(Paths, nullptr);
    const FVector Start = Character->GetActorLocation();
    const FVector Destination = Start + FVector(900, 0, 0);
    // The creature never moves in this test, so this one path serves each step of the chain.
    Paths->AddPath(Start, Destination);
    auto* Controller = World()->SpawnActor<AAIController>();
    Controller->Possess(Character);
    // Takes the place of the real dash: the chain's dash events reach it, and it notes each
    // destination.
    Grant<URecordedDash>();
    URecordedDash::Points().clear();
    UUDashManyToAbility* Chain = Grant<UUDashManyToAbility>();

    auto* Params = NewObject<UBTTaskDashToParameters>(Character);
    // Equal bounds fix the number of dashes at 4, leaving nothing to chance.
    Params->MinDashNumbers = Params->MaxDashNumbers = 4.0f;
    Params->MinDashDistance = 300.0f;
    Params->MaxDashDistance = 400.0f;
    Params->AcceptableRadius = 50.0f;
    FGameplayEventData Event;
    Event.OptionalObject = Params;
    Event.TargetData.Add(FGameplayAbilityTargetData::MakeLocation(FTransform(Destination)));
    Abilities->HandleGameplayEvent(TAG_Abilities_DashManyTo, &Event);

    // The dashes end at once without moving the creature: 900 cm with 4 dashes left takes 3 of 300, then 2 of
    // 400 (450 capped), then 1 of 400; with none left no length fits and the chain ends cancelled.
    EXPECT_EQ(URecordedDash::Points(), (std::vector<FVector>{Start + FVector(300, 0, 0), Start + FVector(400, 0, 0), Start + FVector(400, 0, 0)}));
    // Three and not four, because the count chosen for a step replaces the number left. Of 4
    // allowed, 3 fit; one is made and 2 remain, then 1, then 0.
    EXPECT_EQ(Chain->GetDashCount(), 3);
    EXPECT_FALSE(Chain->IsActive());
    EXPECT_EQ(std::count(Ended.begin(), Ended.end(), true), 1) << "the chain's own end; the three dashes ended normally";
    // Three normal ends from the recorded dashes and one cancelled end from the chain.
    EXPECT_EQ(Ended.size(), 4u);
    ASSERT_FALSE(Paths->Queries.empty());
    // The path is asked for on behalf of the controller, not the character it possesses.
    EXPECT_EQ(Paths->Queries[0].Querier.Get(), Controller);
    const UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World());
    ASSERT_NE(Navigation, nullptr);
    EXPECT_EQ(Paths->Queries[0].NavData.Get(), Navigation->GetDefaultNavDataInstance()) << "the controller's navigation data";
}

TEST_F(CreatureAbilityTest, AChainShorterThanADashOrWithoutAPathEndsAtOnce)
{
    auto* Controller = World()->SpawnActor<AAIController>();
    Controller->Possess(Character);
    UUDashManyToAbility* Chain = Grant<UUDashManyToAbility>();
    auto* Params = NewObject<UBTTaskDashToParameters>(Character);
    Params->MinDashDistance = 300.0f;
    FGameplayEventData Event;
    Event.OptionalObject = Params;
    const FVector Start = Character->GetActorLocation();
    Event.TargetData.Add(FGameplayAbilityTargetData::MakeLocation(FTransform(Start + FVector(250, 0, 0))));
    // A path is provided so that the length alone, 250 against a shortest dash of 300, can end the
    // chain.
    World()->GetSubsystem<UTestNavigationPaths>()->AddPath(Start, Start + FVector(250, 0, 0));
    Abilities->HandleGameplayEvent(TAG_Abilities_DashManyTo, &Event);
    EXPECT_FALSE(Chain->IsActive());
    EXPECT_EQ(Chain->GetDashCount(), 0);
    EXPECT_EQ(Ended, std::vector<bool>{true});

    // Emptied first, because the ability would otherwise still find the old location at index 0.
    Event.TargetData = {};
    // Far enough for a dash, so here the missing path is the only reason to end.
    Event.TargetData.Add(FGameplayAbilityTargetData::MakeLocation(FTransform(Start + FVector(2000, 0, 0))));
    Abilities->HandleGameplayEvent(TAG_Abilities_DashManyTo, &Event);
    EXPECT_EQ(Ended, (std::vector<bool>{true, true})) << "no path";
}


TEST_F(CreatureAbilityTest, AGrabTakesTheInstigatorsDamageMomentsMarksThePairReleasedAndLeavesTheNpcIdle)
{
    // Both counters are static and may hold counts from an earlier test.
    URecordingGrab::Damages = 0;
    UGrabberCombat::Exchanges = 0;
    auto* Target = World()->SpawnActor<ACreatureTestCharacter>();
    // The fixture prepares only the grabbing creature; the target plays a montage too and needs
    // its own anim instance.
    Target->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Target->GetMesh()));
    auto* Sync = Cast<USynchronisedAnimationComponent>(Target->AddComponentByClass(USynchronisedAnimationComponent::StaticClass()));
    auto* TargetCombat = Cast<UCombatComponentBase>(Target->AddComponentByClass(UTestNPCCombat::StaticClass()));
    // Only the grabbing creature gets the counting combat component; the target's is the plain
    // test double.
    auto* Combat = Cast<UNPCCombatComponent>(Character->AddComponentByClass(UGrabberCombat::StaticClass()));
    Abilities->AddLooseGameplayTag(TAG_Character_IsInCombat);
    URecordingGrab* Grab = Grant<URecordingGrab>();
    Grab->InstigatorMontage = MakeMontage(2.0f);
    Grab->TargetMontage = MakeMontage(2.0f);
    Grab->RecoveryTime = 1.0f;
    FGameplayEventData Event;
    Event.Target = Target;
    Abilities->HandleGameplayEvent(TAG_Abilities_Grab, &Event);
    ASSERT_TRUE(Grab->IsActive());

    // The damage moments are raised by hand, once on each side, instead of coming from montage
    // notifies.
    Combat->Events.OnDamageNotify.Broadcast(Combat, nullptr, nullptr);
    TargetCombat->Events.OnDamageNotify.Broadcast(TargetCombat, nullptr, nullptr);
    EXPECT_EQ(URecordingGrab::Damages, 1) << "only the instigator's damage moments";
    EXPECT_EQ(UGrabberCombat::Exchanges, 1) << "the damage sees the target and the grabbing creature";
    EXPECT_FALSE(Sync->bTargetReleased);
    // Set by hand so that the Idle state checked at the end is known to come from the ability's
    // own clean-up.
    Combat->CurrentState = ECombatState::Synchronised;

    // Past the 2 s montages but within the 1 s of recovery that follows, so the pair is already
    // released while the ability still runs.
    Loop.TickSeconds(2.2);
    EXPECT_TRUE(Sync->bTargetReleased) << "the pair is over";
    EXPECT_TRUE(Grab->IsActive()) << "recovering";
    // Makes 3.4 s in all, beyond the roughly 3 s that montage and recovery take together.
    Loop.TickSeconds(1.2);
    ASSERT_FALSE(Grab->IsActive());
    EXPECT_EQ(Combat->CurrentState, ECombatState::Idle);
    EXPECT_EQ(Combat->CurrentAttack.Action, nullptr);
    // A binding left behind would raise the count to 2 here.
    Combat->Events.OnDamageNotify.Broadcast(Combat, nullptr, nullptr);
    EXPECT_EQ(URecordingGrab::Damages, 1) << "unbound at the end";
}

TEST_F(CreatureAbilityTest, AGrabHoldsTheTargetsAbilitiesUntilATargetsBlockEndsItAndRefusesADeadTarget)
{
    auto* Target = World()->SpawnActor<ACreatureTestCharacter>();
    Target->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Target->GetMesh()));
    Target->AddComponentByClass(USynchronisedAnimationComponent::StaticClass());
    auto* TargetCombat = Cast<UCombatComponentBase>(Target->AddComponentByClass(UTestNPCCombat::StaticClass()));
    Character->AddComponentByClass(UTestNPCCombat::StaticClass());
    Abilities->AddLooseGameplayTag(TAG_Character_IsInCombat);
    UGrabAbility* Grab = Grant<UGrabAbility>();
    Grab->InstigatorMontage = MakeMontage(2.0f);
    Grab->TargetMontage = MakeMontage(2.0f);
    UAbilitySystemComponent* TargetAbilities = Target->GetAbilitySystemComponent();
    // Asks whether abilities under the general abilities tag are blocked on the target; evaluated
    // anew at each call, so it serves before and after the release.
    const auto Seized = [TargetAbilities]() { return TargetAbilities->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities)); };
    FGameplayEventData Event;
    Event.Target = Target;

    TargetAbilities->AddLooseGameplayTag(TAG_Character_State_Dead);
    // The grab does activate, but it finds the dead target and ends as cancelled before this call
    // returns.
    Abilities->HandleGameplayEvent(TAG_Abilities_Grab, &Event);
    EXPECT_FALSE(Grab->IsActive());
    EXPECT_EQ(Ended, std::vector<bool>{true}) << "a dead target";
    // The same target is used again below, so the refusal above is shown to depend on this tag
    // alone.
    TargetAbilities->RemoveLooseGameplayTag(TAG_Character_State_Dead);

    Abilities->HandleGameplayEvent(TAG_Abilities_Grab, &Event);
    ASSERT_TRUE(Grab->IsActive());
    EXPECT_TRUE(Seized());
    EXPECT_TRUE(TargetAbilities->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Player_Focus)));
    // The change of state ends the grab at once, without a tick, through the target's combat
    // component.
    TargetCombat->SetCurrentState(ECombatState::Blocking);
    EXPECT_FALSE(Grab->IsActive()) << "the target blocked";
    EXPECT_FALSE(Seized()) << "an early end lets the target go";
    // A block by the target counts as a normal end, unlike the refusal of a dead target.
    EXPECT_EQ(Ended, (std::vector<bool>{true, false}));
}
