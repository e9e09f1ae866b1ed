/*
 * Checks how an ability system component records persistent effects, lets them expire on the game
 * clock, prolongs them and restores them from a save. The fixture replaces the time, real time and
 * save services with doubles, so a test sets the clocks itself. Applying an effect runs through
 * the component, which keeps its own list and reports to the ability subsystem, where records are
 * filed under the owner's persistent id. Saving and loading go through the subsystem, and a newly
 * spawned owner with the same id gets the effects back. Recording begins only once the save system
 * is ready.
 */
#include "Abilities/GameplayEffect.h"
#include "CharDevAttributeSet.h"
#include "Core/Log.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "GameFrameworkDoubles.h"
#include "Object/ClassRegistration.h"
#include "PersistencyComponent.h"
#include "SaveSystemDouble.h"
#include "Settings/VantrelSystemSettings.h"
#include "VantrelAbilitySubsystem.h"
#include "VantrelAbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "TimedEffect.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPersistentGEComponent.h"
#include "VantrelStatsConsoleVariables.h"

#include <gmock/gmock.h>

namespace
{
// Lets a test choose the persistent id, the key under which the subsystem files an owner's
// effects.
class UAbilityTestPersistency : public UPersistencyComponent
{
    QS_CLASS(UAbilityTestPersistency, UPersistencyComponent)
public:
    void SetId(int32 Id) { PersistentId = Id; }
};

// A persistent effect of each kind: infinite (16 segments by default) and one that lasts 60 seconds.
class UAbilityTestInfiniteEffect : public UGameplayEffect
{
    QS_CLASS(UAbilityTestInfiniteEffect, UGameplayEffect)
public:
    UAbilityTestInfiniteEffect()
    {
        DurationPolicy = EGameplayEffectDurationType::Infinite;
        Persistent = AddComponent<UVantrelPersistentGEComponent>();
    }
    // Gives tests direct access to the component's settings. On the class default object these are
    // shared, so a test that changes them has to put them back.
    UVantrelPersistentGEComponent* Persistent = nullptr;
};
class UAbilityTestTimedEffect : public UGameplayEffect
{
    QS_CLASS(UAbilityTestTimedEffect, UGameplayEffect)
public:
    UAbilityTestTimedEffect()
    {
        DurationPolicy = EGameplayEffectDurationType::HasDuration;
        DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(60.0f));
        AddComponent<UVantrelPersistentGEComponent>();
    }
};
class UAbilityTestStackingEffect : public UAbilityTestInfiniteEffect
{
    QS_CLASS(UAbilityTestStackingEffect, UAbilityTestInfiniteEffect)
public:
    // Inherits the persistent component, so the only difference is that a second application on
    // the same target joins the first stack.
    UAbilityTestStackingEffect() { StackingType = EGameplayEffectStackingType::AggregateByTarget; }
};

class UAbilityTestBleedListener : public UObject
{
    QS_CLASS(UAbilityTestBleedListener, UObject)
public:
    // Remembers the component it was told about, which lets the test check who bled and not merely
    // that something was announced.
    void OnBled(UAbilitySystemComponent* Target) { Bled = Target; }
    UAbilitySystemComponent* Bled = nullptr;
};

