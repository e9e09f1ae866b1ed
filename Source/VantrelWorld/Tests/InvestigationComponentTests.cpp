/*
 * Drives an investigation through its life cycle and checks state, quest facts, blockers, input,
 * markers and recorded events at each stage. Tests call the component's notify and input methods
 * directly, then use Step to let fades and charging run. What happened is read back from one
 * shared event log, which tests clear to narrow a check to the steps after it. Exact log
 * comparisons therefore check order as well as content. Starting without a fade brings the
 * component to Active inside the call, which most tests use as their starting point.
 */
#include "Components/OVAudioComponent.h"
#include "Core/ConsoleManager.h"
#include "FactsDB.h"
#include "Framework/Engine.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputActionValue.h"
#include "Investigation/InvestigationWidgetComponent.h"
#include "Investigation/SmallObjectInvestigationConfig.h"
#include "InvestigationTestTypes.h"
#include "OstraAITags.h"
#include "Photomode/VantrelPhotomodeSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "GlobalAudioComponent.h"
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
class InvestigationComponentTest : public FInvestigationTest
{
protected:
    void SetUp() override
    {
        FInvestigationTest::SetUp();
        // Two points give the tests a case where one is done and the other still open; they become
        // A at index 0 and B at index 1.
        Actor = SpawnInvestigated<AInvestigationTestActor>(PointsAt({FVector(0, 0, 10), FVector(0, 10, 0)}));
        Investigation = Actor->InvestigationComponent;
        // The facts are looked up through the component's own Tags, so they must be the fixture's
        // tags before a test starts an investigation.
        Investigation->Tags = Tags;
        Record(Investigation);
        // Spawning may already have logged marker events; clearing last lets tests compare the
        // whole log.
        InvestigationLog().clear();
    }
    // Entered without fades, then the log cleared.
    void EnterAtOnce(bool bCancellable = true)
    {
        // With no fade to wait for, the start call itself reaches Active, so callers need no Step
        // afterwards.
        Investigation->bFadeOutOnEnter = false;
        Investigation->NotifyInvestigationStarted(bCancellable);
        InvestigationLog().clear();
    }
    UVantrelPhotomodeSubsystem* Photomode() const { return UVantrelPhotomodeSubsystem::Get(World()); }
    AInvestigationTestActor* Actor = nullptr;
    UTestInvestigationComponent* Investigation = nullptr;
};
} // namespace

TEST(InvestigationConfig, HasTheDefaultsOfANewAsset)
{
    const UObjectInvestigationConfig* Config = GetDefault<UObjectInvestigationConfig>();
    const FBOIConfig& Big = Config->BigObjectConfig;
    const FSOIConfig& Small = Config->SmallObjectConfig;
    const FInvestigationPointData Point;
    // The name beside each value is printed on failure, since the loop's own expression would not
    // tell which default differs.
    const std::vector<std::pair<const char*, double>> Cases = {
        {"PointChargeTime", Config->PointChargeTime},
        {"Big.CameraFOV", Big.CameraFOV},
        {"Big.MovementSpeed", Big.MovementSpeed},
        {"Big.DefaultZoomBlend.BlendTime", Big.DefaultZoomBlend.BlendTime},
        {"Big.TargetingPointDistance", Big.TargetingPointDistance},
        {"Big.ActivePointDistance", Big.ActivePointDistance},
        {"Small.CameraFOV", Small.CameraFOV},
        {"Small.RotationSpeed", Small.RotationSpeed},
        {"Small.ActivePointRadialDistanceDegrees", Small.ActivePointRadialDistanceDegrees},
        {"Small.MaxVisiblePointRadialDistanceDegrees", Small.MaxVisiblePointRadialDistanceDegrees},
        {"Point.Transform.Z", Point.Transform.GetLocation().Z},
        {"Point.ZoomBlendArgs.BlendTime", Point.ZoomBlendArgs.BlendTime},
    };
    // Matched to Cases by index, so a new entry must go at the same place in both lists; for
    // example index 3 compares Big.DefaultZoomBlend.BlendTime with 0.3.
    const std::vector<double> Expected = {0.5, 90.0, 60.0, 0.3, 30.0, 15.0, 90.0, 60.0, 10.0, 80.0, 10.0, 0.3};
    for (size_t I = 0; I < Cases.size(); ++I)
    {
        // A tolerance is needed because 0.3 stored as a float and widened to double is off by
        // about 1e-8.
        EXPECT_NEAR(Cases[I].second, Expected[I], 1e-6) << Cases[I].first;
    }
    EXPECT_EQ(Big.DefaultZoomBlend.BlendOption, EAlphaBlendOption::Linear);
    EXPECT_TRUE(Big.ZoomAmounts.empty() && Big.ZoomFOVOffsets.empty() && Small.ObjectDistanceFromCamera.empty());
    EXPECT_EQ(Point.Zoom, EBOIZoomType::Close);
    EXPECT_EQ(Point.ZoomKind, EBOIZoomKind::Translation);
    EXPECT_EQ(Point.ZoomBlendArgs.BlendOption, EAlphaBlendOption::Linear);
    EXPECT_TRUE(Point.Transform.GetRotation().IsIdentity() && Point.Transform.GetScale3D() == FVector(1.0));
    // One check covers three flags: any one of them being set makes the expression true and fails
    // it.
    EXPECT_FALSE(Point.bOverrideZoomDuration || Point.bCharged || Point.bHasBeenInvestigated);
    EXPECT_NE(USmallObjectInvestigationConfig::StaticClass(), nullptr);
}

