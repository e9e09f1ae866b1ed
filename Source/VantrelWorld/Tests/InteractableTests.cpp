/*
 * Tests what a single interactable does when it is pressed, held, animated, put into a state,
 * targeted or driven by quests. The fixture sends the component's scripted events, its hold
 * callbacks and the montage player's calls into one shared log, so a test can check their order
 * across these sources. What the quest system is told lands in a separate log kept by its double.
 * Most tests start or end an interaction, step the world past a hold or a delay, and compare one
 * or both logs.
 */
#include "Animation/AnimMontage.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Focusable/InteractableComponent.h"
#include "UISystem/Widgets/HoldButtonWidget.h"
#include "FocusTestTypes.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "VantrelPlayerTags.h"
#include "VantrelStringTableSettings.h"
#include "VantrelWorldSettings.h"

#include <gmock/gmock.h>

namespace
{
// Plays nothing: records what it was handed and finishes when the test says so.
class FRecordingMontagePlayer : public FMontagePlayer
{
public:
    // The log is held by reference and belongs to the fixture, so it has to outlive this player.
    explicit FRecordingMontagePlayer(std::vector<FString>& InLog) : Log(InLog) {}
    // Tags and Target are inherited and have to be filled in before Play; they are copied here so
    // that a test can look at them afterwards. Without a pawn the result is false and nothing
    // counts as playing, although the call is still logged and the callback kept.
    bool Play(APawn* Pawn, USkeletalMeshComponent*, UAnimMontage* Montage, TDelegate<void()> OnCompleted) override
    {
        Log.push_back("montage " + (Montage ? Montage->GetName() : FString("none")));
        PlayedTags = Tags;
        PlayedTarget = Target.Get();
        Completion = std::move(OnCompleted);
        bPlayingNow = Pawn != nullptr;
        return bPlayingNow;
    }
    // Stopping does not run the completion callback; only Finish does.
    void Stop() override { bPlayingNow = false; }
    bool IsPlaying() const override { return bPlayingNow; }
    void Finish()
    {
        // The flag is cleared before the callback runs, so code called from it already sees the
        // montage as over.
        bPlayingNow = false;
        Completion.ExecuteIfBound();
    }
    std::vector<FString>& Log;
    FGameplayTagContainer PlayedTags;
    AActor* PlayedTarget = nullptr;
    TDelegate<void()> Completion;
    bool bPlayingNow = false;
};

// Replaces the montage player with the recording one, so a test decides when a montage ends. Log
// has to be set before a player is made, because the factory dereferences it.
class UInteractionTestInteractable : public UInteractableComponent
{
    QS_CLASS(UInteractionTestInteractable, UInteractableComponent)
public:
    std::unique_ptr<FMontagePlayer> MakeMontagePlayer() const override
    {
        auto Player = std::make_unique<FRecordingMontagePlayer>(*Log);
        // The factory is const, hence the cast to remember the player. Recording does not own it:
        // the pointer is good only for as long as the holder of the returned unique_ptr keeps the
        // player.
        const_cast<UInteractionTestInteractable*>(this)->Recording = Player.get();
        return Player;
    }
    std::vector<FString>* Log = nullptr;
    FRecordingMontagePlayer* Recording = nullptr;
};

// Names the events it is bound to by function name, into the shared log.
class UInteractionListener : public UObject
{
    QS_CLASS(UInteractionListener, UObject)
public:
    void Started() { Log->push_back("started"); }
    void Triggered() { Log->push_back("triggered"); }
    void Ended() { Log->push_back("ended"); }
    std::vector<FString>* Log = nullptr;
};

class InteractableTest : public FFocusWorldTest
{
protected:
    void BeforeEngineStart() override
    {
        FServiceDoubles::Install({UTestSaveSystem::StaticClass(), UTestQuestMiddleman::StaticClass()},
                                 {USaveSystemInterface::StaticClass(), UQuestMiddlemanSystemInterface::StaticClass()});
        // The table is loaded first and the settings are then pointed at it by its full object
        // path. The press test expects the default prompt's key to read "Interact".
        FContentLoader::LoadObject<UStringTable>(FSoftObjectPath("/Game/Text/ST_Interaction"));
        ChangeDefaults<UVantrelStringTableSettings>()->InteractionStringTable = TSoftObjectPtr<UStringTable>(FSoftObjectPath("/Game/Text/ST_Interaction.ST_Interaction"));
    }
    void SetUp() override
    {
        FFocusWorldTest::SetUp();
        Lever = SpawnOwner(FVector(300, 0, 0));
        Interactable = Cast<UInteractionTestInteractable>(AddDetector(*Lever, UInteractionTestInteractable::StaticClass(), 1.0f));
        // Set before play begins, so the log is in place whenever the component asks for its
        // montage player.
        Interactable->Log = &Log;
        Interactable->BeginPlay();
        auto* Listener = NewObject<UInteractionListener>(World());
        Listener->Log = &Log;
        Interactable->OnInteractionStarted.Add(TScriptDelegate<void()>::Create(Listener, "Started", &UInteractionListener::Started));
        Interactable->OnInteractionTriggered.Add(TScriptDelegate<void()>::Create(Listener, "Triggered", &UInteractionListener::Triggered));
        Interactable->OnInteractionEnded.Add(TScriptDelegate<void()>::Create(Listener, "Ended", &UInteractionListener::Ended));
        // The hold callbacks write into the same log as the scripted events, which lets a test
        // check that "hold ended" comes before "ended" on an early release.
        Interactable->SetHoldCallbacks(IButtonHoldInterface::FHoldCallback::CreateLambda([this] { Log.push_back("hold began"); }),
                                       IButtonHoldInterface::FHoldCallback::CreateLambda([this] { Log.push_back("hold ended"); }));
        // BeginPlay registers the owner with the quests, which leaves a "register" entry. Clearing
        // it here means a test sees only what it caused itself.
        Middleman()->InteractionLog.clear();
    }
    UTestQuestMiddleman* Middleman() const { return GameInstance()->GetSubsystem<UTestQuestMiddleman>(); }
    // The component's log, then what the quests were told.
    std::vector<FString> Told() const { return Middleman()->InteractionLog; }

