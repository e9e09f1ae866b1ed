// The shadowstep's step through its entry points in the bundled traversal scene: its states one row each, the
// prompts on a recording HUD, the hand-overs to the other powers, the combat snap-behind under slow motion and the
// aim tasks on real workers.
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimNotify.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "CharacterBaseAttributeSet.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/QuillstoneCombatShadowstepCameraMode.h"
#include "Content/Curves.h"
#include "Components/CombatComponentBase.h"
#include "Data/CombatAction.h"
#include "Core/ConsoleManager.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/TimelineComponent.h"
#include "GameFrameworkDoubles.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"
#include "QuestSystemDouble.h"
#include "ServiceDoubles.h"
#include "Traversal/QuillstoneTraversalMontageSet.h"
#include "TraversalMapTest.h"
#include "UI/QuillstoneHUDBase.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"

#include <optional>
#include <thread>

using namespace testing;
using EState = EQuillstoneShadowstepState;
using ETarget = EQuillstoneShadowstepTargetState;

namespace
{
// Drives the shadowstep component through its states on one player in a real world, while small
// helper classes record calls or force the answers of the HUD, the other powers and combat. A
// typical test stages a target, starts the step, ticks frames and then reads the state, the
// gameplay tags, the movement mode and the list of ends. Two derived fixtures add characters on
// the path or an enemy to snap behind. Aim searches run on worker threads, so tests that aim
// either hold those tasks through the atomics of UStepTestShadowstep or wait until the workers are
// idle.
class AStepTestCharacter : public ACharacter
{
    QS_CLASS(AStepTestCharacter, ACharacter)
};

// Records every HUD event the power raises, in order.
class AStepRecordingHUD : public AQuillstoneHUDBase
{
    QS_CLASS(AStepRecordingHUD, AQuillstoneHUDBase)
public:
    // The text is appended even when the call switches the crosshair off. With an empty text the
    // entry keeps its trailing space, which is why expectations read "Crosshair off ".
    void SetCrosshairTextEnabled(bool bEnabled, const FText& Text, EQsCrosshairTextStyle Style) override
    {
        Calls.push_back(FString("Crosshair ") + (bEnabled ? "on " : "off ") + Text.ToString());
    }
    // Only the first prompt's text is logged. The actions and the second prompt leave no trace, so
    // this log cannot tell two calls apart by them.
    void SetInputPromptEnabled(bool bEnabled, const FActionPrompt& Action, const FText& PromptText, const FActionPrompt& SecondAction,
                               const FText& SecondPromptText) override
    {
        Calls.push_back(FString("Prompt ") + (bEnabled ? "on " : "off ") + PromptText.ToString());
    }
    std::vector<FString> Calls;
};

// The claw ride as the step sees it: whether it was told to end.
class UStepRecordingClawRide : public UTestClawRideComponent
{
    QS_CLASS(UStepRecordingClawRide, UTestClawRideComponent)
public:
    // Counts without calling the base, so the ride state that a test published stays as it was.
    void EndClawRide() override { ++Ends; }
    int32 Ends = 0;
};

// Anti-gravity with the transition kind the test gives it, if any.
class UStepRecordingAntiGrav : public UQSCharacterAntiGravComponent
{
    QS_CLASS(UStepRecordingAntiGrav, UQSCharacterAntiGravComponent)
public:
    // An empty optional falls through to the real component. The end-to-end tests rely on that,
    // while the tag table forces one kind for each row.
    EQuillstoneAntiGravTransitionType GetTransitionType() const override
    {
        return ForcedTransition ? *ForcedTransition : UQSCharacterAntiGravComponent::GetTransitionType();
    }
    // The flag can only switch the mode on: while it is false the real component still decides, so
    // a landing on a wall is reported as usual.
    bool GetAntiGravModeEnabled() const override { return bModeOn || UQSCharacterAntiGravComponent::GetAntiGravModeEnabled(); }
    std::optional<EQuillstoneAntiGravTransitionType> ForcedTransition;
    bool bModeOn = false;
};

// The component under test, with a settable cost and combat target, a log of invisibility changes
// and a gate for the aim tasks. The gate and the task counters are atomics because tasks on
// workers and the game thread both touch them.
class UStepTestShadowstep : public UTestShadowstepComponent
{
    QS_CLASS(UStepTestShadowstep, UTestShadowstepComponent)
public:
    bool bCostUnpayable = false;
    ACharacter* CombatTarget = nullptr;
    std::vector<bool> Invisibility;
    // Holds each aim task on its worker until the game thread moves on a frame or end of play begins.
    std::atomic<bool> bHoldTasks{false};
    // Once true, no task waits at the gate any more. Tests set it before they switch the aim off,
    // because switching off waits for the running task.
    std::atomic<bool> bReleased{false};
    // TickFrames raises this after each frame. A test that calls TickComponent directly leaves it
    // alone, which keeps a held task held until the test raises the number itself.
    std::atomic<int32> GameFrame{0};
    std::atomic<int32> TasksStarted{0};
    std::atomic<int32> TasksFinished{0};

    // The gate is opened before the base call because the base end of play waits for the running
    // task. In the other order a held task would keep the game thread waiting until its spin limit
    // ran out.
    void EndPlay(EEndPlayReason Reason) override
    {
        bReleased = true;
        UTestShadowstepComponent::EndPlay(Reason);
    }

protected:
    bool IsShadowstepCostUnpayable() const override { return bCostUnpayable; }
    ACharacter* GetCombatTarget() const override { return CombatTarget; }
    // The change is logged and then passed on, so the owner's real visibility still follows.
    void SetOwnerInvisibility(bool bInvisible) override
    {
        Invisibility.push_back(bInvisible);
        UTestShadowstepComponent::SetOwnerInvisibility(bInvisible);
    }
    void BeginAimTaskDebug() override
    {
        // The start is counted before the wait, so a task that is still held already shows in
        // TasksStarted, while TasksFinished lags behind it.
        ++TasksStarted;
        if (bHoldTasks.load())
        {
            const int32 Start = GameFrame.load();
            // The limit on the turns lets the task go even if the game thread stops advancing, so
            // that a failing test ends instead of hanging.
            for (int32 Spin = 0; Spin < 1000000 && GameFrame.load() == Start && !bReleased.load(); ++Spin)
            {
                std::this_thread::yield();
            }
        }
    }
    void EndAimTaskDebug() override { ++TasksFinished; }
};

// The shadowstep ability as the player holds it: counts its activations; a blocked tag keeps it from starting.
class UStepShadowstepAbility : public UGameplayAbility
{
    QS_CLASS(UStepShadowstepAbility, UGameplayAbility)
public:
    UStepShadowstepAbility()
    {
        AbilityTags = FGameplayTagContainer(TAG_Abilities_Shadowstep);
        ActivationBlockedTags.AddTag(TAG_Traversal_Shadowstep_Land);
    }
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override
    {
        ++Activations;
        // The ability ends within its own activation, so it is not still active when the next
        // check tries to start it.
        EndAbility(false);
    }
    // A static count is independent of the ability's instances but also carries over from test to
    // test, so a test has to reset it before relying on it.
    static inline int32 Activations = 0;
};

// The anti-gravity power as the player holds it: a wall is a target only for an owner that can activate it.
class UStepAntiGravAbility : public UGameplayAbility
{
    QS_CLASS(UStepAntiGravAbility, UGameplayAbility)
public:
    UStepAntiGravAbility() { AbilityTags = FGameplayTagContainer(TAG_Abilities_AntiGrav); }
};

// An effect with no content of its own, used as a marker: the pass-through tests count its active
// copies to learn how many refunds were given.
class UStepRefundEffect : public UGameplayEffect
{
    QS_CLASS(UStepRefundEffect, UGameplayEffect)
};

// A character's combat as the step passes it: alive, answering with its action and counting what it was asked.
class UStepPassedCombat : public UCombatComponentBase
{
    QS_CLASS(UStepPassedCombat, UCombatComponentBase)
public:
    bool IsAlive() const override { return true; }
    // Only the action of the response is filled in. A null Response stands for a character that
    // does not defend, and Asked shows how often the step put the question.
    void RespondToSpecialAttack(UCombatComponentBase* Attacker, UCombatAction* Action, FAttackData& OutResponse) override
    {
        ++Asked;
        OutResponse.Action = Response;
    }
    UCombatAction* Response = nullptr;
    int32 Asked = 0;
};
} // namespace

// Each class declared with QS_CLASS above has its counterpart here, outside the anonymous
// namespace. A new helper class needs both halves.
QS_IMPLEMENT_CLASS(AStepTestCharacter, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AStepRecordingHUD, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStepRecordingClawRide, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStepRecordingAntiGrav, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStepTestShadowstep, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStepRefundEffect, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStepShadowstepAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStepAntiGravAbility, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UStepPassedCombat, "QuillstoneTests")