TEST_F(InvestigationComponentTest, IgnoresRequestsInTheWrongState)
{
    // This start is not cancellable and the next one is, so a second start that took effect would
    // show in IsCancellable.
    Investigation->NotifyInvestigationStarted(false);
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Entering);
    Investigation->NotifyInvestigationStarted(true);
    // Lets the entering fade run out, which moves the component from Entering to Active.
    Step(1.0f);
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Active);
    EXPECT_FALSE(Investigation->IsCancellable()) << "the second start while entering changed nothing";
    Investigation->NotifyInvestigationStarted(true);
    EXPECT_FALSE(Investigation->IsCancellable()) << "nor one while running";

    Investigation->NotifyInvestigationCancelled();
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Active) << "not cancellable";
    // Lifts the refusal seen just above: it makes the running investigation cancellable and sets
    // the all-finished fact.
    Investigation->AllowLeaving();
    EXPECT_EQ(Fact(Tags.AllInteractionsFinishedFact), 1);
    Investigation->NotifyInvestigationCancelled();
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Leaving);
    // A repeat while Leaving must not queue a second ending; the count at the end of the test
    // proves it.
    Investigation->NotifyInvestigationCancelled();
    Step(1.0f);
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Idle);
    // Counts exact matches, so the separate "cancelled native" line does not add to the total.
    EXPECT_EQ(std::count(InvestigationLog().begin(), InvestigationLog().end(), "cancelled"), 1);
}

TEST_F(InvestigationComponentTest, CompletingSkipsLeavingAndEndsWithCompleted)
{
    Investigation->NotifyInvestigationStarted(false);
    // Completion is ignored during Entering, so the Step below still ends in Active and not in
    // Idle.
    Investigation->CompleteInvestigation();
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Entering) << "nothing runs yet";
    Step(1.0f);
    InvestigationLog().clear();
    // Unlike a cancel, which switches to Leaving at once, completion keeps the state Active until
    // its fade out has ended.
    Investigation->CompleteInvestigation();
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Active) << "no Leaving while it fades";
    Step(1.0f);
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Idle);
    // The fade back in is requested before the completed events go out, and native listeners hear
    // of it before the reflected ones.
    EXPECT_THAT(InvestigationLog(), ElementsAre("fade 1 1", "fade 0 1", "completed native", "completed"));
}