class AAbilityTestCharacter : public AActor
{
    QS_CLASS(AAbilityTestCharacter, AActor)
public:
    // The persistency component doubles as the root, and the attribute set supplies the bonus
    // segments for consumables.
    AAbilityTestCharacter()
    {
        Persistency = CreateDefaultSubobject<UAbilityTestPersistency>("Persistency");
        SetRootComponent(Persistency);
        AbilitySystem = CreateDefaultSubobject<UVantrelAbilitySystemComponent>("AbilitySystem");
        CharDev = CreateDefaultSubobject<UCharDevAttributeSet>("CharDevAttributeSet");
    }
    UAbilityTestPersistency* Persistency = nullptr;
    UVantrelAbilitySystemComponent* AbilitySystem = nullptr;
    UCharDevAttributeSet* CharDev = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UAbilityTestPersistency, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(UAbilityTestInfiniteEffect, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(UAbilityTestTimedEffect, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(UAbilityTestStackingEffect, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(AAbilityTestCharacter, "VantrelAbilitySystemTests")
QS_IMPLEMENT_CLASS(UAbilityTestBleedListener, "VantrelAbilitySystemTests")

class PersistentEffects : public FEngineTest
{
protected:
    // The doubles must be installed before the base SetUp, which brings up the game instance whose
    // subsystems they replace. Eight segments per 12 hours make 16 a day, each 90 minutes or
    // 5,400,000 ms. The save system is declared ready last, so characters spawned by a test can
    // record at once.
    void SetUp() override
    {
        FServiceDoubles::Install({UTestTimeSystem::StaticClass(), UTestRealTimeSystem::StaticClass(), UTestSaveSystem::StaticClass()},
                                 {UTimeSystemInterface::StaticClass(), URealTimeSystemInterface::StaticClass(), USaveSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Settings = ChangeDefaults<UVantrelSystemSettings>();
        Settings->TimeSegmentsPer12H = 8;
        Settings->DaytimeStartHour = 6;
        Subsystem()->OnBeginPlay();
        Save()->bSaveSystemReady = true;
    }
    // The reverse of SetUp: the engine goes down before the doubles it was using are removed.
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The casts give null if the doubles did not take the place of the services, which the first
    // test asserts before relying on them.
    UTestTimeSystem* Clock() const { return Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>()); }
    UTestRealTimeSystem* RealTime() const { return Cast<UTestRealTimeSystem>(GameInstance()->GetSubsystem<URealTimeSystemInterface>()); }
    UTestSaveSystem* Save() const { return Cast<UTestSaveSystem>(GetSaveSystem()); }
    UVantrelAbilitySubsystem* Subsystem() const { return GameInstance()->GetSubsystem<UVantrelAbilitySubsystem>(); }
    // Spawning again with an id used before stands for the same owner coming back, as the restore
    // test does.
    AAbilityTestCharacter* Spawn(int32 Id = 1)
    {
        auto* C = World()->SpawnActor<AAbilityTestCharacter>();
        C->Persistency->SetId(Id);
        return C;
    }
    // Applies at level 1 with a context made by the character itself, so source and target are the
    // same component.
    static FActiveGameplayEffectHandle Apply(AAbilityTestCharacter& C, const UGameplayEffect* Effect)
    {
        return C.AbilitySystem->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect, C.AbilitySystem->MakeEffectContext(), 1.0f));
    }
    // Ticks the world in quarter seconds and rounds to the nearest step: 9.25 seconds become 37
    // ticks. The game clock double is not moved here.
    void Advance(float Seconds)
    {
        for (int32 Step = 0; Step < int32(Seconds * 4.0f + 0.5f); ++Step)
        {
            World()->Tick(ELevelTick::LEVELTICK_All, 0.25f);
        }
    }

    UVantrelSystemSettings* Settings = nullptr;
};

TEST_F(PersistentEffects, AnInfiniteEffectOfSixteenSegmentsLastsOneGameDayAndExpiresOnTheClock)
{
    AAbilityTestCharacter* C = Spawn();
    ASSERT_NE(Clock(), nullptr);
    ASSERT_NE(RealTime(), nullptr);
    Clock()->CurrentTime = 1'000;
    auto* Effect = GetMutableDefault<UAbilityTestInfiniteEffect>();
    // This changes the class default object, which other tests also apply, so the last lines of
    // the test restore both settings.
    Effect->Persistent->bHasWorldDuration = true;
    const FActiveGameplayEffectHandle Handle = Apply(*C, Effect);
    ASSERT_EQ(C->AbilitySystem->GetPersistentEffects().size(), 1u);
    // 16 segments of 5,400,000 ms make 86,400,000 ms, one full day.
    EXPECT_EQ(C->AbilitySystem->GetPersistentEffects()[0].WorldDuration.AsMilliseconds(), 86'400'000);
    EXPECT_TRUE(C->AbilitySystem->GetEffectUsesSegments(Handle));
    ASSERT_NE(Subsystem()->FindOwnerEffects(1), nullptr);
    EXPECT_EQ(Subsystem()->FindOwnerEffects(1)->StartTimes, std::vector<FEffectStartTime>{FEffectStartTime::FromMilliseconds(1'000)});

    // The effect began at 1,000 ms, so one second is left here: no whole segment any more, but the
    // effect is still active.
    Clock()->MoveClockTo(86'400'000);
    EXPECT_EQ(C->AbilitySystem->GetEffectSegmentsLeft(Handle), 0);
    EXPECT_NE(C->AbilitySystem->GetActiveGameplayEffect(Handle), nullptr);
    // Start plus duration is 86,401,000 ms, and reaching that moment exactly is enough to expire.
    Clock()->MoveClockTo(86'401'000);
    EXPECT_EQ(C->AbilitySystem->GetActiveGameplayEffect(Handle), nullptr);
    EXPECT_TRUE(C->AbilitySystem->GetPersistentEffects().empty());
    // The owner keeps its empty record.
    ASSERT_NE(Subsystem()->FindOwnerEffects(1), nullptr);
    EXPECT_TRUE(Subsystem()->FindOwnerEffects(1)->EffectIndices.empty());
    // Four segments from midnight (night, with daytime from 06:00) end as the next daytime begins.
    Effect->Persistent->Segments = 4;
    Clock()->CurrentTime = 2 * 86'400'000LL;
    const FActiveGameplayEffectHandle Short = Apply(*C, Effect);
    EXPECT_EQ(C->AbilitySystem->GetEffectDurationInSegments(Short), 4);
    Effect->Persistent->Segments = 16;
    Effect->Persistent->bHasWorldDuration = false;
}

TEST_F(PersistentEffects, WorldDurationsFollowTheSegmentsTheConsumableBonusAndTheEndOfTheDay)
{
    AAbilityTestCharacter* C = Spawn();
    // A separate effect object, not a class default, so its settings can be changed freely without
    // restoring them.
    auto* Effect = NewObject<UGameplayEffect>();
    Effect->DurationPolicy = EGameplayEffectDurationType::Infinite;
    auto* Persistent = Effect->AddComponent<UVantrelPersistentGEComponent>();
    Persistent->bHasWorldDuration = true;
    // The bonus segments from the attribute count for effects that carry this tag.
    Effect->AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_Character_Buff_Consumable_Segmented);
    C->AbilitySystem->SetNumericAttributeBase(UCharDevAttributeSet::GetConsumableDurationAdditionalSegmentsAttribute(), 2.5f);
    Apply(*C, Effect);
    // 16 + 2.5 segments, truncated: 18 of 5,400,000 ms.
    EXPECT_EQ(C->AbilitySystem->GetPersistentEffects().back().WorldDuration.AsMilliseconds(), 18 * 5'400'000);

    // The clock stands at 10:00 on day 12, which is hour 298. The effect must end at hour 306, or
    // 18:00, twelve hours after the daytime start at 6, so its world duration is eight hours
    // whatever the segment count.
    Persistent->bLastsUntilEndOfDay = true;
    Clock()->CurrentDay = 12;
    Clock()->CurrentTime = (12 * 24 + 10) * 3'600'000LL;
    Apply(*C, Effect);
    EXPECT_EQ(C->AbilitySystem->GetPersistentEffects().back().StartTime.AsMilliseconds() +
                  C->AbilitySystem->GetPersistentEffects().back().WorldDuration.AsMilliseconds(),
              306 * 3'600'000LL);

    // No segments in a day: no world duration rather than a division by zero.
    Persistent->bLastsUntilEndOfDay = false;
    Settings->TimeSegmentsPer12H = 0;
    Apply(*C, Effect);
    EXPECT_EQ(C->AbilitySystem->GetPersistentEffects().back().WorldDuration.AsMilliseconds(), 0);

    // A null class answers 1, while a class without the consumable tag answers 0 even though the
    // attribute holds 2.5.
    EXPECT_FLOAT_EQ(C->AbilitySystem->GetEffectClassDurationAdditionalSegments(nullptr), 1.0f);
    EXPECT_FLOAT_EQ(C->AbilitySystem->GetEffectClassDurationAdditionalSegments(UAbilityTestTimedEffect::StaticClass()), 0.0f);
}

TEST_F(PersistentEffects, ReapplyingAStackingEffectLeavesOneRecordAndTheSaveFollows)
{
    AAbilityTestCharacter* C = Spawn();
    const UGameplayEffect* Effect = GetDefault<UAbilityTestStackingEffect>();
    Apply(*C, Effect);
    Clock()->CurrentTime = 5'000;
    Apply(*C, Effect);
    ASSERT_EQ(C->AbilitySystem->GetPersistentEffects().size(), 1u);
    // The second application replaces the first record, so the one start time left is the later
    // one, 5,000 ms.
    EXPECT_EQ(Subsystem()->FindOwnerEffects(1)->StartTimes, std::vector<FEffectStartTime>{FEffectStartTime::FromMilliseconds(5'000)});
    // Without a world duration it never expires on the clock; its segments left end with the clock.
    const FActiveGameplayEffectHandle Handle = C->AbilitySystem->GetPersistentEffects()[0].ActiveGameplayEffectHandle;
    EXPECT_EQ(C->AbilitySystem->GetEffectSegmentsLeft(Handle), 0);
    Clock()->MoveClockTo(10 * 86'400'000LL);
    EXPECT_NE(C->AbilitySystem->GetActiveGameplayEffect(Handle), nullptr);
    // Ten days are 160 segments, yet the answer is -1 and not a large negative number: it marks
    // that the end has passed, not by how much.
    EXPECT_EQ(C->AbilitySystem->GetEffectSegmentsLeft(Handle), -1);
}

TEST_F(PersistentEffects, ARestoreReappliesSavedEffectsWithTheirTimeLeftAndRecordsThemOnce)
{
    AAbilityTestCharacter* First = Spawn(4);
    // Timed effects are measured against real time and infinite ones against the game clock, so
    // the two clocks are set separately.
    RealTime()->Elapsed = 100.0f;
    Apply(*First, GetDefault<UAbilityTestTimedEffect>());
    Clock()->CurrentTime = 7'000;
    Apply(*First, GetDefault<UAbilityTestInfiniteEffect>());
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*Subsystem());
    ASSERT_FALSE(Bytes.empty());
    // The first owner goes before the load, so what the second one holds can come only from the
    // saved bytes.
    First->Destroy();

    // The load reads the record; the classes are known already, so the load completes on a later frame.
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Subsystem(), Bytes));
    EXPECT_TRUE(Subsystem()->bLoadingEffects);
    // 30 seconds after the timed effect began, so 30 of its 60 must be left after the restore.
    RealTime()->Elapsed = 130.0f;
    AAbilityTestCharacter* Second = Spawn(4);
    EXPECT_TRUE(Second->AbilitySystem->GetPersistentEffects().empty()); // waits for the classes
    Loop.TickFrames(2);
    EXPECT_FALSE(Subsystem()->bLoadingEffects);
    ASSERT_EQ(Second->AbilitySystem->GetPersistentEffects().size(), 2u);
    const FActiveGameplayEffectHandle Timed = Second->AbilitySystem->GetPersistentEffects()[0].ActiveGameplayEffectHandle;
    // The tolerance leaves room for the world time that passes in the frames spent waiting for the
    // load.
    EXPECT_NEAR(Second->AbilitySystem->GetActiveEffectRemainingTime(Timed), 30.0f, 0.3f);
    EXPECT_EQ(Second->AbilitySystem->GetPersistentEffects()[1].StartTime.AsMilliseconds(), 7'000);
    // Reapplying an effect normally creates a record. Two entries, not four, show that the restore
    // does not add a second set.
    EXPECT_EQ(Subsystem()->FindOwnerEffects(4)->EffectIndices.size(), 2u);
}

TEST_F(PersistentEffects, ProlongingByAFractionAndRestartingKeepsTheEnd)
{
    AAbilityTestCharacter* C = Spawn();
    auto* Effect = NewObject<UGameplayEffect>();
    Effect->DurationPolicy = EGameplayEffectDurationType::HasDuration;
    Effect->DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(10.0f));
    // The effect does not stack, so two applications give two independent handles that can be
    // prolonged in different ways.
    const FActiveGameplayEffectHandle Plain = Apply(*C, Effect);
    const FActiveGameplayEffectHandle Restarted = Apply(*C, Effect);
    Advance(6.0f);
    // Of 10 seconds, 4 are left. Half of the full duration adds 5, so both ways leave 9: the plain
    // one as 15 from the old start, the restarted one as 9 from now.
    C->AbilitySystem->ProlongEffect(Plain, 0.5f, true, false);
    EXPECT_NEAR(C->AbilitySystem->GetActiveEffectRemainingTime(Plain), 9.0f, 0.01f);
    EXPECT_NEAR(C->AbilitySystem->GetActiveGameplayEffect(Plain)->GetDuration(), 15.0f, 0.01f);
    C->AbilitySystem->ProlongEffect(Restarted, 0.5f, true, true);
    EXPECT_NEAR(C->AbilitySystem->GetActiveEffectRemainingTime(Restarted), 9.0f, 0.01f);
    EXPECT_NEAR(C->AbilitySystem->GetActiveGameplayEffect(Restarted)->GetDuration(), 9.0f, 0.01f);
    Advance(9.25f);
    EXPECT_EQ(C->AbilitySystem->GetActiveGameplayEffect(Plain), nullptr);
    EXPECT_EQ(C->AbilitySystem->GetActiveGameplayEffect(Restarted), nullptr);
}

// Times in world seconds. With a restart the time left plus the amount counts from now; without one the amount
// lengthens the duration from the old start. Both end at the old end plus the amount.
namespace
{
// Value is a fraction of the full duration when bPercent is set, and otherwise a number of
// seconds, which may be negative.
struct FProlongCase
{
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* Name;
    double Start;
    float Duration;
    double Now;
    float Value;
    bool bPercent;
    bool bRestart;
    float ExpectedDuration;
    double ExpectedEnd;
};

class ProlongedEffects : public PersistentEffects, public testing::WithParamInterface<FProlongCase>
{
};
} // namespace

TEST_P(ProlongedEffects, ReportTheirNewDurationAndEndWhereTheAmountPutsThemHoweverMuchHasRun)
{
    const FProlongCase& Case = GetParam();
    AAbilityTestCharacter* C = Spawn();
    auto* Effect = NewObject<UGameplayEffect>();
    Effect->DurationPolicy = EGameplayEffectDurationType::HasDuration;
    Effect->DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(Case.Duration));
    // One large tick brings the world to the start time. The step is a float, which near 100,000
    // seconds resolves only to about 0.008, so the start actually reached is read back and used
    // from then on.
    World()->Tick(ELevelTick::LEVELTICK_All, float(Case.Start - World()->GetTimeSeconds()));
    const double Start = World()->GetTimeSeconds();
    const FActiveGameplayEffectHandle Handle = Apply(*C, Effect);
    World()->Tick(ELevelTick::LEVELTICK_All, float(Case.Now - Start));
    const double Now = World()->GetTimeSeconds();

    C->AbilitySystem->ProlongEffect(Handle, Case.Value, Case.bPercent, Case.bRestart);
    const FActiveGameplayEffect* Prolonged = C->AbilitySystem->GetActiveGameplayEffect(Handle);
    ASSERT_NE(Prolonged, nullptr) << "still running";
    EXPECT_NEAR(Prolonged->GetDuration(), Case.ExpectedDuration, 5e-3); // the clock reaches the start in a float step
    // Only a restart moves the start time; otherwise the effect keeps the one it was applied with.
    EXPECT_NEAR(Prolonged->StartWorldTime, Case.bRestart ? Now : Start, 1e-6);
    EXPECT_NEAR(Prolonged->GetEndTime(), Case.ExpectedEnd, 5e-3);
    EXPECT_NEAR(C->AbilitySystem->GetActiveEffectRemainingTime(Handle), Case.ExpectedEnd - Now, 5e-3);

    // Steps to 0.05 seconds before the reported end and then 0.05 past it. That margin is ten
    // times the tolerance above, so rounding cannot decide the outcome.
    const float ToEnd = float(Prolonged->GetEndTime() - Now);
    World()->Tick(ELevelTick::LEVELTICK_All, ToEnd - 0.05f);
    EXPECT_NE(C->AbilitySystem->GetActiveGameplayEffect(Handle), nullptr) << "just before its end";
    World()->Tick(ELevelTick::LEVELTICK_All, 0.1f);
    EXPECT_EQ(C->AbilitySystem->GetActiveGameplayEffect(Handle), nullptr) << "just after it";
}

// In the first case 20.2 of 30 seconds have run and 9.8 are left. A tenth of 30 adds 3, giving
// 12.8 from now and an end at 100033.1. The last case takes a second away: 2 left become 1, ending
// at 59.
INSTANTIATE_TEST_SUITE_P(
    StartDurationNowValueAndFlags, ProlongedEffects,
    testing::Values(FProlongCase{"TwoThirdsRunATenthMoreRestarted", 100000.1, 30.0f, 100020.3, 0.1f, true, true, 12.8f, 100033.1},
                    FProlongCase{"TwoThirdsRunATenthMore", 100000.1, 30.0f, 100020.3, 0.1f, true, false, 33.0f, 100033.1},
                    FProlongCase{"JustBegunRestarted", 50.0, 20.0f, 51.0, 5.0f, false, true, 24.0f, 75.0},
                    FProlongCase{"HalfRunHalfMoreRestarted", 50.0, 10.0f, 55.0, 0.5f, true, true, 10.0f, 65.0},
                    FProlongCase{"NearlyOverASecondMoreRestarted", 50.0, 10.0f, 58.0, 1.0f, false, true, 3.0f, 61.0},
                    FProlongCase{"NearlyOverASecondMore", 50.0, 10.0f, 58.0, 1.0f, false, false, 11.0f, 61.0},
                    FProlongCase{"NearlyOverASecondLessRestarted", 50.0, 10.0f, 58.0, -1.0f, false, true, 1.0f, 59.0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(PersistentEffects, ProlongRequestsReachTheLastBoundComponentFirstAndSkipTheDead)
{
    AAbilityTestCharacter* A = Spawn(1);
    AAbilityTestCharacter* B = Spawn(2);
    auto* Effect = NewObject<UGameplayEffect>();
    Effect->DurationPolicy = EGameplayEffectDurationType::HasDuration;
    Effect->DurationMagnitude = FGameplayEffectModifierMagnitude(FScalableFloat(10.0f));
    const FActiveGameplayEffectHandle OnA = Apply(*A, Effect);
    const FActiveGameplayEffectHandle OnB = Apply(*B, Effect);
    // The dead tag excludes this component from the request, so its effect must keep its 10
    // seconds.
    B->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Dead);
    FLogCapture Log;
    // Logging is switched on only around the call, so the captured lines come from this one
    // request.
    CVarPrintActiveEffectsProlongStats->Set("1");
    // The query is empty and so narrows nothing down; 5 is an amount in seconds because the
    // percentage flag is off.
    Subsystem()->ProlongActiveEffects(FGameplayEffectQuery(), 5.0f, false, false, FGameplayTag());
    CVarPrintActiveEffectsProlongStats->Set("0");
    EXPECT_NEAR(A->AbilitySystem->GetActiveEffectRemainingTime(OnA), 15.0f, 0.01f);
    EXPECT_NEAR(B->AbilitySystem->GetActiveEffectRemainingTime(OnB), 10.0f, 0.01f);
    EXPECT_EQ(Log.Count("ProlongEffect ["), 1);
    // The message prints the amount exactly as it was passed, so under this label the 5 still
    // means seconds.
    EXPECT_TRUE(Log.Contains("from: 10.000000 to: 15.000000, (ProlongPercentage: 5.000000)"));
}

TEST_F(PersistentEffects, TheLinkedComponentGetsACopyOfEveryAppliedEffect)
{
    AAbilityTestCharacter* A = Spawn(1);
    AAbilityTestCharacter* B = Spawn(2);
    A->AbilitySystem->SetLinkedComponentForEffects(B->AbilitySystem);
    Apply(*A, GetDefault<UAbilityTestInfiniteEffect>());
    EXPECT_EQ(B->AbilitySystem->GetGameplayEffectCount(UAbilityTestInfiniteEffect::StaticClass(), nullptr), 1);
    // Unlinking stops further copies but does not remove the one already made, so the count stays
    // at 1.
    A->AbilitySystem->SetLinkedComponentForEffects(nullptr);
    Apply(*A, GetDefault<UAbilityTestInfiniteEffect>());
    EXPECT_EQ(B->AbilitySystem->GetGameplayEffectCount(UAbilityTestInfiniteEffect::StaticClass(), nullptr), 1);
}

TEST_F(PersistentEffects, AComponentWaitsForTheSaveSystemBeforeItRecords)
{
    // Must be set before Spawn, so that the component meets a save system that is not ready yet.
    Save()->bSaveSystemReady = false;
    AAbilityTestCharacter* C = Spawn();
    Apply(*C, GetDefault<UAbilityTestInfiniteEffect>());
    EXPECT_TRUE(C->AbilitySystem->GetPersistentEffects().empty());
    Save()->RaiseSaveSystemReady();
    Apply(*C, GetDefault<UAbilityTestInfiniteEffect>());
    // Both effects are active, but only the one applied after the signal is recorded; the earlier
    // one is not added later.
    EXPECT_EQ(C->AbilitySystem->GetPersistentEffects().size(), 1u);
}

TEST_F(PersistentEffects, ABleedingOverflowIsAnnouncedOnTheSourceAndATimedEffectTakesItsSetDuration)
{
    AAbilityTestCharacter* Source = Spawn(1);
    AAbilityTestCharacter* Target = Spawn(2);
    auto* Listener = NewObject<UAbilityTestBleedListener>();
    // The listener is bound to the source's component, although the effect lands on the target.
    // The event passes the target as its argument.
    Source->AbilitySystem->OnBleedingEffectReapplied.Add(
        TScriptDelegate<void(UAbilitySystemComponent*)>::Create(Listener, FName("OnBled"), &UAbilityTestBleedListener::OnBled));
    auto* Overflow = NewObject<UGameplayEffect>();
    Overflow->AddComponent<UAssetTagsGameplayEffectComponent>()->AssetTags.AddTag(TAG_Effect_NotifyBleedingOverflow);
    // Made by the source, this context is what leads from the effect on the target back to the
    // component that announces it.
    FGameplayEffectContextHandle Context = Source->AbilitySystem->MakeEffectContext();
    Source->AbilitySystem->ApplyGameplayEffectSpecToTarget(FGameplayEffectSpec(Overflow, Context, 1.0f), Target->AbilitySystem);
    EXPECT_EQ(Listener->Bled, Target->AbilitySystem);

    FGameplayEffectSpec Timed(GetDefault<UTimedEffect>(), Context, 1.0f);
    // The effect takes its length from the magnitude stored under this tag, so it has to be set
    // before the spec is applied.
    Timed.SetSetByCallerMagnitude(TAG_Effect_TimedEffect_Duration, 12.0f);
    const FActiveGameplayEffectHandle Handle = Target->AbilitySystem->ApplyGameplayEffectSpecToSelf(Timed);
    EXPECT_NEAR(Target->AbilitySystem->GetActiveEffectRemainingTime(Handle), 12.0f, 0.01f);
}

TEST_F(PersistentEffects, LooseTagsAndActiveAbilitiesAreFoundThroughTheComponent)
{
    AAbilityTestCharacter* C = Spawn();
    C->AbilitySystem->SetLooseGameplayTag(TAG_Character_State_Dead, true);
    EXPECT_TRUE(C->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead));
    C->AbilitySystem->SetLooseGameplayTag(TAG_Character_State_Dead, false);
    EXPECT_FALSE(C->AbilitySystem->HasMatchingGameplayTag(TAG_Character_State_Dead));
    EXPECT_EQ(UVantrelAbilitySystemComponent::GetVantrelAbilitySystemComponent(C), C->AbilitySystem);
    // Null and a class that is not an ability both find nothing.
    EXPECT_EQ(C->AbilitySystem->FindActiveAbilityInstanceByClass(nullptr), nullptr);
    EXPECT_EQ(C->AbilitySystem->FindActiveAbilityInstanceByClass(UGameplayEffect::StaticClass()), nullptr);
    int32 Given = 0;
    // The lambda refers to a local variable, so no ability may be given to this component after
    // the test body has ended.
    C->AbilitySystem->OnAbilityGiven.AddLambda([&Given](FGameplayAbilitySpec&) { ++Given; });
    const FGameplayAbilitySpecHandle Handle = C->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UGameplayAbility::StaticClass()));
    EXPECT_EQ(Given, 1);
    EXPECT_EQ(C->AbilitySystem->FindActiveAbilityInstanceByClass(UGameplayAbility::StaticClass()), nullptr); // granted, not active
    // Filled in by the call below only when such an ability is found, so it must still be invalid
    // after a refusal, although another ability has been granted.
    FGameplayAbilitySpecHandle Shadowstep;
    EXPECT_FALSE(C->AbilitySystem->CanActivateShadowstep(Shadowstep));
    EXPECT_FALSE(Shadowstep.IsValid());
    EXPECT_TRUE(Handle.IsValid());
}