class ShadowstepStepTest : public FTraversalMapTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestQuestSystem::StaticClass(), UTestCombat::StaticClass()},
                                 {UQuestSystemInterface::StaticClass(), UCombatSubsystem::StaticClass()});
        FTraversalMapTest::SetUp();
        // The movement class has to be chosen before the spawn, since the movement component is
        // created together with the actor. The cast to UOstraCharacterMovement below depends on
        // it.
        ACharacter::SetDefaultSubobjectClass<AStepTestCharacter, UOstraCharacterMovement>(ACharacter::CharacterMovementComponentName);
        Player = World()->SpawnActor<AStepTestCharacter>(nullptr, FTransform(FVector(0, 0, 90.02)));
        Player->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        // The spawn used the default capsule, so the place is set again once the capsule has its
        // test size. With a half height of 90 its bottom then hangs 0.02 above z = 0.
        Player->SetActorLocation(FVector(0, 0, 90.02));
        Movement = Cast<UOstraCharacterMovement>(Player->GetCharacterMovement());
        Abilities = Cast<UAbilitySystemComponent>(Player->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        // The ability system is given its owner before the powers are added, so that a power
        // looking for it on the character finds it ready.
        Abilities->InitAbilityActorInfo(Player, Player);
        AntiGrav = Cast<UStepRecordingAntiGrav>(Player->AddComponentByClass(UStepRecordingAntiGrav::StaticClass()));
        ClawRide = Cast<UStepRecordingClawRide>(Player->AddComponentByClass(UStepRecordingClawRide::StaticClass()));
        Step = Cast<UStepTestShadowstep>(Player->AddComponentByClass(UStepTestShadowstep::StaticClass()));
        Curve = NewObject<UCurveFloat>(Player);
        // The curve is a straight line from 0 to 1 over one second, so at play rate 1 the fraction
        // of the path covered equals the seconds elapsed.
        Curve->FloatCurve.AddKey(0.0f, 0.0f);
        Curve->FloatCurve.AddKey(1.0f, 1.0f);
        Step->MovementCurve = Curve;
        Controller = World()->GetFirstPlayerController();
        if (!Controller)
        {
            Controller = World()->SpawnActor<APlayerController>();
        }
        Controller->Possess(Player);
        Controller->ClientSetHUD(AStepRecordingHUD::StaticClass());
        HUD = Cast<AStepRecordingHUD>(Controller->GetHUD());
        // Each end is stored with its interrupted flag, so the size of Ends tells how many times a
        // step ended and the values tell how.
        Step->GetEvents().OnShadowstepEnded.AddLambda([this](bool bInterrupted) { Ends.push_back(bInterrupted); });
    }
    void TearDown() override
    {
        // The world goes first and the doubles after it, the reverse of SetUp, so that nothing
        // still running loses its services.
        FTraversalMapTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    // Publishes a target the way the aim search does.
    void SetTarget(ETarget State, const FVector& Location, const FVector& Normal = FVector(0, 0, 1), bool bHorizontalFacing = true)
    {
        FShadowstepTargetCandidate Target;
        Target.TargetState = State;
        // Target and surface share one point, and the three normals share one vector. That is
        // enough for the step, which is started here without an aim search having filled the
        // candidate.
        Target.Location = Target.SurfaceLocation = Location;
        Target.Normal = Target.SurfaceNormal = Target.DisplayNormal = Normal;
        Target.bHorizontalFacing = bHorizontalFacing;
        // The surface type is derived from the normal, so a test that passes a wall or ceiling
        // normal cannot forget to pass the matching type.
        Target.SurfaceType = UQSCharacterAntiGravComponent::ClassifySurface(Normal, 0.71f);
        Step->StageTarget(Target);
    }
    // A floor target the step reaches along the timeline (the lower sphere's centre, as the aim gives it).
    bool StartOnFloor(double X, UAnimMontage* Montage = nullptr)
    {
        // The height is the floor gap of 0.02 plus the capsule radius of 30. The step raises it by
        // 90 - 30 = 60 to the capsule centre, which is why the tests expect to land at 90.02.
        SetTarget(ETarget::Normal, FVector(X, 0, 30.02));
        return Step->StartShadowstep(nullptr, Montage, FGameplayTagContainer());
    }
    void TickFrames(int32 Frames)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Loop.Tick();
            // The number is raised after the tick, so a task launched within the tick and held at
            // its gate is let go before the next frame.
            ++Step->GameFrame;
        }
    }
    // A montage set whose one entry plays once the step's distance left lies in [Min, Max].
    UQuillstoneTraversalMontageSet* EndMontagesWithin(float Min, float Max)
    {
        auto* Set = NewObject<UQuillstoneTraversalMontageSet>(Player);
        FQuillstoneTraversalMontage Entry;
        Entry.Montage = NewObject<UAnimMontage>(Player);
        Entry.Montage->SequenceLength = 1.0f;
        FQuillstoneTraversalStateCondition Condition;
        // The distance left to the destination is the only condition, and both bounds belong to
        // the range. A step whose whole length lies inside it matches before it has even moved.
        Condition.StateVariable = EQuillstoneTraversalStateVariable::StopDistance;
        Condition.ValueRange.LowerBound = FFloatRangeBound::Inclusive(Min);
        Condition.ValueRange.UpperBound = FFloatRangeBound::Inclusive(Max);
        Entry.StateConditions.push_back(Condition);
        Set->Montages.push_back(Entry);
        return Set;
    }
    void EndNotify()
    {
        // The notify is delivered by hand. An id of -1 is the value a montage watch starts with,
        // and the name comes from the settings so that it stays the one the component listens for.
        FBranchingPointNotifyPayload Payload;
        Payload.MontageInstanceID = -1;
        Step->OnMontageNotifyBegin(GetDefault<UPlayerConfigSettings>()->TransitionEndNotifyName, Payload);
    }
    // The HUD calls of one kind ("Prompt", "Crosshair").
    std::vector<FString> HUDCalls(const FString& Kind) const
    {
        std::vector<FString> Out;
        for (const FString& Call : HUD->Calls)
        {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            if (Call.rfind(Kind, 0) == 0)
            {
                Out.push_back(Call);
            }
        }
        return Out;
    }
    // The power's script: attempts the aimed shadowstep and answers a possible attempt by starting it; whether it
    // started within half a second.
    bool AttemptAndStartAsThePowersScriptDoes()
    {
        bool bStarted = false;
        // The listener is added before the attempt, so that an answer given inside the call is not
        // lost.
        const FDelegateHandle Answer = Step->GetEvents().OnShadowstepAttemptPossible.AddLambda([&](EQuillstoneShadowstepAimingState State) {
            // Only a Ready answer goes on to start the step. Aiming is switched off whatever the
            // answer was, and after the start, so that the aimed target is still there when the
            // step reads it.
            bStarted = State == EQuillstoneShadowstepAimingState::Ready && Step->StartShadowstep(nullptr, nullptr, FGameplayTagContainer());
            Step->SetAimingEnabled(false);
        });
        Step->AttemptShadowstep();
        for (int32 Frame = 0; Frame < 30 && !bStarted; ++Frame)
        {
            // After each tick the workers are allowed to finish, so the next tick finds the result
            // of the search instead of a busy aim.
            TickFrames(1);
            FTasks::WaitUntilIdle();
        }
        // The listener holds a reference to the local bStarted and has to go before this function
        // returns.
        Step->GetEvents().OnShadowstepAttemptPossible.Remove(Answer);
        return bStarted;
    }
    // Ticks until the step is idle again (at most ten seconds).
    void TickUntilIdle()
    {
        // The frame limit means that this can return with the step still running, so callers check
        // the state or the ends afterwards.
        for (int32 Frame = 0; Frame < 600 && Step->GetShadowstepState() != EState::Idle; ++Frame)
        {
            TickFrames(1);
        }
    }
    UTestCombat* Combat() const { return World()->GetSubsystem<UTestCombat>(); }
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts; }

    AStepTestCharacter* Player = nullptr;
    UOstraCharacterMovement* Movement = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UStepRecordingAntiGrav* AntiGrav = nullptr;
    UStepRecordingClawRide* ClawRide = nullptr;
    UStepTestShadowstep* Step = nullptr;
    UCurveFloat* Curve = nullptr;
    APlayerController* Controller = nullptr;
    AStepRecordingHUD* HUD = nullptr;
    std::vector<bool> Ends;
};

// --- the states, one row each ------------------------------------------------------------------------------------

TEST_F(ShadowstepStepTest, IdleWithoutAValidTargetRefusesTheStartAndChangesNothing)
{
    // An out-of-reach target exists but is not valid, so the start has to refuse before it touches
    // the movement, the trigger time or the player's place. Even a window of 1000 seconds then
    // finds no earlier step.
    SetTarget(ETarget::OutOfReach, FVector(300, 0, 30));
    EXPECT_FALSE(Step->StartShadowstep(nullptr, nullptr, FGameplayTagContainer()));
    EXPECT_EQ(Step->GetShadowstepState(), EState::Idle);
    EXPECT_FALSE(Step->IsActive());
    EXPECT_FALSE(Step->HasBeenTriggeredRecently(1000.0f)) << "no step began yet";
    EXPECT_EQ(Player->GetActorLocation(), FVector(0, 0, 90.02));
}