TEST_F(InvestigationComponentTest, FadesOutThenContinuesAndFadesBackIn)
{
    // The two times differ so that the log shows which one each fade used, and both print exactly
    // with %g.
    Investigation->EnterFadeOutTime = 0.5f;
    Investigation->EnterFadeInTime = 0.25f;
    Investigation->NotifyInvestigationStarted(true);
    EXPECT_THAT(InvestigationLog(), ElementsAre("fade 1 0.5"));
    // The overlay double covers the screen at once, yet the component still waits for the full
    // duration: 0.4 s is short of 0.5 s, and the next 0.1 s reaches it.
    Step(0.4f);
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Entering);
    Step(0.1f);
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Active);
    EXPECT_THAT(InvestigationLog(), ElementsAre("fade 1 0.5", "fade 0 0.25", "started native", "started"));
}

TEST_F(InvestigationComponentTest, ContinuesAtOnceWhenTheScreenIsCoveredOrThereIsNoFrontEnd)
{
    // A fully covered screen leaves nothing to fade out, so the start skips the wait and its first
    // log line is the fade in.
    Fade->SetManualFade(1.0f, FLinearColor(0.0f, 0.0f, 0.0f));
    Investigation->NotifyInvestigationStarted(true);
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Active) << "already covered";
    EXPECT_EQ(InvestigationLog().front(), "fade 0 1");

    // With no overlay to ask, the cancel ends inside the call: no Step is needed and no fade line
    // appears in the log.
    RemoveFrontend();
    InvestigationLog().clear();
    Investigation->NotifyInvestigationCancelled();
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Idle) << "no front end";
    EXPECT_THAT(InvestigationLog(), ElementsAre("cancelled native", "cancelled"));
}

TEST_F(InvestigationComponentTest, LeavesTheScreenCoveredWithoutAnExitFadeIn)
{
    EnterAtOnce();
    // Drops just the second half of the exit: the fade out still runs and is waited for, but
    // nothing clears the overlay afterwards.
    Investigation->bFadeInOnExit = false;
    Investigation->NotifyInvestigationCancelled();
    Step(1.0f);
    EXPECT_THAT(InvestigationLog(), ElementsAre("fade 1 1", "cancelled native", "cancelled"));
    EXPECT_TRUE(Fade->IsFaded());
}

TEST_F(InvestigationComponentTest, EnteringRunsItsStepsInOrder)
{
    auto* Enter = NewObject<UAkAudioEvent>(World(), UAkAudioEvent::StaticClass(), FName("Play_InvestigationEnter"));
    auto* Exit = NewObject<UAkAudioEvent>(World(), UAkAudioEvent::StaticClass(), FName("Play_InvestigationExit"));
    auto* External = GEngine->GetEngineSubsystem<UOstraAudioExternalSourceEngineSubsystem>();
    // The events are set on an engine subsystem, which outlives this test's world, so they have to
    // be taken off again at the end.
    External->InvestigationEnterEvent = Enter;
    External->InvestigationExitEvent = Exit;
    const UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(World());
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
    std::vector<FString> Reported;
    // The suffix makes a payload visible in the comparison: the expected entry has none, so an
    // event reported with a valid payload would fail.
    AI()->OnEventReported.AddLambda([&Reported](const FOstraAIEvent& Event) { Reported.push_back(Event.EventTag.ToString() + (Event.Payload.IsValid() ? " payload" : "")); });
    // Seen from the started event: every earlier step done, the photo-mode blocker not yet there.
    bool bCheckedAtStart = false;
    // The checks run inside the broadcast because later steps change the picture. The flag is
    // tested afterwards, since a handler that was not called would otherwise fail nothing.
    Investigation->OnInvestigationStartedNative.AddLambda([&] {
        bCheckedAtStart = true;
        EXPECT_THAT(FAkAudioDevice::Get()->GetEventsPostedOn(Global), ElementsAre(Enter));
        EXPECT_TRUE(AI()->IsCombatAgainstPlayerBlocked());
        EXPECT_THAT(Reported, ElementsAre("OstraAI.QuestInteraction.Started"));
        EXPECT_EQ(Fact(Tags.InvestigationStartedFact), 1);
        EXPECT_EQ(Fact(Tags.InvestigationExitFact), 0);
        EXPECT_TRUE(Photomode()->GetPhotomodeBlockers().empty());
    });
    // Starts from a non-zero value so that the reset to 0 on entering can be seen.
    Quests()->Facts->FactSetInt(Tags.InvestigationExitFact, 5);
    EnterAtOnce();
    EXPECT_TRUE(bCheckedAtStart);
    // The blocker was absent during the started event and is present now, which places its adding
    // after that broadcast.
    EXPECT_THAT(Photomode()->GetPhotomodeBlockers(), ElementsAre(FName("InvestigationComponent")));

    // Set by hand so that the exit has something to clear; the check below expects 0.
    Quests()->Facts->FactSetInt(Tags.AllInteractionsFinishedFact, 1);
    // Without an exit fade the cancel finishes within the call, so all the results can be read
    // straight after it.
    Investigation->bFadeOutOnExit = false;
    Investigation->NotifyInvestigationCancelled();
    // Posted events add up on the global component, so the enter event from the start is still
    // listed before the exit one.
    EXPECT_THAT(FAkAudioDevice::Get()->GetEventsPostedOn(Global), ElementsAre(Enter, Exit));
    EXPECT_FALSE(AI()->IsCombatAgainstPlayerBlocked());
    EXPECT_TRUE(Photomode()->GetPhotomodeBlockers().empty());
    EXPECT_EQ(Fact(Tags.AllInteractionsFinishedFact), 0);
    EXPECT_EQ(Fact(Tags.InvestigationExitFact), 1);
    EXPECT_EQ(Fact(Tags.InvestigationStartedFact), 0);
    EXPECT_EQ(Investigation->GetActiveState(), EInvestigationActiveState::Idle);
    // Undoes the changes to objects shared across tests, the audio subsystem's events and the
    // console setting, so later tests do not start with them.
    External->InvestigationEnterEvent = External->InvestigationExitEvent = nullptr;
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
}