    AActor* Lever = nullptr;
    UInteractionTestInteractable* Interactable = nullptr;
    std::vector<FString> Log;
};
} // namespace

QS_IMPLEMENT_CLASS(UInteractionTestInteractable, "VantrelWorldTests")
QS_IMPLEMENT_CLASS(UInteractionListener, "VantrelWorldTests")

TEST_F(InteractableTest, APressTriggersAtOnceAndReportsTriggeredBeforeStarted)
{
    const FString Name = Lever->GetName();
    Interactable->StartInteraction();
    EXPECT_THAT(Log, testing::ElementsAre("started", "triggered"));
    // The quests hear of the trigger before the start, the reverse of what the listeners see in
    // Log. With a hold the quests get "Started" first, because the trigger then comes later.
    EXPECT_THAT(Told(), testing::ElementsAre("Triggered " + Name, "Started " + Name));
    Interactable->EndInteraction();
    EXPECT_THAT(Log, testing::ElementsAre("started", "triggered", "ended")) << "after the trigger a release only ends";
    EXPECT_THAT(Told(), testing::ElementsAre("Triggered " + Name, "Started " + Name, "Ended " + Name));
    EXPECT_EQ(Interactable->GetPrompt().GetKey(), "DefaultInteractionPrompt");
    EXPECT_EQ(Interactable->GetPrompt().ToString(), "Interact");
}

TEST_F(InteractableTest, ATimeCostMakesAHoldThatAnEarlyReleaseCancelsAndAFullHoldTriggers)
{
    const FString Name = Lever->GetName();
    // A cost of 2 segments is enough to turn a press into a hold whose length comes from the world
    // settings. Setting the cost back to 0 at the end makes it a press again.
    Interactable->SetDisplayedTimeSegmentCost(2, true);
    EXPECT_TRUE(Interactable->IsHoldRequired());
    EXPECT_EQ(Interactable->HoldDuration, GetDefault<UVantrelWorldSettings>()->InteractionHoldDuration);
    Interactable->StartInteraction();
    Step(0.25f);
    // Half the progress after 0.25 seconds means that a full hold takes 0.5 seconds.
    EXPECT_NEAR(Interactable->GetHoldProgress(), 0.5f, 0.01f);
    Interactable->EndInteraction();
    // Waits a whole hold length after the release, so a timer left running would show up as a late
    // "triggered".
    Step(0.5f);
    EXPECT_THAT(Log, testing::ElementsAre("started", "hold began", "hold ended", "ended"));
    EXPECT_THAT(Told(), testing::ElementsAre("Started " + Name, "Ended " + Name)) << "never triggered";
    EXPECT_EQ(Interactable->GetHoldProgress(), 0.0f);

    Log.clear();
    Middleman()->InteractionLog.clear();
    Interactable->StartInteraction();
    // Two steps of 0.3 make 0.6 seconds, past the 0.5 of the hold. The trigger is logged before
    // the hold ends, and "ended" is absent because the button has not been released.
    Step(0.3f, 2);
    EXPECT_THAT(Log, testing::ElementsAre("started", "hold began", "triggered", "hold ended"));
    EXPECT_THAT(Told(), testing::ElementsAre("Started " + Name, "Triggered " + Name));

    Interactable->SetDisplayedTimeSegmentCost(0, false);
    EXPECT_FALSE(Interactable->IsHoldRequired());
}