// Checks everything a start changes at once, before the first tick: state, flying movement, tag,
// collision response and the distance fact. Only then are frames ticked, to see the player under
// way.
TEST_F(ShadowstepStepTest, IdleToTransitionFliesTowardsTheCapsuleCentreOverTheTargetAndTagsTheStep)
{
    std::vector<FVector> Started;
    Step->GetEvents().OnShadowstepStarted.AddLambda([&](const FVector& Location, const FRotator&) { Started.push_back(Location); });
    // Beginning at 2 shows that the step adds to the fact instead of replacing it: 500 units are
    // five metres, and 2 + 5 = 7.
    Facts()->FactSetInt(FGameplayTag::RequestGameplayTag(FName("System.Achievement.LikeShadow"), false), 2);
    ASSERT_TRUE(StartOnFloor(500.0));
    EXPECT_EQ(Step->GetShadowstepState(), EState::Transition);
    EXPECT_TRUE(Step->IsActive());
    EXPECT_TRUE(Step->IsComponentTickEnabled());
    EXPECT_EQ(Movement->MovementMode, EMovementMode::MOVE_Flying);
    ASSERT_THAT(Started, ElementsAre(VectorNear(FVector(500, 0, 90.02), 1e-6)));
    EXPECT_TRUE(Abilities->HasMatchingGameplayTag(TAG_Traversal_Shadowstep_Ground));
    // The response on this channel is changed only for the length of the step; the next test
    // checks that it blocks again afterwards.
    EXPECT_EQ(Player->GetCapsuleComponent()->GetCollisionResponseToChannel(ECollisionChannel(19)), ECollisionResponse::ECR_Overlap);
    EXPECT_EQ(Facts()->FactGetInt(FGameplayTag::RequestGameplayTag(FName("System.Achievement.LikeShadow"))), 7) << "five whole metres added";
    EXPECT_TRUE(Step->HasBeenTriggeredRecently(0.1f));
    EXPECT_EQ(ClawRide->Ends, 0) << "no ride was running";
    TickFrames(30);
    EXPECT_THAT(Player->GetActorLocation().X, AllOf(Gt(0.0), Lt(500.0))) << "half way along the timeline";
    EXPECT_EQ(Movement->GetGravityDirection(), FVector(0, 0, -1));
}

TEST_F(ShadowstepStepTest, TransitionWithoutAnEndMontageEndsWhereTheTimelineEnds)
{
    ASSERT_TRUE(StartOnFloor(200.0));
    // At 60 frames a second, 58 frames are 0.97 seconds, just short of the curve's end, and three
    // more take it to 1.02, just past it.
    TickFrames(58);
    EXPECT_EQ(Step->GetShadowstepState(), EState::Transition) << "a step of 2 m plays the one-second curve";
    TickFrames(3);
    EXPECT_EQ(Step->GetShadowstepState(), EState::Idle);
    EXPECT_THAT(Ends, ElementsAre(false));
    EXPECT_THAT(Player->GetActorLocation(), VectorNear(FVector(200, 0, 90.02), 3.0)) << "walking again on the floor";
    EXPECT_EQ(Movement->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_FALSE(Step->IsActive());
    EXPECT_FALSE(Step->IsComponentTickEnabled());
    EXPECT_FALSE(Abilities->HasMatchingGameplayTag(TAG_Traversal_Shadowstep_Ground));
    EXPECT_EQ(Player->GetCapsuleComponent()->GetCollisionResponseToChannel(ECollisionChannel(19)), ECollisionResponse::ECR_Block);
}

// With end montages the step has two parts: the timeline carries the player to the point where a
// montage begins, and the montage's end notify finishes the step. Until that notify no end is
// broadcast, even though IsActive is already false.
TEST_F(ShadowstepStepTest, TransitionToEndMontageStopsShortOfTheEndThenTheEndNotifyGoesIdle)
{
    Step->EndMontages = EndMontagesWithin(100.0f, 150.0f);
    ASSERT_TRUE(StartOnFloor(500.0));
    for (int32 Frame = 0; Frame < 200 && Step->GetShadowstepState() == EState::Transition; ++Frame)
    {
        TickFrames(1);
    }
    ASSERT_EQ(Step->GetShadowstepState(), EState::EndMontage);
    // The path is 500 long and the montage's range is 100 to 150, so the timeline stops at 500 -
    // 100 = 400. It uses the lower bound, not the 350 at which the range is first entered.
    EXPECT_NEAR(Player->GetActorLocation().X, 400.0, 1e-3) << "the montage starts its condition's distance short of the end";
    EXPECT_THAT(Ends, IsEmpty()) << "the landing waits for the montage";
    EXPECT_FALSE(Step->IsActive());
    EndNotify();
    EXPECT_EQ(Step->GetShadowstepState(), EState::Idle);
    EXPECT_THAT(Ends, ElementsAre(false));
    EXPECT_EQ(Movement->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_EQ(Step->GetMontageWatch().TransitionMontage, nullptr);
}

TEST_F(ShadowstepStepTest, EndMontageInterruptedInItsBlendOutEndsInterrupted)
{
    Step->EndMontages = EndMontagesWithin(100.0f, 150.0f);
    ASSERT_TRUE(StartOnFloor(500.0));
    // 200 frames run well past the flight. The state holds at EndMontage because the test sends no
    // end notify.
    TickFrames(200);
    ASSERT_EQ(Step->GetShadowstepState(), EState::EndMontage);
    // The callback is given the watched montage itself, and its interrupted flag is what arrives
    // in Ends.
    Step->OnMontageBlendingOut(Step->GetMontageWatch().TransitionMontage, true);
    EXPECT_EQ(Step->GetShadowstepState(), EState::Idle);
    EXPECT_THAT(Ends, ElementsAre(true));
}

// A path of 60 lies wholly inside the range of 0 to 100, so the start picks the montage at once
// and the timeline is not used. The one end notify still has to carry the step through to Idle
// with a single end.
TEST_F(ShadowstepStepTest, IdleToStartMontageWhenTheWholePathMatchesThenEndMontageToIdle)
{
    Step->EndMontages = EndMontagesWithin(0.0f, 100.0f);
    ASSERT_TRUE(StartOnFloor(60.0));
    EXPECT_EQ(Step->GetShadowstepState(), EState::StartMontage);
    EXPECT_NE(Step->GetMontageWatch().TransitionMontage, nullptr);
    EXPECT_FALSE(Step->GetStepTimeline()->IsPlaying()) << "a very short step is the montage alone";
    EndNotify();
    EXPECT_EQ(Step->GetShadowstepState(), EState::Idle);
    EXPECT_THAT(Ends, ElementsAre(false)) << "one end, from the StartMontage to EndMontage step";
}

// An outside cancel has to undo the step's tag and report one interrupted end. Ticking on
// afterwards would reveal a timeline that was left running, and a second cancel shows that an idle
// component reports nothing.
TEST_F(ShadowstepStepTest, AnyRunningStateEndsInterruptedOnAnOutsideCancel)
{
    ASSERT_TRUE(StartOnFloor(500.0));
    TickFrames(5);
    Step->EndShadowstep(true, false);
    EXPECT_EQ(Step->GetShadowstepState(), EState::Idle);
    EXPECT_THAT(Ends, ElementsAre(true));
    EXPECT_FALSE(Abilities->HasMatchingGameplayTag(TAG_Traversal_Shadowstep_Ground));
    TickFrames(60);
    EXPECT_THAT(Ends, ElementsAre(true)) << "the stopped timeline ends nothing more";
    // Without a step the call ends nothing.
    Step->EndShadowstep(true, false);
    EXPECT_THAT(Ends, ElementsAre(true));
}

// Ten metres play the one-second curve at a quarter of its speed and so take four seconds. One
// metre stays at rate 1, so a short step is not hurried.
TEST_F(ShadowstepStepTest, TheTimelineNeverPlaysFasterThanItsCurve)
{
    struct FCase
    {
        double Metres;
        float Rate;
    };
    for (const FCase& Case : {FCase{1.0, 1.0f}, FCase{10.0, 0.25f}})
    {
        ASSERT_TRUE(StartOnFloor(Case.Metres * 100.0));
        EXPECT_FLOAT_EQ(Step->GetStepTimeline()->GetPlayRate(), Case.Rate) << Case.Metres;
        // Each row ends its step and puts the player back at X = 0, because the distance of the
        // next row is measured from where the player stands.
        Step->EndShadowstep(true, false);
        Player->SetActorLocation(FVector(0, 0, 90.02));
    }
}

// --- characters on the path ------------------------------------------------------------------------------------

class ShadowstepPassThroughTest : public ShadowstepStepTest
{
protected:
    // A character on the path at X whose combat answers with the action.
    UStepPassedCombat* AddCharacter(double X, UCombatAction* Response = nullptr)
    {
        auto* Character = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(X, 0, 90.02)));
        Character->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        // As with the player, the place is set again after the capsule has been resized.
        Character->SetActorLocation(FVector(X, 0, 90.02));
        Character->GetCapsuleComponent()->SetCollisionResponseToChannel(ECollisionChannel(15), ECollisionResponse::ECR_Overlap);
        auto* Combat = Cast<UStepPassedCombat>(Character->AddComponentByClass(UStepPassedCombat::StaticClass()));
        Combat->Response = Response;
        return Combat;
    }
    // An instant effect leaves no active copy behind, so this count means something only while the
    // refund's class default lasts infinitely.
    int32 Refunds() const { return int32(Abilities->GetActiveEffectsOfClass(UStepRefundEffect::StaticClass()).size()); }
};