TEST_F(InvestigationComponentTest, EndingPlayDropsTheCombatBlocker)
{
    EnterAtOnce();
    // Destroys the actor while the investigation is Active; no cancel or completion runs first, so
    // ending play itself has to release the blocker.
    Actor->Destroy();
    EXPECT_FALSE(AI()->IsCombatAgainstPlayerBlocked());
}

TEST_F(InvestigationComponentTest, ChargesAPointByHeldTimeAndInspectsItOnEveryFullCharge)
{
    EnterAtOnce();
    // Keeps a pointer into InvestigationPoints, so the array must not grow or be replaced while
    // the point is current.
    Investigation->MakeCurrent(0);
    Investigation->HandleInteractInput(FInputActionValue(true));
    ASSERT_EQ(Investigation->GetInvestigationState(), EInvestigationState::PointCharging);
    const FInvestigationPointData& Point = Investigation->InvestigationPoints[0];
    // Two steps of 0.2 s at a charge time of 0.5 s give 0.4 / 0.5 = 0.8, still below a full
    // charge.
    Step(0.2f, 2);
    EXPECT_NEAR(Point.PointChargeAmount, 0.8f, 1e-5) << "delta / PointChargeTime";
    EXPECT_TRUE(InvestigationLog().empty());
    // Adds 0.3 / 0.5 = 0.6 to reach 1.4; the amount keeps the overshoot while passing 1 triggers
    // the inspection.
    Step(0.3f);
    EXPECT_NEAR(Point.PointChargeAmount, 1.4f, 1e-5) << "not clamped";
    EXPECT_TRUE(Point.bCharged && Point.bHasBeenInvestigated);
    EXPECT_THAT(InvestigationLog(), ElementsAre("spot A", "0 OnSpotInspected"));
    EXPECT_EQ(Investigation->GetInvestigationState(), EInvestigationState::Inspecting);
    // Entering set this fact to 1, so the 0 shows that inspecting a point clears it.
    EXPECT_EQ(Fact(Tags.InvestigationStartedFact), 0);
    EXPECT_EQ(Fact(Tags.AllInteractionsFinishedFact), 0) << "point B is still to do";

    // The second point, then the first again.
    for (int32 Index : {1, 0})
    {
        Investigation->MakeCurrent(Index);
        // The amount and flag stay as the last charge left them, so they are put back by hand to
        // let the point charge from zero again.
        Investigation->InvestigationPoints[Index].PointChargeAmount = 0.0f;
        Investigation->InvestigationPoints[Index].bCharged = false;
        // Zeroed in each round so that the inspection has to set it again, also on the repeat
        // visit to a point already investigated.
        Quests()->Facts->FactSetInt(Tags.AllInteractionsFinishedFact, 0);
        Investigation->HandleInteractInput(FInputActionValue(true));
        // Five steps of 0.1 s add 0.2 each, which makes exactly one full charge.
        Step(0.1f, 5);
        EXPECT_EQ(Fact(Tags.AllInteractionsFinishedFact), 1) << Index;
    }
    // The log was not cleared since the first charge, so it holds all three inspections: A, B,
    // then A once more.
    EXPECT_THAT(InvestigationLog(), ElementsAre("spot A", "0 OnSpotInspected", "spot B", "1 OnSpotInspected", "spot A", "0 OnSpotInspected"));
}