TEST_F(InteractableTest, AHoldButtonTicksWhileTheInteractionIsHeld)
{
    auto* Button = NewObject<UHoldButtonWidget>(World());
    Button->SetButtonHoldInterfaceProvider(Interactable);
    Interactable->SetDisplayedTimeSegmentCost(2, true);
    Interactable->StartInteraction();
    // No time passes between the start and this check, so the button has to learn of the hold
    // within the StartInteraction call, and likewise of its end within EndInteraction.
    EXPECT_TRUE(Button->IsTickingHold());
    Interactable->EndInteraction();
    EXPECT_FALSE(Button->IsTickingHold()) << "an early release ends the hold";
    Interactable->StartInteraction();
    Step(0.3f, 2);
    EXPECT_FALSE(Button->IsTickingHold()) << "a completed hold ends too";
}

TEST_F(InteractableTest, AMontageThatStartsTheInteractionTriggersAtItsEndAndADelayWaits)
{
    // The recording player reports that it is playing only when it is handed a pawn, so the test
    // makes sure that the player has one.
    APawn* Player = World()->GetFirstPlayerController()->GetPawn();
    ASSERT_NE(Player, nullptr);
    Interactable->InteractionMontage = NewObject<UAnimMontage>(World(), nullptr, "AM_PullLever");
    Interactable->bStartInteractionWhenMontageEnds = true;
    Interactable->StartInteraction();
    // Recording is filled in only when the component asks for a montage player, so a null here
    // would mean that it never did.
    ASSERT_NE(Interactable->Recording, nullptr);
    EXPECT_TRUE(Interactable->IsMontagePlaying());
    EXPECT_TRUE(Interactable->Recording->PlayedTags.HasTagExact(TAG_Player_Input_BlockInteractions.GetTag()));
    EXPECT_EQ(Interactable->Recording->PlayedTarget, Lever);
    EXPECT_THAT(Log, testing::ElementsAre("started", "montage AM_PullLever"));
    // The trigger has to come from the completion callback: it is missing from the log before this
    // call and is the only new entry after it.
    Interactable->Recording->Finish();
    EXPECT_THAT(Log, testing::ElementsAre("started", "montage AM_PullLever", "triggered"));

    // Without waiting for the montage, the delay runs from its start.
    Log.clear();
    Interactable->bStartInteractionWhenMontageEnds = false;
    // Finish is not called in this half, so the trigger can only come from the delay. After 0.3
    // seconds it is still waiting; after 0.6 the 0.5 has passed.
    Interactable->InteractionStartDelay = 0.5f;
    Interactable->StartInteraction();
    Step(0.3f);
    EXPECT_THAT(Log, testing::ElementsAre("started", "montage AM_PullLever"));
    Step(0.3f);
    EXPECT_THAT(Log, testing::ElementsAre("started", "montage AM_PullLever", "triggered"));
}