// Four characters stand before the destination at 600 and a fifth behind it at 700. The four are
// queued and applied as the step passes them, yet only three refunds are given.
TEST_F(ShadowstepPassThroughTest, FourCharactersThatDoNotDefendRefundThreeTimes)
{
    Step->RefundEffectClass = UStepRefundEffect::StaticClass();
    // The class default is shared by every test in the process, which is why the last line puts
    // the policy back.
    GetMutableDefault<UStepRefundEffect>()->DurationPolicy = EGameplayEffectDurationType::Infinite;
    std::vector<UStepPassedCombat*> Passed;
    for (const double X : {150.0, 250.0, 350.0, 450.0})
    {
        Passed.push_back(AddCharacter(X));
    }
    // This character stands beyond the destination of 600 and must not be queued.
    AddCharacter(700.0);
    ASSERT_TRUE(StartOnFloor(600.0));
    EXPECT_THAT(Step->GetPassThrough().CharacterResponses, SizeIs(4)) << "those no farther than the destination, nearest first";
    EXPECT_EQ(Step->GetPassThrough().CharacterResponses.front().Instigator, Passed.front());
    TickUntilIdle();
    EXPECT_THAT(Ends, ElementsAre(false));
    EXPECT_THAT(Step->GetPassThrough().CharacterResponses, IsEmpty()) << "every queued response was applied";
    EXPECT_EQ(Refunds(), 3);
    GetMutableDefault<UStepRefundEffect>()->DurationPolicy = EGameplayEffectDurationType::Instant;
}

// Characters wait at 200, 300 and 400, and the middle one answers with a defensive action. The
// planning queues the first two and asks nobody behind the defender, and the step ends interrupted
// before it reaches 300.
TEST_F(ShadowstepPassThroughTest, ADefendingCharacterCountersTheStepAndStopsThePlanning)
{
    auto* Parry = NewObject<UCombatAction>(Player);
    Parry->Type = ECombatActionType::Defensive;
    AddCharacter(200.0);
    UStepPassedCombat* Defender = AddCharacter(300.0, Parry);
    UStepPassedCombat* Behind = AddCharacter(400.0);
    ASSERT_TRUE(StartOnFloor(500.0));
    EXPECT_THAT(Step->GetPassThrough().CharacterResponses, SizeIs(2));
    EXPECT_EQ(Behind->Asked, 0) << "the planning stops at the first defender";
    TickUntilIdle();
    EXPECT_THAT(Ends, ElementsAre(true));
    EXPECT_LT(Player->GetActorLocation().X, 300.0) << "stopped before the defender";
    EXPECT_NEAR(Player->GetActorRotation().Yaw, 0.0, 1e-6) << "facing the defender";
    // One question in the whole step: the answer given while planning is kept and used again when
    // the step gets there.
    EXPECT_EQ(Defender->Asked, 1);
}

// --- combat -----------------------------------------------------------------------------------------------------

TEST_F(ShadowstepStepTest, IdleToTeleportTransitionToIdleRunsInSlowedGameSeconds)
{
    // The scoped values fall below what the getters accept: 0.05 is raised to a delay of 0.1, and
    // a dilation of 0 to 0.01. Each variable is restored when the test leaves its scope.
    FScopedConsoleVariable Delay("ov.ShadowstepCombat.TeleportDelay", "0.05");
    FScopedConsoleVariable Dilation("ov.ShadowstepCombat.TimeDilation", "0");
    FScopedConsoleVariable Linger("ov.ShadowstepCombat.TimeDilationLingerDuration", "0");
    EXPECT_EQ(UQSCharacterShadowstepComponent::GetCombatTeleportDelay(), 0.1f);
    EXPECT_EQ(UQSCharacterShadowstepComponent::GetCombatTimeDilation(), 0.01f);
    auto* Enemy = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(400, 0, 90)));
    // The spot lies 100 beyond the enemy at 400, as seen from the player at 0, and naming the
    // enemy makes this a snap-behind rather than an ordinary step.
    Step->PublishFixedTarget(true, FVector(500, 0, 30.02), Enemy);
    ASSERT_TRUE(Step->StartShadowstep(nullptr, nullptr, FGameplayTagContainer()));
    EXPECT_EQ(Step->GetShadowstepState(), EState::TeleportTransition);
    // A teleport has no flight, so the movement is switched off while the owner waits unseen.
    EXPECT_EQ(Movement->MovementMode, EMovementMode::MOVE_None);
    EXPECT_THAT(Step->Invisibility, ElementsAre(true));
    auto* SlowMotion = World()->GetSubsystem<USlowMotionSubsystem>();
    ASSERT_NE(SlowMotion, nullptr);
    EXPECT_TRUE(SlowMotion->GetIsPlayerCustomDilationActive());
    // The teleport fires after T x D = 0.001 game seconds.
    TickUntilIdle();
    EXPECT_EQ(Step->GetShadowstepState(), EState::Idle);
    EXPECT_THAT(Ends, ElementsAre(false));
    EXPECT_THAT(Player->GetActorLocation(), VectorNear(FVector(500, 0, 90.02), 1e-6));
    EXPECT_FALSE(SlowMotion->GetIsPlayerCustomDilationActive()) << "a linger of 0 ends the slowdown with the teleport";
    // The owner reappears on a timer separate from the teleport, so a few more frames may pass
    // before the second entry arrives.
    for (int32 Frame = 0; Frame < 100 && Step->Invisibility.size() < 2; ++Frame)
    {
        TickFrames(1);
    }
    EXPECT_THAT(Step->Invisibility, ElementsAre(true, false)) << "visible again after D x 0.1";
}

// Measures two stretches of game time, from the start to the teleport and from the teleport to the
// end of the slowdown. Both loops give up after five game seconds, so a slowdown that does not end
// fails the test instead of hanging it.
TEST_F(ShadowstepStepTest, TheSlowdownLingersForDTimesLGameSeconds)
{
    auto* Enemy = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(400, 0, 90)));
    Step->PublishFixedTarget(true, FVector(500, 0, 30.02), Enemy);
    ASSERT_TRUE(Step->StartShadowstep(nullptr, nullptr, FGameplayTagContainer()));
    auto* SlowMotion = World()->GetSubsystem<USlowMotionSubsystem>();
    const double Started = World()->GetTimeSeconds();
    while (Step->GetShadowstepState() == EState::TeleportTransition && World()->GetTimeSeconds() - Started < 5.0)
    {
        TickFrames(1);
    }
    // Defaults: T 0.25 and D 0.2 give the teleport at 0.05 game seconds.
    EXPECT_NEAR(World()->GetTimeSeconds() - Started, 0.05, 0.02);
    // The linger is measured from here and not from the start: 0.2 x 0.5 = 0.1 game seconds. The
    // tolerance of 0.02 is a little more than one frame at 60 a second.
    const double Teleported = World()->GetTimeSeconds();
    ASSERT_TRUE(SlowMotion->GetIsPlayerCustomDilationActive());
    while (SlowMotion->GetIsPlayerCustomDilationActive() && World()->GetTimeSeconds() - Teleported < 5.0)
    {
        TickFrames(1);
    }
    EXPECT_NEAR(World()->GetTimeSeconds() - Teleported, 0.2 * 0.5, 0.02) << "D x L";
}

TEST_F(ShadowstepStepTest, AFailedCombatQueryPutsCannotSnapBehindAtTheEnemysFeetOrTheOwners)
{
    auto* Enemy = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(400, 0, 90)));
    // The enemy's radius of 40 differs from the player's 30, so the result shows whose capsule was
    // used: a bottom of 90 - 90 = 0 plus 40 gives 40.
    Enemy->GetCapsuleComponent()->SetCapsuleSize(40.0f, 90.0f);
    Enemy->SetActorLocation(FVector(400, 0, 90));
    Step->CombatTarget = nullptr;
    // No aim update has run in this test, so the owner's data is captured by hand before a result
    // is published.
    Step->CaptureAimInputs();
    Step->PublishFixedTarget(false, FVector(), Enemy);
    FShadowstepTargetCandidate Target = Step->GetCurrentTarget();
    EXPECT_EQ(Target.TargetState, ETarget::CannotSnapBehind);
    EXPECT_THAT(Target.Location, VectorNear(FVector(400, 0, 40), 1e-6)) << "capsule bottom plus radius";
    EXPECT_EQ(Step->GetAimingState(), EQuillstoneShadowstepAimingState::Invalid);
    // Without an enemy the owner's own capsule is used: 90.02 - 90 + 30 = 30.02.
    Step->PublishFixedTarget(false, FVector(), nullptr);
    EXPECT_THAT(Step->GetCurrentTarget().Location, VectorNear(FVector(0, 0, 30.02), 1e-6));
    EXPECT_FALSE(Step->HasValidShadowstepTarget());
}