TEST_F(InvestigationComponentTest, ChargesInTheFirstTickAtOrAfterHalfASecond)
{
    EnterAtOnce();
    Investigation->MakeCurrent(0);
    Investigation->HandleInteractInput(FInputActionValue(true));
    // At 60 frames a second each step adds 1/30 of a charge: frame 29 stands near 0.967 and frame
    // 30 completes it, even with rounding in the sum.
    for (int32 Frame = 1; Frame <= 30; ++Frame)
    {
        Step(1.0f / 60.0f);
        const bool bCharged = Investigation->InvestigationPoints[0].bCharged;
        // Checks both sides in one line: charging early fails on that frame, and not being charged
        // by frame 30 fails there.
        EXPECT_EQ(bCharged, Frame >= 30) << Frame;
        if (bCharged)
        {
            break;
        }
    }
}

TEST_F(InvestigationComponentTest, IgnoresTheInteractInputWithoutACurrentPoint)
{
    EnterAtOnce();
    // No MakeCurrent came before, so the press has no point to charge and must not reach the
    // handler that switches to PointCharging.
    Investigation->HandleInteractInput(FInputActionValue(true));
    EXPECT_EQ(Investigation->GetInvestigationState(), EInvestigationState::Inspecting);
}

TEST_F(InvestigationComponentTest, ItsInputSitsOnTopOnceAndLeavesWithTheInvestigation)
{
    // The second round finds a teardown that left something behind, such as a second entry in the
    // input stack.
    for (int32 Round = 0; Round < 2; ++Round)
    {
        EnterAtOnce();
        Investigation->SetupInvestigationInput();
        UEnhancedInputComponent* Input = Investigation->InputComponent;
        ASSERT_NE(Input, nullptr);
        EXPECT_TRUE(Input->bBlockInput);
        EXPECT_EQ(Input->Priority, 100);
        const std::vector<UInputComponent*> Pushed = PC()->GetPushedInputComponents();
        EXPECT_EQ(std::count(Pushed.begin(), Pushed.end(), Input), 1) << Round;
        // Starts at a value the mapping is not expected to have, so the check below also shows
        // that HasMappingContext wrote to it.
        int32 Priority = -1;
        auto* Subsystem = PC()->GetLocalPlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
        EXPECT_TRUE(Subsystem->HasMappingContext(Mapping, &Priority));
        EXPECT_EQ(Priority, 1);
        std::vector<const UInputAction*> Bound;
        for (const auto& Binding : Input->GetActionEventBindings())
        {
            Bound.push_back(Binding.Action);
        }
        // Asks that these three are bound, in whatever order; further bindings are allowed.
        EXPECT_THAT(Bound, testing::IsSupersetOf({Interact, CameraMove, Navigate}));

        Investigation->TeardownInvestigationInput();
        EXPECT_TRUE(Input->GetActionEventBindings().empty());
        EXPECT_FALSE(PC()->IsInputComponentInStack(Input));
        EXPECT_FALSE(Subsystem->HasMappingContext(Mapping));
        // The cancel must reach Idle before the loop goes round, because a start in another state
        // is ignored.
        Investigation->bFadeOutOnExit = false;
        Investigation->NotifyInvestigationCancelled();
    }
}