TEST_F(InteractableTest, StateHighlightAndTargeting)
{
    // A state set before registration is applied with force at begin play; a quest type loads disabled.
    auto* Deferred = NewObject<UInteractableComponent>(Lever);
    Deferred->InteractableType = EInteractableType::Quest;
    Deferred->PostLoad();
    EXPECT_EQ(Deferred->InteractableState, EInteractableState::Disabled);
    // The component is not registered yet, so the requested state is only remembered and the
    // current one still reads Disabled until BeginPlay.
    Deferred->SetState(EInteractableState::NeedsFocus, false);
    EXPECT_EQ(Deferred->InteractableState, EInteractableState::Disabled);
    Lever->AddOwnedComponent(Deferred);
    Deferred->RegisterComponent();
    Deferred->BeginPlay();
    EXPECT_EQ(Deferred->InteractableState, EInteractableState::NeedsFocus);
    EXPECT_EQ(Deferred->HighlightType, EFocusHighlightType::Important) << "a quest interactable its quest has not used";

    // NeedsFocus becomes Interactable in focus and stays so.
    Deferred->EnterFocus();
    Deferred->LeaveFocus();
    EXPECT_EQ(Deferred->InteractableState, EInteractableState::Interactable);
    // Prompt, highlight and use are separate answers: Visible shows a prompt without a highlight
    // and cannot be used, while NeedsFocus is highlighted but has no prompt yet. Only Interactable
    // has all three.
    struct FCase
    {
        EInteractableState State;
        EFocusHighlightType Highlight;
        bool bPrompt;
        bool bEnabled;
    } Cases[] = {{EInteractableState::None, EFocusHighlightType::Disabled, false, false},
                 {EInteractableState::Disabled, EFocusHighlightType::Disabled, false, false},
                 {EInteractableState::Visible, EFocusHighlightType::Disabled, true, false},
                 {EInteractableState::NeedsFocus, EFocusHighlightType::Regular, false, false},
                 {EInteractableState::Interactable, EFocusHighlightType::Regular, true, true}};
    // The rows run on one component, each starting from the state the row before left. The last
    // row leaves it Interactable, which the check of the default state below depends on.
    for (const FCase& Case : Cases)
    {
        Interactable->SetState(Case.State, false);
        EXPECT_EQ(Interactable->HighlightType, Case.Highlight) << int32(Case.State);
        EXPECT_EQ(Interactable->ShouldShowPrompt(), Case.bPrompt) << int32(Case.State);
        EXPECT_EQ(Interactable->IsInteractionEnabled(), Case.bEnabled) << int32(Case.State);
    }
    // The owner's hook answers the state; the risk has no default other than none.
    Interactable->StateOverride = TDelegate<bool(EInteractableState&)>::CreateLambda([](EInteractableState& Out) {
        // The hook writes its answer into the parameter and returns true to have it used. The
        // default state does not go through the hook and keeps reporting the component's own.
        Out = EInteractableState::Visible;
        return true;
    });
    Interactable->RiskTypeOverride = TDelegate<EInteractionRiskType()>::CreateLambda([] { return EInteractionRiskType::Dangerous; });
    EXPECT_EQ(Interactable->GetInteractionState(), EInteractableState::Visible);
    EXPECT_EQ(Interactable->GetDefaultInteractionState(), EInteractableState::Interactable);
    EXPECT_EQ(Interactable->GetInteractionRiskType(), EInteractionRiskType::Dangerous);
    EXPECT_EQ(Interactable->GetDefaultRiskType(), EInteractionRiskType::None);

    int32 Changes = 0;
    int32 NativeChanges = 0;
    Interactable->OnTargetedChangedNative.AddLambda([&NativeChanges] { ++NativeChanges; });
    auto* Listener = NewObject<UFocusEventRecorder>(World());
    Interactable->OnTargetedChanged.Add(TScriptDelegate<void(bool)>::Create(Listener, "OnTargeted", &UFocusEventRecorder::OnTargeted));
    Interactable->SetTargeted(true);
    // Repeats the same value on purpose. The scripted event fires again, giving two records, while
    // the native one fires only on a real change and stays at one.
    Interactable->SetTargeted(true);
    Changes = int32(Listener->Events.size());
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(NativeChanges, 1);
    EXPECT_TRUE(Interactable->IsTargeted());
}