// Neither an enemy nor a query is set here, so the aim update has to publish the failure by
// itself, and without starting a search task on a worker.
TEST_F(ShadowstepStepTest, InCombatWithoutAQueryTheAimUpdatePublishesTheFailure)
{
    Combat()->bInCombat = true;
    Step->SetAimingEnabled(true);
    TickFrames(1);
    EXPECT_EQ(Step->GetShadowstepTargetState(), ETarget::CannotSnapBehind);
    EXPECT_EQ(Step->TasksStarted.load(), 0) << "no search task in combat";
}

// --- prompts ----------------------------------------------------------------------------------------------------

TEST_F(ShadowstepStepTest, TheCrosshairTextFollowsTheTargetAndTheCostOnlyOnChanges)
{
    Step->SetAimingEnabled(true);
    SetTarget(ETarget::OutOfReach, FVector(300, 0, 30));
    // The aim would overwrite the hand-set target: hold it at its first task.
    Step->bHoldTasks = true;
    // Two ticks with nothing changed must give a single HUD call. TickComponent is called directly
    // so that GameFrame stands still; a held task then stays held and does not replace the target
    // set by hand.
    Step->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    Step->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    EXPECT_THAT(HUD->Calls, ElementsAre("Crosshair on ShadowstepOutOfRange"));
    SetTarget(ETarget::Normal, FVector(300, 0, 30));
    // A target in reach that cannot be paid for changes the text. Once the cost can be paid again
    // the text is switched off, so each change adds exactly one call.
    Step->bCostUnpayable = true;
    Step->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    Step->bCostUnpayable = false;
    Step->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    EXPECT_THAT(HUD->Calls, ElementsAre("Crosshair on ShadowstepOutOfRange", "Crosshair on ShadowstepNoStamina", "Crosshair off "));
    // The gate opens first, because switching the aim off waits for the held task.
    Step->bReleased = true;
    Step->SetAimingEnabled(false);
}

TEST_F(ShadowstepStepTest, TheCancelPromptShowsAfterTheDelayIsClearedFirstAndHidesOnDisable)
{
    Step->bHoldTasks = true;
    Step->SetAimingEnabled(true);
    // Ten frames are about 0.17 seconds, before the delay is over; the 30 that follow bring the
    // total to about 0.67, after it.
    TickFrames(10);
    EXPECT_THAT(HUDCalls("Prompt"), IsEmpty());
    TickFrames(30);
    // The prompt is first cleared and then shown, so the log holds an off entry ahead of the on
    // entry.
    EXPECT_THAT(HUDCalls("Prompt"), ElementsAre("Prompt off ", "Prompt on ShadowstepCancel"));
    Step->bReleased = true;
    Step->SetAimingEnabled(false);
    EXPECT_THAT(HUDCalls("Prompt"), ElementsAre("Prompt off ", "Prompt on ShadowstepCancel", "Prompt off "));
    EXPECT_EQ(Step->GetAimingState(), EQuillstoneShadowstepAimingState::Invalid);
    EXPECT_EQ(Step->GetShadowstepTargetState(), ETarget::Undefined);
    EXPECT_FALSE(Step->IsComponentTickEnabled());
}

TEST_F(ShadowstepStepTest, AnOwnerThatIsNotLocallyControlledGetsNoHUDCalls)
{
    // Without its controller the owner is not locally controlled. The 40 ticks below are as many
    // as bring up the cancel prompt in the test before, so an empty log is not just a delay that
    // has yet to run out.
    Controller->UnPossess();
    Step->SetAimingEnabled(true);
    SetTarget(ETarget::OutOfReach, FVector(300, 0, 30));
    Step->bHoldTasks = true;
    TickFrames(40);
    EXPECT_THAT(HUD->Calls, IsEmpty());
    Step->bReleased = true;
    Step->SetAimingEnabled(false);
}

// --- hand-overs and tags ----------------------------------------------------------------------------------------

TEST_F(ShadowstepStepTest, AWallTargetHandsTheSurfaceToAntiGravityAndTheStepEndsOnce)
{
    // A Ready ride counts as running, so the step has to end it. In the ground step above no state
    // was published and the count stayed 0.
    ClawRide->PublishedRideState = EQuillstoneClawRideState::Ready;
    // The wall's face stands at X = 800, and 770 is one capsule radius in front of it, the lower
    // sphere's centre for a body about to land there.
    SetTarget(ETarget::AntiGrav, FVector(770, 0, 300), FVector(-1, 0, 0), false);
    ASSERT_TRUE(Step->StartShadowstep(nullptr, nullptr, FGameplayTagContainer()));
    EXPECT_EQ(ClawRide->Ends, 1) << "a running ride is stopped";
    EXPECT_TRUE(Abilities->HasMatchingGameplayTag(TAG_Traversal_Shadowstep_AntiGravLand));
    TickUntilIdle();
    EXPECT_EQ(Step->GetShadowstepState(), EState::Idle);
    EXPECT_THAT(Ends, ElementsAre(false));
    EXPECT_THAT(Movement->GetGravityDirection(), VectorNear(FVector(1, 0, 0), 1e-6)) << "gravity against the wall's normal";
}

// Asks ChooseStepTag directly for each row, so no step starts and nothing has to be undone between
// rows. With a valid target the mode and the normal decide; without one, while on a wall, the kind
// of transition does.
TEST_F(ShadowstepStepTest, TheStepTagFollowsTheModeTheTargetAndTheTransition)
{
    using T = EQuillstoneAntiGravTransitionType;
    struct FCase
    {
        const char* Name;
        bool bInMode;
        ETarget State;
        FVector Normal;
        T Transition;
        const char* Tag;
    };
    // Gravity still points straight down here, so in the mode an upward normal means the surface
    // the player already stands on, while (-1, 0, 0) means another wall.
    const FCase Cases[] = {
        {"ground", false, ETarget::Normal, FVector(0, 0, 1), T::NoTransition, "Traversal.Shadowstep.Ground"},
        {"onto a wall", false, ETarget::AntiGrav, FVector(-1, 0, 0), T::NoTransition, "Traversal.Shadowstep.AntiGravLand"},
        {"onto a ceiling", false, ETarget::AntiGrav, FVector(0, 0, -1), T::NoTransition, "Traversal.Shadowstep.CeilingLand"},
        {"off the walls onto ground", true, ETarget::Normal, FVector(0, 0, 1), T::NoTransition, "Traversal.Shadowstep.Land"},
        {"along the same wall", true, ETarget::AntiGrav, FVector(0, 0, 1), T::NoTransition, "Traversal.Shadowstep.AntiGrav"},
        {"to a wall across", true, ETarget::AntiGrav, FVector(-1, 0, 0), T::NoTransition, "Traversal.Shadowstep.AntiGravLand"},
        {"an outside corner", true, ETarget::Undefined, FVector(), T::OutsideCorner, "Traversal.Shadowstep.OutsideCorner"},
        {"an outside ceiling", true, ETarget::Undefined, FVector(), T::OutsideCeiling, "Traversal.Shadowstep.OutsideCorner"},
        {"an inside corner", true, ETarget::Undefined, FVector(), T::InsideCorner, "Traversal.Shadowstep.InsideCorner"},
        {"an inside ceiling", true, ETarget::Undefined, FVector(), T::InsideCeiling, "Traversal.Shadowstep.InsideCorner"},
        {"over a roof", true, ETarget::Undefined, FVector(), T::OutsideRoof, "Traversal.Shadowstep.RoofCorner"},
        {"down to the ground", true, ETarget::Undefined, FVector(), T::InsideGround, "Traversal.Shadowstep.GroundCorner"},
        {"no transition on a wall", true, ETarget::Undefined, FVector(), T::NoTransition, ""},
        {"a failed one", true, ETarget::Undefined, FVector(), T::Failure, ""},
    };
    for (const FCase& Case : Cases)
    {
        AntiGrav->bModeOn = Case.bInMode;
        AntiGrav->ForcedTransition = Case.Transition;
        FShadowstepTargetCandidate Target;
        Target.TargetState = Case.State;
        Target.Normal = Case.Normal;
        // Whatever does not face down counts as a wall here, floors included. The ground rows are
        // told apart by their target state instead.
        Target.SurfaceType = Case.Normal.Z < -0.7 ? EQuillstoneAntiGravSurfaceType::Ceiling : EQuillstoneAntiGravSurfaceType::Wall;
        const FGameplayTag Tag = Step->ChooseStepTag(Target);
        // An invalid tag is turned into an empty string, so the rows with an empty name expect no
        // tag at all.
        EXPECT_EQ(Tag.IsValid() ? Tag.GetTagName().ToString() : FString(), FString(Case.Tag)) << Case.Name;
    }
    // The mode is still on from the last row. With a ceiling as the present surface and neither a
    // target nor a transition, the step is a fall from the ceiling.
    AntiGrav->SurfaceType = EQuillstoneAntiGravSurfaceType::Ceiling;
    AntiGrav->ForcedTransition = T::NoTransition;
    EXPECT_EQ(Step->ChooseStepTag(FShadowstepTargetCandidate()), TAG_Traversal_Shadowstep_CeilingFall);
}