TEST_F(InvestigationComponentTest, MarksEachPointWithAWidgetAtItsTransform)
{
    // Stops here on a wrong count, since the loop below would index past the end of a shorter
    // array.
    ASSERT_EQ(Investigation->InvestigationPoints.size(), 2u);
    for (int32 Index = 0; Index < 2; ++Index)
    {
        const FInvestigationPointData& Point = Investigation->InvestigationPoints[Index];
        UInvestigationWidgetComponent* Marker = Point.SpawnedWidgetComponent;
        ASSERT_NE(Marker, nullptr);
        // A search limited to position 0 is a prefix test, so names that carry a suffix pass too.
        EXPECT_EQ(Marker->GetName().rfind("PointWidget", 0), 0u) << Marker->GetName();
        EXPECT_EQ(Marker->GetAttachParent(), Actor->GetRootComponent());
        // Adding the locations is enough because the actor is spawned unrotated and unscaled:
        // (500, 0, 0) plus (0, 0, 10) gives (500, 0, 10) for the first point.
        EXPECT_TRUE(Marker->GetComponentLocation().Equals(Actor->GetActorLocation() + Point.Transform.GetLocation()));
        EXPECT_EQ(Marker->PointIndex, Index);
        EXPECT_EQ(Marker->Space, EWidgetSpace::Screen);
        EXPECT_EQ(Marker->TickMode, EWidgetTickMode::Automatic);
        ASSERT_NE(Marker->SpawnedInvestigationWidget, nullptr);
        EXPECT_EQ(Marker->SpawnedInvestigationWidget->PointDataIndex, Index);
        EXPECT_EQ(Marker->SpawnedInvestigationWidget->GetPointData().PointName, Point.PointName);
        EXPECT_FALSE(Marker->IsWidgetVisible()) << "hidden while no investigation runs";
    }
    EnterAtOnce();
    Investigation->ShowInvestigationWindow();
    UInvestigationWidgetComponent* Marker = Investigation->InvestigationPoints[0].SpawnedWidgetComponent;
    EXPECT_EQ(Marker->TickMode, EWidgetTickMode::Enabled) << "ticking while the window is open";
    EXPECT_TRUE(Marker->IsWidgetVisible());
    Investigation->HideInvestigationWindow();
    EXPECT_EQ(Marker->TickMode, EWidgetTickMode::Automatic);
}

TEST_F(InvestigationComponentTest, AMarkerWithAnotherWidgetHasNoPointWidget)
{
    // The class has to be swapped before the spawn, as the marker makes its widget then; the
    // shared configuration gets its usual class back right after.
    Config->InvestigationPointWidgetClass = UUserWidget::StaticClass();
    auto* Other = SpawnInvestigated<AInvestigationTestActor>(PointsAt({FVector(0, 0, 10)}));
    Config->InvestigationPointWidgetClass = UTestPointWidget::StaticClass();
    UInvestigationWidgetComponent* Marker = Other->InvestigationComponent->InvestigationPoints[0].SpawnedWidgetComponent;
    ASSERT_NE(Marker, nullptr);
    // The marker still holds a widget, but a plain UUserWidget is not a point widget, so the typed
    // pointer stays null and no setup is logged.
    EXPECT_NE(Marker->GetUserWidgetObject(), nullptr);
    EXPECT_EQ(Marker->SpawnedInvestigationWidget, nullptr);
    EXPECT_TRUE(InvestigationLog().empty()) << "never set up";
}

TEST_F(InvestigationComponentTest, TellsTheWindowAndListenersWhenLeavingBecomesPossible)
{
    int32 Told = 0;
    Investigation->OnCancellableChanged.AddLambda([&Told] { ++Told; });
    // Starts as not cancellable so that AllowLeaving has a real change to report.
    EnterAtOnce(false);
    Investigation->AllowLeaving();
    // Nothing changed since AllowLeaving, so both calls together must reach the listeners once.
    Investigation->OnCancellableStateChanged();
    EXPECT_EQ(Told, 1);
    EXPECT_TRUE(Investigation->IsCancellable());
}