TEST_F(InteractableTest, QuestConditionsEnableConsumeAndReleaseCountingTheirHolds)
{
    // A quest type: disabled until enabled, disabled again at the last release.
    Interactable->InteractableType = EInteractableType::Quest;
    Interactable->SetState(EInteractableState::Disabled, false);
    // The checks below show what the three flags do: the first asks for focus before use, the
    // second resets the count of uses, the third asks for the important highlight.
    Interactable->EnableFromQuest(true, false, true);
    EXPECT_EQ(Interactable->InteractableState, EInteractableState::NeedsFocus);
    Interactable->EnableFromQuest(true, false, true);
    EXPECT_EQ(Interactable->InternalQuestNodeCounter, 2);
    // Holds are counted: two enables make 2, this release leaves 1 and changes nothing, and the
    // next one reaches 0 and disables the interactable.
    Interactable->ReleaseFromQuest();
    EXPECT_EQ(Interactable->InteractableState, EInteractableState::NeedsFocus) << "another condition still holds it";
    Interactable->ReleaseFromQuest();
    EXPECT_EQ(Interactable->InteractableState, EInteractableState::Disabled);

    // Consuming counts the use; a later enable that asks for focus first is interactable at once.
    Interactable->EnableFromQuest(true, false, true);
    Interactable->ConsumeQuestInteraction();
    EXPECT_EQ(Interactable->QuestInteractionCounter, 1);
    EXPECT_EQ(Interactable->InteractableState, EInteractableState::Disabled);
    Interactable->EnableFromQuest(true, false, true);
    EXPECT_EQ(Interactable->InteractableState, EInteractableState::Interactable);
    EXPECT_EQ(Interactable->HighlightType, EFocusHighlightType::Regular) << "used by its quest already";
    // With the second flag set the use count goes from 1 back to 0, so the quest counts as not
    // having used it and the important highlight returns.
    Interactable->EnableFromQuest(true, true, true);
    EXPECT_EQ(Interactable->QuestInteractionCounter, 0);
    EXPECT_EQ(Interactable->HighlightType, EFocusHighlightType::Important);

    // A default type used by quests gets its own state back at the last release, with a warning each time.
    auto* Plain = Cast<UInteractableComponent>(AddDetector(*SpawnOwner(FVector(0, 300, 0)), UInteractableComponent::StaticClass(), 1.0f));
    Plain->BeginPlay();
    // This is the state that has to come back. The second enable finds the component already
    // Interactable and must not store that in place of Visible.
    Plain->SetState(EInteractableState::Visible, false);
    // Capturing starts after the setup, so the lines checked below come from the quest calls
    // alone.
    FLogCapture Capture;
    Plain->EnableFromQuest(false, false, false);
    Plain->EnableFromQuest(false, false, false);
    EXPECT_EQ(Plain->InteractableState, EInteractableState::Interactable);
    EXPECT_EQ(Plain->HighlightType, EFocusHighlightType::Regular) << "not asked to be important";
    Plain->ReleaseFromQuest();
    EXPECT_EQ(Plain->InteractableState, EInteractableState::Interactable);
    Plain->ReleaseFromQuest();
    EXPECT_EQ(Plain->InteractableState, EInteractableState::Visible);
    // Two enables and two releases were made, yet each text is expected once.
    EXPECT_EQ(Capture.Count("Interactable type is not set to quest, but has been enabled from a quest!"), 1);
    EXPECT_EQ(Capture.Count("Interactable type is not set to quest, but has disabled used from a quest!"), 1);
    for (const FLogLine& Line : Capture.GetLines())
    {
        EXPECT_EQ(Line.Verbosity, ELogVerbosity::Warning) << Line.Message;
    }
}

TEST_F(InteractableTest, TheQuestsKnowTheActorFromBeginPlayToEndPlay)
{
    AActor* Door = SpawnOwner(FVector(0, 500, 0));
    // The component is added to a live actor and begins play without a call from the test, which
    // is what produces the "register" entry.
    Door->AddComponentByClass(UInteractableComponent::StaticClass());
    EXPECT_THAT(Told(), testing::ElementsAre("register " + Door->GetName()));
    int32 EndPlays = 0;
    auto* Recorder = NewObject<UFocusEventRecorder>(World());
    // Bound before the actor is destroyed, because the event is sent while the component is ending
    // play.
    Door->FindComponentByClass<UInteractableComponent>()->OnInteractionEndPlay.Add(
        TScriptDelegate<void(UInteractableComponent*)>::Create(Recorder, "OnEndPlay", &UFocusEventRecorder::OnEndPlay));
    Door->Destroy();
    EndPlays = int32(Recorder->Events.size());
    EXPECT_EQ(EndPlays, 1);
    EXPECT_THAT(Told(), testing::ElementsAre("register " + Door->GetName(), "unregister " + Door->GetName()));
}