TEST_F(ShadowstepStepTest, APowerTransitionTakesItsOwnTagAndNotTheAimsTarget)
{
    // A ground target is staged as a decoy: if the power's transition looked at the aim, the step
    // would carry the ground tag.
    SetTarget(ETarget::Normal, FVector(500, 0, 30.02));
    const FOstraGeomRecordView Wall{FVector(770, 0, 200), FVector(800, 0, 200), FVector(-1, 0, 0), true, false};
    ASSERT_TRUE(Step->StartPowerTransition(true, nullptr, nullptr, FVector(740, 0, 200), FRotator(), Wall, FVector(-1, 0, 0), 1.0f, false,
                                           TAG_Traversal_Shadowstep_GroundCorner));
    EXPECT_TRUE(Abilities->HasMatchingGameplayTag(TAG_Traversal_Shadowstep_GroundCorner));
    EXPECT_FALSE(Abilities->HasMatchingGameplayTag(TAG_Traversal_Shadowstep_Ground));
    EXPECT_EQ(Step->GetShadowstepState(), EState::Transition) << "not the aim's target: no snap-behind, no start montage";
    Step->EndShadowstep(true, false);
    EXPECT_FALSE(Abilities->HasMatchingGameplayTag(TAG_Traversal_Shadowstep_GroundCorner));
    EXPECT_THAT(Ends, ElementsAre(true));
}

// --- the aim update and its tasks -------------------------------------------------------------------------------

TEST_F(ShadowstepStepTest, ARetriggerWaitsForTheAbilityToBeAllowedAndNeedsTheHeldInput)
{
    // The counter is static, so it may hold activations from an earlier test.
    UStepShadowstepAbility::Activations = 0;
    Abilities->GiveAbility(FGameplayAbilitySpec(UStepShadowstepAbility::StaticClass()));
    Abilities->AddLooseGameplayTag(TAG_Traversal_Shadowstep_Land);
    Abilities->AddLooseGameplayTag(TAG_Player_Input_AbilitySlot1);
    // The input is held but the landing tag blocks the ability, so the check neither starts it nor
    // gives up. It is repeated each frame until the tag is gone.
    Step->ConditionalTryRetrigger();
    TickFrames(3);
    EXPECT_EQ(UStepShadowstepAbility::Activations, 0) << "blocked: the check comes back every frame";
    Abilities->RemoveLooseGameplayTag(TAG_Traversal_Shadowstep_Land);
    TickFrames(2);
    EXPECT_EQ(UStepShadowstepAbility::Activations, 1);
    TickFrames(2);
    EXPECT_EQ(UStepShadowstepAbility::Activations, 1) << "once activated the check is over";
    // The second half removes the input and leaves the ability free to start, so the lack of an
    // activation is down to the input alone.
    Abilities->RemoveLooseGameplayTag(TAG_Player_Input_AbilitySlot1);
    Step->ConditionalTryRetrigger();
    TickFrames(2);
    EXPECT_EQ(UStepShadowstepAbility::Activations, 1) << "without the held input nothing starts";
}

// An attempt made while a search runs cannot be answered yet, so it is kept until the task's
// result is in. The listener collects every answer to show that just one comes, and that it is not
// Busy.
TEST_F(ShadowstepStepTest, AnAttemptDuringARunningAimTaskIsAnsweredOnceAfterTheTask)
{
    std::vector<EQuillstoneShadowstepAimingState> Answers;
    Step->GetEvents().OnShadowstepAttemptPossible.AddLambda([&](EQuillstoneShadowstepAimingState State) { Answers.push_back(State); });
    Step->bHoldTasks = true;
    Step->SetAimingEnabled(true);
    Step->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    ASSERT_EQ(Step->GetAimingState(), EQuillstoneShadowstepAimingState::Busy);
    Step->AttemptShadowstep();
    EXPECT_THAT(Answers, IsEmpty());
    // Clearing the flag affects only tasks that start later, because a task reads it once at its
    // gate. The one already waiting watches GameFrame, so the number is raised by hand.
    Step->bHoldTasks = false;
    ++Step->GameFrame;
    for (int32 Frame = 0; Frame < 40 && Answers.empty(); ++Frame)
    {
        FTasks::WaitUntilIdle();
        Step->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    }
    // One tick more after the answer, to show that the attempt was used up and is not answered
    // again.
    Step->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    ASSERT_THAT(Answers, SizeIs(1));
    EXPECT_NE(Answers[0], EQuillstoneShadowstepAimingState::Busy);
    Step->bReleased = true;
    Step->SetAimingEnabled(false);
}

TEST_F(ShadowstepStepTest, EndOfPlayDuringASlowedAimTaskWaitsForItAndLaunchesNoMore)
{
    Step->bHoldTasks = true;
    Step->SetAimingEnabled(true);
    Step->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    ASSERT_EQ(Step->GetAimingState(), EQuillstoneShadowstepAimingState::Busy) << "a task was launched";
    // Destroying the player runs the component's end of play, whose override opens the gate before
    // the base waits for the task.
    Player->Destroy();
    // End of play returned: the task has left the component's lock, processor and target.
    EXPECT_EQ(Step->TasksStarted.load(), 1);
    EXPECT_EQ(Step->TasksFinished.load(), 1);
    // Calling the update directly bypasses the stopped tick, so this shows that the component
    // itself refuses to launch.
    Step->UpdateAim(0.016f);
    EXPECT_EQ(Step->TasksStarted.load(), 1) << "nothing is launched after end of play";
}

// Aim tasks on real workers over many frames while the game thread moves the owner and reads the target. Part of
// the ThreadSanitizer run.
TEST_F(ShadowstepStepTest, ThreadsAimTasksPublishUnderTheLockWhileTheGameThreadReads)
{
    // The owner is moved between frames here; its movement steps on the game thread so that only the aim tasks
    // run on workers.
    Movement->bAsync = false;
    // Holding each task until the frame number moves keeps it alive while the game thread changes
    // and reads things, which is the overlap wanted here.
    Step->bHoldTasks = true;
    Step->SetAimingEnabled(true);
    int32 Valid = 0;
    // At least 60 frames, and on a loaded machine as many more as the workers need to pick up a few tasks.
    for (int32 Frame = 0; Frame < 60 || (Step->TasksStarted.load() < 3 && Frame < 5000); ++Frame)
    {
        // The X runs from 0 to 9 and starts again, so successive searches see a slightly different
        // owner without leaving the start area.
        Player->SetActorLocation(FVector(double(Frame % 10), 0, 90.02));
        TickFrames(1);
        // The call itself matters, as it reads the target while a worker may be publishing one;
        // the sum only gives its result a use.
        Valid += Step->HasValidShadowstepTarget() ? 1 : 0;
        EXPECT_THAT(Step->GetShadowstepTargetState(), Not(ETarget::SnapBehind));
    }
    EXPECT_GT(Step->TasksStarted.load(), 1);
    Step->bReleased = true;
    Step->SetAimingEnabled(false);
    // Switching the aim off waits for the running task, so the two counters must already agree
    // here.
    EXPECT_EQ(Step->TasksStarted.load(), Step->TasksFinished.load());
}

// --- end to end -------------------------------------------------------------------------------------------------

// The power's script as its activation ability plays it: aim across the scene's gap, attempt, start when the
// attempt is possible, and land on the far ledge.
TEST_F(ShadowstepStepTest, EndToEndAShadowstepCrossesTheGapOntoTheFarLedge)
{
    // The ground here is at 300, so a half height of 90 and the gap of 0.02 give the 390.02.
    Player->SetActorLocation(FVector(0, 3000, 390.02));
    Controller->SetControlRotation((FVector(0, 3850, 300) - FVector(0, 3000, 456)).Rotation());
    Step->SetAimingEnabled(true);
    // The ledge's top is at 300 and the aimed point is the lower sphere's centre, about 30 above
    // it, so the height may differ by up to 40.
    auto OnFarLedge = [](const FVector& Location) { return Location.Y > 3500.0 && Location.Y < 3900.0 && std::abs(Location.Z - 300.0) < 40.0; };
    bool bAimed = false;
    // Each frame ticks and then waits for the workers. The loop ends only when the target is both
    // valid and on the far ledge, so a passing target on the near side does not count.
    for (int32 Frame = 0; Frame < 120 && !bAimed; ++Frame)
    {
        TickFrames(1);
        FTasks::WaitUntilIdle();
        bAimed = Step->HasValidShadowstepTarget() && OnFarLedge(Step->GetCurrentTarget().Location);
    }
    ASSERT_TRUE(bAimed) << "target " << int(Step->GetShadowstepTargetState()) << " debug " << int(Step->GetCurrentTarget().DebugContext) << " at "
                        << Step->GetCurrentTarget().Location << " camera " << Step->GetAimWork().AimCapture.CameraLocation << " aim "
                        << Step->GetAimWork().AimStart << " to " << Step->GetAimWork().AimEnd;
    ASSERT_TRUE(AttemptAndStartAsThePowersScriptDoes());
    for (int32 Frame = 0; Frame < 600 && Ends.empty(); ++Frame)
    {
        TickFrames(1);
    }
    ASSERT_THAT(Ends, ElementsAre(false));
    // The end of the step hands over to walking, and half a second lets the movement settle on the
    // floor before the height is compared.
    TickFrames(30);
    const FVector Landed = Player->GetActorLocation();
    EXPECT_GT(Landed.Y, 3500.0) << "on the far ledge";
    EXPECT_LT(Landed.Y, 3900.0);
    EXPECT_NEAR(Landed.Z, 390.0, 3.0) << "standing on its top, the movement keeping its small gap to the floor";
    EXPECT_EQ(Movement->MovementMode, EMovementMode::MOVE_Walking);
}

// The power's script onto the cliff's face, then the player's walk along it: anti-gravity takes the landing over,
// the walk reaches the face's end at y = 400, where the corner is offered, and the turn lands on the side face.
TEST_F(ShadowstepStepTest, EndToEndAShadowstepOntoAWallThenAWalkRoundItsOutsideCornerOntoTheNextWall)
{
    Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
    // The attribute set has to be added before its stamina can be given a value. Together with the
    // vampire tag and the granted power it lets the owner activate anti-gravity, which the aim
    // requires of a wall target.
    Abilities->AddAttributeSetSubobject(NewObject<UCharacterBaseAttributeSet>(Abilities));
    Abilities->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetStaminaAttribute(), 100.0f);
    Abilities->GiveAbility(FGameplayAbilitySpec(UStepAntiGravAbility::StaticClass()));
    // High on the face, clear of the ground below it and of the force-end volume at its foot.
    const FVector Aimed(2300, 250, 1200);
    Player->SetActorLocation(FVector(1900, 250, 90.02));
    // One tick after the move lets the camera catch up, because the aim direction on the next line
    // is taken from its place.
    TickFrames(1);
    Controller->SetControlRotation((Aimed - Controller->PlayerCameraManager->GetCameraLocation()).Rotation());
    Step->SetAimingEnabled(true);
    // The face is at X = 2300, so a sphere of radius 30 resting against it has its centre at 2270.
    auto OnFace = [](const FVector& Location) { return std::abs(Location.X - 2270.0) < 5.0 && Location.Z > 1000.0 && std::abs(Location.Y) < 350.0; };
    bool bAimed = false;
    for (int32 Frame = 0; Frame < 120 && !bAimed; ++Frame)
    {
        TickFrames(1);
        FTasks::WaitUntilIdle();
        bAimed = Step->GetShadowstepTargetState() == ETarget::AntiGrav && Step->HasValidShadowstepTarget() && OnFace(Step->GetCurrentTarget().Location);
    }
    ASSERT_TRUE(bAimed) << "target " << int(Step->GetShadowstepTargetState()) << " debug " << int(Step->GetCurrentTarget().DebugContext) << " at "
                        << Step->GetCurrentTarget().Location << " aim " << Step->GetAimWork().AimStart << " to " << Step->GetAimWork().AimEnd;
    ASSERT_TRUE(AttemptAndStartAsThePowersScriptDoes());
    // Anti-gravity takes the surface when the step starts but stays in transition until the step
    // ends. Its binding to the end event is what wakes it, and that binding has to be gone once it
    // has landed.
    EXPECT_TRUE(AntiGrav->GetAntiGravModeEnabled()) << "the surface was handed over at the start";
    EXPECT_EQ(AntiGrav->GetAntiGravModeStatus(), EQSAntiGravModeStatus::Transition) << "waiting for the step's end";
    EXPECT_TRUE(Step->GetEvents().OnShadowstepEnded.IsBoundToObject(AntiGrav));
    EXPECT_TRUE(Abilities->HasMatchingGameplayTag(TAG_Traversal_Shadowstep_AntiGravLand));
    for (int32 Frame = 0; Frame < 600 && Ends.empty(); ++Frame)
    {
        TickFrames(1);
    }
    ASSERT_THAT(Ends, ElementsAre(false));
    TickFrames(10);
    FTasks::WaitUntilIdle();
    ASSERT_TRUE(AntiGrav->GetAntiGravModeEnabled()) << "on the face";
    EXPECT_FALSE(Step->GetEvents().OnShadowstepEnded.IsBoundToObject(AntiGrav)) << "the landing's hand-over is over";
    EXPECT_EQ(AntiGrav->GetAntiGravSurfaceType(), EQuillstoneAntiGravSurfaceType::Wall);
    EXPECT_THAT(AntiGrav->GetAntiGravNormal(), VectorNear(FVector(-1, 0, 0), 1e-6));
    EXPECT_THAT(Movement->GetGravityDirection(), VectorNear(FVector(1, 0, 0), 1e-6));
    // Standing on the wall turns the capsule on its side, so its centre is the half height of 90
    // plus the floor gap away from the face, along X.
    EXPECT_NEAR(Player->GetActorLocation().X, 2300.0 - 90.0 - UCharacterMovementComponent::AVG_FLOOR_DIST, 3.0) << "standing on the face";

    // The player walks along the face towards its end and takes the corner when it is offered.
    bool bRequested = false;
    bool bTurning = false;
    bool bOutsideCornerTag = false;
    // The turn round the corner is itself run by the shadowstep component, so the landing gave the
    // first end and the loop waits for a second.
    for (int32 Frame = 0; Frame < 600 && Ends.size() < 2; ++Frame)
    {
        // Walking input stops once the corner has been requested, so that the player's own
        // movement does not compete with the turn.
        if (!bRequested)
        {
            Player->AddMovementInput(FVector(0, 1, 0), 1.0f);
        }
        TickFrames(1);
        // The corner's search runs on workers; a loaded machine must not let the walk outrun it.
        FTasks::WaitUntilIdle();
        // Prompt 2: the claw ride and the corner.
        if (!bRequested && AntiGrav->PromptState == 2)
        {
            AntiGrav->RequestTransition();
            bRequested = true;
        }
        if (Step->GetShadowstepState() == EState::Transition)
        {
            bTurning = true;
            // The tag is gone again when the step is over, so it is noted during the turn and kept
            // once seen.
            bOutsideCornerTag = bOutsideCornerTag || Abilities->HasMatchingGameplayTag(TAG_Traversal_Shadowstep_OutsideCorner);
        }
    }
    ASSERT_TRUE(bRequested) << "no corner offered; at " << Player->GetActorLocation();
    ASSERT_TRUE(bTurning) << "the turn never started; at " << Player->GetActorLocation();
    ASSERT_THAT(Ends, ElementsAre(false, false));
    EXPECT_TRUE(bOutsideCornerTag) << "the turn is tagged by its kind";
    TickFrames(30);
    FTasks::WaitUntilIdle();
    const FVector Landed = Player->GetActorLocation();
    EXPECT_TRUE(AntiGrav->GetAntiGravModeEnabled());
    EXPECT_EQ(AntiGrav->GetAntiGravSurfaceType(), EQuillstoneAntiGravSurfaceType::Wall);
    EXPECT_THAT(AntiGrav->GetAntiGravNormal(), VectorNear(FVector(0, 1, 0), 1e-6)) << "the side face";
    EXPECT_THAT(Movement->GetGravityDirection(), VectorNear(FVector(0, -1, 0), 1e-6));
    EXPECT_THAT(Player->GetCapsuleComponent()->GetUpVector(), VectorNear(FVector(0, 1, 0), 1e-3));
    // The side face is at Y = 400 with its normal along +Y, so the centre stands at 400 plus the
    // half height of 90 plus the floor gap.
    EXPECT_NEAR(Landed.Y, 400.0 + 90.0 + UCharacterMovementComponent::AVG_FLOOR_DIST, 3.0) << "standing on the side face";
    EXPECT_THAT(Landed.X, AllOf(Gt(2300.0), Lt(2700.0)));
    EXPECT_GT(Landed.Z, 1000.0);
    EXPECT_EQ(Movement->MovementMode, EMovementMode::MOVE_Walking);
    // Both hand-overs must have let go of their events, or a later step or ride would be taken for
    // a landing.
    EXPECT_FALSE(Step->GetEvents().OnShadowstepEnded.IsBoundToObject(AntiGrav));
    EXPECT_FALSE(ClawRide->GetEvents().OnTransitionEnd.IsBoundToObject(AntiGrav));
    EXPECT_EQ(Step->GetShadowstepState(), EState::Idle);
}

// --- the combat query and camera --------------------------------------------------------------------------------

class ShadowstepCombatTest : public ShadowstepStepTest
{
protected:
    void SetUp() override
    {
        ShadowstepStepTest::SetUp();
        Enemy = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(400, 0, 90.02)));
        Enemy->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        Enemy->SetActorLocation(FVector(400, 0, 90.02));
        EnemyAbilities = Cast<UAbilitySystemComponent>(Enemy->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        EnemyAbilities->InitAbilityActorInfo(Enemy, Enemy);
        // A zero rotation looks along +X, straight at the enemy at 400. The off-screen test turns
        // this round.
        Controller->SetControlRotation(FRotator());
        Step->CombatTarget = Enemy;
        // The query object is empty; the spot comes from the runner that a test installs.
        Step->CombatSnapBehindQuery = NewObject<UEnvQuery>(Player);
        Combat()->bInCombat = true;
    }
    void TearDown() override
    {
        // The runner is static and may hold references to locals of a finished test, so it is
        // removed before the world is taken down.
        FEnvQueryRequest::SetRunner(nullptr);
        ShadowstepStepTest::TearDown();
    }
    ACharacter* Enemy = nullptr;
    UAbilitySystemComponent* EnemyAbilities = nullptr;
};

// The runner answers with a point 5 above the floor. The component has to drop it to the floor and
// add the radius, which gives 30, and must not publish it inside the request itself.
TEST_F(ShadowstepCombatTest, TheQuerysSpotIsLoweredOntoTheGroundOnALaterFrame)
{
    const UObject* Querier = nullptr;
    FEnvQueryRequest::SetRunner([&](const UEnvQuery&, const UObject& Asker, const std::map<FName, float>&) {
        Querier = &Asker;
        return std::optional<FVector>(FVector(480, 0, 5));
    });
    Step->SetAimingEnabled(true);
    // The update is called directly, so that the busy state can be seen before a frame has passed.
    Step->UpdateAim(0.016f);
    EXPECT_EQ(Step->GetAimingState(), EQuillstoneShadowstepAimingState::Busy) << "the answer never comes inside the request";
    for (int32 Frame = 0; Frame < 5 && Step->GetAimingState() == EQuillstoneShadowstepAimingState::Busy; ++Frame)
    {
        TickFrames(1);
    }
    const FShadowstepTargetCandidate Target = Step->GetCurrentTarget();
    EXPECT_EQ(Target.TargetState, ETarget::SnapBehind);
    EXPECT_EQ(Target.SnapBehindCharacter.Get(), Enemy);
    EXPECT_EQ(Querier, Enemy) << "the query looks around the enemy";
    EXPECT_THAT(Target.Location, VectorNear(FVector(480, 0, 30), 0.1)) << "the lower sphere's centre on the floor";
    EXPECT_EQ(Target.Normal, FVector(0, 0, 1));
    Step->SetAimingEnabled(false);
}

TEST_F(ShadowstepCombatTest, AnEnemyOffTheScreenGivesNoQuery)
{
    int32 Queries = 0;
    FEnvQueryRequest::SetRunner([&](const UEnvQuery&, const UObject&, const std::map<FName, float>&) {
        ++Queries;
        return std::optional<FVector>(FVector(480, 0, 5));
    });
    // Facing away puts the enemy behind the camera. The runner would give a good spot, so a count
    // of 0 shows that the enemy is rejected before the query is asked.
    Controller->SetControlRotation(FRotator(0, 180, 0));
    Step->SetAimingEnabled(true);
    TickFrames(5);
    EXPECT_EQ(Step->GetShadowstepTargetState(), ETarget::CannotSnapBehind);
    EXPECT_EQ(Queries, 0);
    Step->SetAimingEnabled(false);
}

// The runner always has a spot to offer and the enemy is in view, so the tag is the only thing
// that can stop the snap-behind.
TEST_F(ShadowstepCombatTest, AnEnemyTaggedNoCombatShadowstepNeverGivesASnapBehindTarget)
{
    FEnvQueryRequest::SetRunner([](const UEnvQuery&, const UObject&, const std::map<FName, float>&) { return std::optional<FVector>(FVector(480, 0, 5)); });
    EnemyAbilities->AddLooseGameplayTag(FGameplayTag::RequestGameplayTag(FName("Combat.EnemyTags.NoCombatShadowstep"), false));
    Step->SetAimingEnabled(true);
    TickFrames(5);
    const FShadowstepTargetCandidate Target = Step->GetCurrentTarget();
    EXPECT_EQ(Target.TargetState, ETarget::CannotSnapBehind);
    EXPECT_THAT(Target.Location, VectorNear(FVector(400, 0, 30.02), 1e-6)) << "at the enemy's feet";
    Step->SetAimingEnabled(false);
}

// Follows one camera mode from push to blend-out: it holds the starting view, cuts once to a view
// behind the destination, then leaves by itself when its total duration is over.
TEST_F(ShadowstepCombatTest, TheCameraHoldsCutsBehindThePlayerFacingTheEnemyAndPopsItselfInGameSeconds)
{
    auto* Camera = Cast<UOstraCameraComponent>(Player->AddComponentByClass(UOstraCameraComponent::StaticClass()));
    // The target has to be published before the push, because the mode already holds its pivot and
    // its times when the push returns.
    Step->PublishFixedTarget(true, FVector(500, 0, 30.02), Enemy);
    const FOstraCameraModeHandle Handle = Camera->PushCameraMode(UQuillstoneCombatShadowstepCameraMode::StaticClass());
    auto* Mode = Cast<UQuillstoneCombatShadowstepCameraMode>(Camera->GetTopMode());
    ASSERT_NE(Mode, nullptr);
    EXPECT_EQ(Mode->ModeHandle, Handle);
    EXPECT_NEAR(Mode->CutTime, 0.045f, 1e-6f) << "0.9 x 0.25 x 0.2";
    EXPECT_NEAR(Mode->TotalDuration, 0.17f, 1e-6f) << "(0.6 + 0.25) x 0.2";
    EXPECT_THAT(Mode->PivotLocation, VectorNear(FVector(500, 0, 90.02), 1e-6));
    EXPECT_TRUE(Abilities->HasMatchingGameplayTag(FGameplayTag::RequestGameplayTag(FName("Combat.BlockCameraDetach"), false)));
    // The offset is set after the push and still counts, since it is read when the cut happens.
    Mode->CutLocationOffset = FVector(-200, 0, 50);
    FMinimalViewInfo View;
    const FVector Start = Mode->StartViewLocation;
    Camera->GetCameraView(0.0f, View);
    EXPECT_FALSE(Mode->bCutDone);
    EXPECT_EQ(Mode->GetView().Location, Start) << "held before the cut";
    for (int32 Frame = 0; Frame < 600 && !Mode->bCutDone; ++Frame)
    {
        // The cut follows game time, so the world is ticked along with the camera; asking for
        // views alone would not bring it closer.
        TickFrames(1);
        Camera->GetCameraView(1.0f / 60.0f, View);
    }
    ASSERT_TRUE(Mode->bCutDone);
    // The enemy lies along -X from the destination: the cut looks that way from 200 behind and 50 up.
    EXPECT_THAT(Mode->CutViewLocation, VectorNear(FVector(700, 0, 140.02), 1e-3));
    // Forward is -X, so 200 behind the pivot is 500 + 200 = 700, and 50 up is 90.02 + 50 = 140.02.
    // Looking along -X is a yaw of 180.
    EXPECT_NEAR(Mode->CutViewRotation.Yaw, 180.0, 1e-6);
    for (int32 Frame = 0; Frame < 600 && Mode->GetState() != ECameraModeState::BlendingOut; ++Frame)
    {
        TickFrames(1);
        Camera->GetCameraView(1.0f / 60.0f, View);
    }
    // The duration is compared with world time since the push, not with the sum of the frame times
    // handed to the camera.
    EXPECT_GE(World()->GetTimeSeconds() - Mode->ActivationTime, double(Mode->TotalDuration));
    EXPECT_EQ(Mode->GetState(), ECameraModeState::BlendingOut);
    // The tag that blocks the camera's detaching lasts only as long as the mode, and goes when the
    // blend-out begins.
    EXPECT_FALSE(Abilities->HasMatchingGameplayTag(FGameplayTag::RequestGameplayTag(FName("Combat.BlockCameraDetach"), false)));
}

// Puts the enemy straight above the destination, where no horizontal direction leads to it. The
// forward and right axes are then zero, so of the offset (-200, 100, 50) only the 50 up has an
// effect.
TEST_F(ShadowstepCombatTest, AnEnemyRightAboveTheDestinationGivesACutAlongZeroAxesAndTheLingerIsAtLeastPointSix)
{
    FScopedConsoleVariable Linger("ov.ShadowstepCombat.CameraLingerTime", "0.2");
    // A cut time is a share of the teleport delay, so 3 is cut down to 1, and 1 x 0.25 x 0.2 gives
    // the 0.05 expected below.
    FScopedConsoleVariable Cut("ov.ShadowstepCombat.CutTime", "3");
    Enemy->SetActorLocation(FVector(500, 0, 400));
    auto* Camera = Cast<UOstraCameraComponent>(Player->AddComponentByClass(UOstraCameraComponent::StaticClass()));
    Step->PublishFixedTarget(true, FVector(500, 0, 30.02), Enemy);
    Camera->PushCameraMode(UQuillstoneCombatShadowstepCameraMode::StaticClass());
    auto* Mode = Cast<UQuillstoneCombatShadowstepCameraMode>(Camera->GetTopMode());
    ASSERT_NE(Mode, nullptr);
    EXPECT_NEAR(Mode->TotalDuration, 0.17f, 1e-6f) << "a linger of 0.2 counts as 0.6";
    EXPECT_NEAR(Mode->CutTime, 0.05f, 1e-6f) << "the cut time is clamped to the whole delay";
    Mode->CutLocationOffset = FVector(-200, 100, 50);
    FMinimalViewInfo View;
    for (int32 Frame = 0; Frame < 600 && !Mode->bCutDone; ++Frame)
    {
        TickFrames(1);
        Camera->GetCameraView(1.0f / 60.0f, View);
    }
    EXPECT_THAT(Mode->CutViewLocation, VectorNear(FVector(500, 0, 140.02), 1e-3)) << "only the up offset moves it";
}
