// The world's dialogue subsystem: which dialogues may start and wait, the questions about characters in dialogue,
// pausing, and the startup tasks every dialogue receives.
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/StartupTasks/CinematicDialogueSettingsStartupTask.h"
#include "Cinematic/StartupTasks/LoadDialoguePrerequisitesStartupTask.h"
#include "Cinematic/StartupTasks/LoadLevelStartupTask.h"
#include "Audio/AkAudioType.h"
#include "Cinematic/VoiceSet.h"
#include "ActorStubDoubles.h"
#include "Cinematic/BaseActorSelector.h"
#include "Framework/Pawn.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"
#include "Content/DataTable.h"
#include "Framework/Character.h"
#include "Settings/CinematicSettings.h"
#include "TestSupport/EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Shared base of the tests below. Dialogues are put together by hand and placed straight into the
// subsystem's fields, so a test can reach a state such as "a cinematic dialogue is active" without
// running a flow.
class CinematicSubsystemTest : public FEngineTest
{
protected:
    // Looks the subsystem up afresh on each call. The pointer may be null if the world has no such
    // subsystem; the startup task test asserts that it is there, the others use it unchecked.
    UCinematicSubsystem* Cinematics() const { return World()->GetSubsystem<UCinematicSubsystem>(); }
    // The new dialogue belongs to the world but is neither requested nor listed as running. A test
    // that needs it active has to assign ActiveDialogue, ActiveGameplayDialogues or
    // QueuedDialogues itself.
    UCinematicDialogue* MakeDialogue(EDialoguePlaybackMode Mode, int32 Priority = 0)
    {
        auto* Dialogue = NewObject<UCinematicDialogue>(World());
        Dialogue->PlaybackMode = Mode;
        Dialogue->Priority = Priority;
        return Dialogue;
    }
    // A participant bound under its identity tag (any registered tag serves), with its priority.
    void Bind(UCinematicDialogue* Dialogue, ACharacter* Character, const char* Identity, EDialogueActorPriority Priority = EDialogueActorPriority::Main)
    {
        // The identity tag joins the two halves: the entry in Spawners carries the priority, and
        // BindSpeakerActor ties the character to the same tag. An entry under a different tag
        // would leave the bound character without its priority.
        FDialogueSequenceActor Participant;
        Participant.IdentityTag = FGameplayTag::RequestGameplayTag(FName(Identity));
        Participant.Priority = Priority;
        // push_back stores a copy, so the tag and priority have to be filled in before this line;
        // later changes to the local would not reach the dialogue.
        Dialogue->Spawners.push_back(Participant);
        Dialogue->BindSpeakerActor(Character, Participant.IdentityTag);
    }
};
// Selects the pawn it is given.
class UFixedPawnSelector : public UBaseActorSelector
{
    QS_CLASS(UFixedPawnSelector, UBaseActorSelector)
public:
    UObject* GetSelectedObject() const override { return Pawn; }
    // Null until the test assigns it after NewObject, and until then the selector selects nothing.
    APawn* Pawn = nullptr;
};

// The world's stubs are the double's table.
class CinematicSubsystemStubTest : public CinematicSubsystemTest
{
protected:
    void SetUp() override
    {
        // The double is installed before the base SetUp, so it is already in place while the
        // fixture builds what the test runs on. Both lists are needed: the class that serves and
        // the interface it is looked up by.
        FServiceDoubles::Install({UTestActorStubSystem::StaticClass()}, {UActorStubSystemInterface::StaticClass()});
        CinematicSubsystemTest::SetUp();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the fixture is torn down while the double is still installed,
        // and the double goes last.
        CinematicSubsystemTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // A participant selected by a selector of its own, whose pawn has an AI stub under the id.
    UTestAIStub* AddParticipant(UCinematicDialogue* Dialogue, uint32 StubId, const FGameplayTag& Identity = {})
    {
        auto* Selector = NewObject<UFixedPawnSelector>(Dialogue);
        // The pawn is named by the selector and not bound to the dialogue, so the participant
        // entry leads to it through SelectActor alone.
        Selector->Pawn = World()->SpawnActor<APawn>();
        auto* Stub = NewObject<UTestAIStub>(World());
        // Stub and selector share one pawn. That is the link by which a busy flag set on the stub
        // can count for the participant.
        Stub->Pawn = Selector->Pawn;
        // Assigning through the index replaces a stub already held under the id. The test below
        // uses ids 2 and 4 for every case, so each case overwrites the stubs of the one before and
        // the table stays at two entries.
        Cast<UTestActorStubSystem>(World()->GetSubsystem<UActorStubSystemInterface>())->Stubs[StubId] = Stub;
        FDialogueSequenceActor Participant;
        Participant.SelectActor = Selector;
        Participant.IdentityTag = Identity;
        Dialogue->Spawners.push_back(Participant);
        // Handed back so that the caller can set the busy flag; a stub is left at its default
        // otherwise.
        return Stub;
    }
};
} // namespace

// Stands outside the unnamed namespace and pairs with the QS_CLASS line inside the class.
QS_IMPLEMENT_CLASS(UFixedPawnSelector, "DialogueSystemTests")

TEST_F(CinematicSubsystemStubTest, AParticipantBusyForDialogueRefusesGameplayStartsButNeitherCinematicOnesNorThePlayer)
{
    UCinematicSubsystem* Subsystem = Cinematics();
    // AddParticipant looks up the same interface and dereferences the result without a check, so a
    // missing double has to end the test here.
    ASSERT_NE(World()->GetSubsystem<UActorStubSystemInterface>(), nullptr);
    UCinematicSettings* Settings = UCinematicSettings::Get();
    // The settings object is shared beyond this test, so the old tag is kept and put back at the
    // end. The loop between uses EXPECT, which carries on after a failure; an ASSERT there would
    // return early and skip the restore.
    const FGameplayTag SavedPlayerTag = Settings->PlayerIdentityTag;
    Settings->PlayerIdentityTag = FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle"));
    struct FCase
    {
        EDialoguePlaybackMode Mode;
        bool bPlayerBusy;
        bool bNpcBusy;
        bool bExpected;
    };
    // Rows two to four have the same busy character: Gameplay and CinematicGameplay are refused,
    // Cinematic starts. In the last row the busy one is the player, and Gameplay may start all the
    // same.
    for (const FCase& Case : std::vector<FCase>{{EDialoguePlaybackMode::Gameplay, false, false, true},
                                                 {EDialoguePlaybackMode::Gameplay, false, true, false},
                                                 {EDialoguePlaybackMode::CinematicGameplay, false, true, false},
                                                 {EDialoguePlaybackMode::Cinematic, false, true, true},
                                                 {EDialoguePlaybackMode::Gameplay, true, false, true}})
    {
        // Each case has a fresh dialogue and no dialogue is active, so a refusal comes from the
        // busy participant and not from a running cinematic one.
        UCinematicDialogue* Dialogue = MakeDialogue(Case.Mode);
        // This participant counts as the player because its identity tag equals the one put into
        // the settings above. The second participant keeps the empty default tag and so does not
        // match.
        AddParticipant(Dialogue, 2, Settings->PlayerIdentityTag)->bBusyForDialogue = Case.bPlayerBusy;
        AddParticipant(Dialogue, 4)->bBusyForDialogue = Case.bNpcBusy;
        EXPECT_EQ(Subsystem->CanStartDialogue(Dialogue), Case.bExpected) << int(Case.Mode) << Case.bPlayerBusy << Case.bNpcBusy;
    }
    Settings->PlayerIdentityTag = SavedPlayerTag;
}

TEST_F(CinematicSubsystemTest, TheWorldGetsTheSubsystemItselfWithItsDefaultStartupTasksCopiedPerMode)
{
    ASSERT_NE(Cinematics(), nullptr);
    // Compares the exact class: a derived subsystem created in its place would fail here, though a
    // cast to the base would accept it.
    EXPECT_EQ(Cinematics()->GetClass(), UCinematicSubsystem::StaticClass());

    struct FCase
    {
        EDialoguePlaybackMode Mode;
        std::vector<const UClass*> Classes;
    };
    // The classes stand in the order the tasks must have, since they are compared index by index.
    // Loading the level comes first where it is present and the prerequisites come last; Cinematic
    // differs from Cutscene by the settings task in between.
    const std::vector<FCase> Cases = {
        {EDialoguePlaybackMode::Cinematic,
         {ULoadLevelStartupTask::StaticClass(), UCinematicDialogueSettingsStartupTask::StaticClass(), ULoadDialoguePrerequisitesStartupTask::StaticClass()}},
        {EDialoguePlaybackMode::Cutscene, {ULoadLevelStartupTask::StaticClass(), ULoadDialoguePrerequisitesStartupTask::StaticClass()}},
        {EDialoguePlaybackMode::Gameplay, {ULoadDialoguePrerequisitesStartupTask::StaticClass()}},
        {EDialoguePlaybackMode::CinematicGameplay, {ULoadDialoguePrerequisitesStartupTask::StaticClass()}},
    };
    for (const FCase& Case : Cases)
    {
        UCinematicDialogue* Dialogue = MakeDialogue(Case.Mode);
        Cinematics()->InstantiateDefaultStartupTasks(Dialogue);
        // The sizes must agree before the loop indexes both lists with the same counter, hence
        // ASSERT and not EXPECT.
        ASSERT_EQ(Dialogue->StartupTasks.size(), Case.Classes.size()) << int(Case.Mode);
        for (size_t I = 0; I < Case.Classes.size(); ++I)
        {
            UDialogueStartupTaskBase* Task = Dialogue->StartupTasks[I];
            EXPECT_EQ(Task->GetClass(), Case.Classes[I]);
            // The outer tells a copy made for this dialogue from an object shared between
            // dialogues, and GetDialogue has to lead back to the same one.
            EXPECT_EQ(Task->GetOuter(), Dialogue);
            EXPECT_EQ(Task->GetDialogue(), Dialogue);
        }
    }
    // A task registered for every mode is a template: each dialogue gets its own copy of it.
    auto* Template = NewObject<ULoadLevelStartupTask>(GetTransientPackage());
    // A value set on the template so that the last check can see it arrive in the copy: properties
    // must be copied, not just the class.
    Template->Timeout = 7.0f;
    // The added task comes behind the default of the mode: one default plus one added makes two,
    // with the copy at index 1.
    Cinematics()->AddDefaultStartupTask(Template, EDialoguePlaybackMode::Gameplay, false);
    UCinematicDialogue* First = MakeDialogue(EDialoguePlaybackMode::Gameplay);
    UCinematicDialogue* Second = MakeDialogue(EDialoguePlaybackMode::Gameplay);
    Cinematics()->InstantiateDefaultStartupTasks(First);
    Cinematics()->InstantiateDefaultStartupTasks(Second);
    ASSERT_EQ(First->StartupTasks.size(), 2u);
    ASSERT_EQ(Second->StartupTasks.size(), 2u);
    EXPECT_NE(First->StartupTasks[1], Template);
    // Two dialogues must not share a task, or changing the task of one would change it for the
    // other.
    EXPECT_NE(First->StartupTasks[1], Second->StartupTasks[1]);
    EXPECT_EQ(First->StartupTasks[1]->Timeout, 7.0f);
}

TEST_F(CinematicSubsystemTest, CinematicDialoguesWaitTheirTurnInRequestOrderAndGameplayOnesWaitForNone)
{
    UCinematicSubsystem* Subsystem = Cinematics();
    UCinematicDialogue* Running = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    // With nothing active the request is granted at once and the dialogue does not pass through
    // the queue.
    EXPECT_TRUE(Subsystem->RequestCinematicDialogueStart(Running));
    EXPECT_TRUE(Subsystem->QueuedDialogues.empty());
    // The test sets the active dialogue itself. This is the state that makes the three requests
    // below return false and wait.
    Subsystem->ActiveDialogue = Running;

    // The cutscene stands in the middle on purpose of the check: both modes share one queue, and a
    // queue sorted by mode would break the expected order.
    std::vector<UCinematicDialogue*> Waiting = {MakeDialogue(EDialoguePlaybackMode::Cinematic), MakeDialogue(EDialoguePlaybackMode::Cutscene),
                                                MakeDialogue(EDialoguePlaybackMode::Cinematic)};
    for (UCinematicDialogue* Dialogue : Waiting)
    {
        EXPECT_FALSE(Subsystem->RequestCinematicDialogueStart(Dialogue));
    }
    ASSERT_EQ(Subsystem->QueuedDialogues.size(), 3u);
    for (size_t I = 0; I < Waiting.size(); ++I)
    {
        EXPECT_EQ(Subsystem->QueuedDialogues[I].Get(), Waiting[I]);
    }
    // Requests that had to wait leave the running dialogue in its place.
    EXPECT_TRUE(Subsystem->IsDialogueActive());
    EXPECT_EQ(Subsystem->GetActiveDialogue(), Running);

    // A gameplay dialogue may not start beside a cinematic one; a cinematic one is never refused.
    struct FCase
    {
        EDialoguePlaybackMode Mode;
        bool bWithActive;
        bool bExpected;
    };
    // CanStartDialogue tells whether a dialogue is refused, not whether it begins now. For a
    // Cinematic one beside a running one it says true, although RequestCinematicDialogueStart
    // above returned false and queued it.
    for (const FCase& Case : std::vector<FCase>{{EDialoguePlaybackMode::Gameplay, true, false},
                                                 {EDialoguePlaybackMode::CinematicGameplay, true, false},
                                                 {EDialoguePlaybackMode::Cinematic, true, true},
                                                 {EDialoguePlaybackMode::Cutscene, true, true},
                                                 {EDialoguePlaybackMode::Gameplay, false, true},
                                                 {EDialoguePlaybackMode::CinematicGameplay, false, true}})
    {
        // The three dialogues from above are still in the queue when the last two rows clear the
        // active one, so those rows also show that waiting cinematic dialogues do not hold back
        // gameplay ones.
        Subsystem->ActiveDialogue = Case.bWithActive ? Running : nullptr;
        EXPECT_EQ(Subsystem->CanStartDialogue(MakeDialogue(Case.Mode)), Case.bExpected) << int(Case.Mode) << Case.bWithActive;
    }
}

TEST_F(CinematicSubsystemTest, QuestionsAboutACharacterAskTheDialoguesThatBindIt)
{
    UCinematicSubsystem* Subsystem = Cinematics();
    auto* Smith = World()->SpawnActor<ACharacter>();
    auto* Guard = World()->SpawnActor<ACharacter>();
    auto* Stranger = World()->SpawnActor<ACharacter>();

    // No dialogue: every answer is no.
    EDialogueActorPriority Priority = EDialogueActorPriority::Main;
    EXPECT_FALSE(Subsystem->IsCharacterInAnyDialogue(Smith));
    // The second argument is an output and the return value says whether there was an answer, so
    // callers have to look at the result before they use the priority.
    EXPECT_FALSE(Subsystem->GetParticipantPriority(Smith, Priority));

    UCinematicDialogue* Cinematic = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    // Background differs from the Main that the local Priority starts with, so reading Background
    // further down proves that the call wrote it.
    Bind(Cinematic, Smith, "Dialogue.Idle", EDialogueActorPriority::Background);
    Subsystem->ActiveDialogue = Cinematic;
    // Gameplay mode counts as interruptible whatever the dialogue's own flag; CinematicGameplay does not.
    UCinematicDialogue* Chat = MakeDialogue(EDialoguePlaybackMode::Gameplay);
    Chat->bIsInterruptible = false;
    Bind(Chat, Guard, "Dialogue.LookAtTarget");
    UCinematicDialogue* Scene = MakeDialogue(EDialoguePlaybackMode::CinematicGameplay);
    // The same tag as the guard's, but in another dialogue. The answers for the two differ below,
    // so a question has to go by the character bound and not by the tag alone.
    Bind(Scene, Stranger, "Dialogue.LookAtTarget");
    Subsystem->ActiveGameplayDialogues = {Chat, Scene};

    EXPECT_TRUE(Subsystem->IsCharacterInCinematicDialogueOrCutscene(Smith));
    EXPECT_FALSE(Subsystem->IsCharacterInCinematicDialogueOrCutscene(Guard));
    EXPECT_TRUE(Subsystem->IsCharacterInAnyDialogue(Guard));
    EXPECT_TRUE(Subsystem->IsCharacterInAnyDialogue(Stranger));
    EXPECT_TRUE(Subsystem->IsCharacterPlayingInterruptibleDialogue(Guard));
    EXPECT_FALSE(Subsystem->IsCharacterPlayingInterruptibleDialogue(Stranger));
    // Being in a dialogue is not enough: the smith's is the active cinematic one, which does not
    // count as interruptible here.
    EXPECT_FALSE(Subsystem->IsCharacterPlayingInterruptibleDialogue(Smith));
    // The chat stands first in the running list, so the search has to pass over it by its mode.
    EXPECT_EQ(Subsystem->GetActiveCinematicGameplayDialogue(), Scene);

    ASSERT_TRUE(Subsystem->GetParticipantPriority(Smith, Priority));
    EXPECT_EQ(Priority, EDialogueActorPriority::Background);
    // Only the active cinematic dialogue's participants have a priority.
    EXPECT_FALSE(Subsystem->GetParticipantPriority(Guard, Priority));
    // A null character is a permitted question and is answered with no.
    EXPECT_FALSE(Subsystem->GetParticipantPriority(nullptr, Priority));

    // A character gone from the world is in no dialogue.
    Smith->Destroy();
    // The cinematic dialogue stays active and keeps its participant entry, so the answer can
    // change from yes to no through the character's going alone.
    CollectGarbage();
    EXPECT_FALSE(Subsystem->IsCharacterInCinematicDialogueOrCutscene(Smith));
}

TEST_F(CinematicSubsystemTest, OneDialogueOutranksAnotherByModeFirstThenByStrictlyHigherPriority)
{
    struct FCase
    {
        EDialoguePlaybackMode ModeA;
        int32 PriorityA;
        EDialoguePlaybackMode ModeB;
        int32 PriorityB;
        bool bOutranks;
    };
    using enum EDialoguePlaybackMode;
    // Mode decides first: Gameplay at 0 outranks CinematicGameplay at 9, and the reverse is false.
    // Priority counts within one mode: 6 beats 5, while 5 against 5 is false, so of two equal
    // dialogues neither outranks the other.
    for (const FCase& Case : std::vector<FCase>{{Gameplay, 0, CinematicGameplay, 9, true},
                                                 {CinematicGameplay, 9, Gameplay, 0, false},
                                                 {Gameplay, 5, Gameplay, 5, false},
                                                 {Gameplay, 6, Gameplay, 5, true},
                                                 {CinematicGameplay, 6, CinematicGameplay, 5, true},
                                                 {Gameplay, 4, Gameplay, 5, false}})
    {
        EXPECT_EQ(UCinematicSubsystem::OutranksDialogue(MakeDialogue(Case.ModeA, Case.PriorityA), MakeDialogue(Case.ModeB, Case.PriorityB)), Case.bOutranks)
            << int(Case.ModeA) << Case.PriorityA << int(Case.ModeB) << Case.PriorityB;
    }
}

TEST_F(CinematicSubsystemTest, PausingSparesScenesThatPlayThroughAPauseAndResumingLeavesDialoguesWaitingForASpeaker)
{
    UCinematicSubsystem* Subsystem = Cinematics();
    std::vector<FString> Heard;
    // The listeners write into Heard by reference, so it has to outlive the broadcasts. Name is
    // captured by value, since the parameter is gone once Listen returns.
    auto Listen = [&Heard](UCinematicDialogue* Dialogue, const char* Name) {
        Dialogue->OnDialoguePaused.AddLambda([&Heard, Name] { Heard.push_back(FString(Name) + " paused"); });
        Dialogue->OnDialogueResumed.AddLambda([&Heard, Name] { Heard.push_back(FString(Name) + " resumed"); });
    };
    UCinematicDialogue* Active = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    UCinematicDialogue* Chat = MakeDialogue(EDialoguePlaybackMode::Gameplay);
    UCinematicDialogue* Scene = MakeDialogue(EDialoguePlaybackMode::CinematicGameplay);
    // This flag is what keeps the scene out of the list of paused dialogues expected below.
    Scene->bPlayWhenGamePaused = true;
    UCinematicDialogue* Held = MakeDialogue(EDialoguePlaybackMode::Gameplay);
    Listen(Active, "active");
    Listen(Chat, "chat");
    Listen(Scene, "scene");
    Listen(Held, "held");
    Subsystem->ActiveDialogue = Active;
    Subsystem->ActiveGameplayDialogues = {Chat, Scene, Held};
    UCinematicSubsystem::SetPausedForSpeaker(Held, true);
    EXPECT_TRUE(Held->bPausedForSpeaker);
    // Drops whatever the hold for the speaker may have announced, so that the list below holds the
    // effects of the game's pause alone.
    Heard.clear();

    // The announcement of a pause reaches the subsystem's own handler.
    Subsystem->OnPauseStateChanged.Broadcast(true);
    EXPECT_TRUE(Subsystem->bDialoguesPaused);
    // The active dialogue comes first, then the running ones in list order. The held one is told
    // of the pause too, although it was already waiting for its speaker.
    EXPECT_EQ(Heard, (std::vector<FString>{"active paused", "chat paused", "held paused"}));
    Heard.clear();
    Subsystem->OnPauseStateChanged.Broadcast(false);
    EXPECT_FALSE(Subsystem->bDialoguesPaused);
    // The held dialogue is missing because its wait for the speaker outlasts the game's pause. The
    // scene hears a resume with no pause before it, so a resume listener cannot count on having
    // been paused.
    EXPECT_EQ(Heard, (std::vector<FString>{"active resumed", "chat resumed", "scene resumed"}));
}

TEST_F(CinematicSubsystemTest, TargetingIsFlaggedAndAnnouncedToTheActiveAndEveryRunningGameplayDialogue)
{
    UCinematicSubsystem* Subsystem = Cinematics();
    std::vector<FString> Heard;
    auto Listen = [&Heard](UCinematicDialogue* Dialogue, const char* Name) {
        Dialogue->OnTargetingStarted.AddLambda([&Heard, Name] { Heard.push_back(FString(Name) + " started"); });
        Dialogue->OnTargetingEnded.AddLambda([&Heard, Name] { Heard.push_back(FString(Name) + " ended"); });
    };
    UCinematicDialogue* Active = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    UCinematicDialogue* Chat = MakeDialogue(EDialoguePlaybackMode::Gameplay);
    UCinematicDialogue* Scene = MakeDialogue(EDialoguePlaybackMode::CinematicGameplay);
    UCinematicDialogue* Queued = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    Listen(Active, "active");
    Listen(Chat, "chat");
    Listen(Scene, "scene");
    Listen(Queued, "queued");
    Subsystem->ActiveDialogue = Active;
    Subsystem->ActiveGameplayDialogues = {Chat, Scene};
    // Waiting dialogues are not told: "queued" has listeners as well, and its absence from the
    // lists below shows it.
    Subsystem->QueuedDialogues = {Queued};
    // A listener that leaves the running list while it hears does not hide the others.
    Chat->OnTargetingStarted.AddLambda([Subsystem] { Subsystem->ActiveGameplayDialogues.clear(); });

    Subsystem->NotifyTargetingStarted();
    EXPECT_TRUE(Subsystem->IsTargeting());
    EXPECT_EQ(Heard, (std::vector<FString>{"active started", "chat started", "scene started"}));
    Heard.clear();
    // The listener above emptied the list, so it is filled again before the end of targeting is
    // announced.
    Subsystem->ActiveGameplayDialogues = {Chat, Scene};
    Subsystem->NotifyTargetingEnded();
    EXPECT_FALSE(Subsystem->IsTargeting());
    EXPECT_EQ(Heard, (std::vector<FString>{"active ended", "chat ended", "scene ended"}));
    Heard.clear();
    Subsystem->ActiveDialogue = nullptr;
    Subsystem->ActiveGameplayDialogues.clear();
    // The queue still holds one dialogue here, so the empty result covers waiting dialogues as
    // well as none running.
    Subsystem->NotifyTargetingStarted();
    EXPECT_TRUE(Heard.empty()) << "nothing runs";
    // Pairs with the start just above, so the test does not leave targeting switched on.
    Subsystem->NotifyTargetingEnded();
    Subsystem->QueuedDialogues.clear();
}

TEST_F(CinematicSubsystemTest, ADebugLineShowsForTenSecondsAndAFreshLineRestartsTheWait)
{
    UCinematicSubsystem* Subsystem = Cinematics();
    std::vector<FString> Shown;
    int32 Hidden = 0;
    Subsystem->OnDebugLinePlaybackStarted.AddLambda([&Shown](const FText& Text) { Shown.push_back(Text.ToString()); });
    Subsystem->OnDebugLinePlaybackFinished.AddLambda([&Hidden] { ++Hidden; });
    Subsystem->ShowDebugLine(FText::FromString("first"));
    Loop.TickSeconds(6.0);
    Subsystem->ShowDebugLine(FText::FromString("second"));
    // At 12 seconds the first line's wait would have run out (0 + 10), but the second line, shown
    // at 6, moved the end to 16. Nothing may be hidden yet.
    Loop.TickSeconds(6.0);
    EXPECT_EQ(Hidden, 0);
    // Now at 16.5 seconds, past 6 + 10. The count of exactly one also shows that the wait of the
    // first line was dropped and does not fire on its own.
    Loop.TickSeconds(4.5);
    EXPECT_EQ(Hidden, 1);
    EXPECT_EQ(Shown, (std::vector<FString>{"first", "second"}));
}

TEST_F(CinematicSubsystemTest, APlaybacksEndPutsSavedParticipantsBackBeforeItIsAnnouncedAndTheDialoguesEndClearsIt)
{
    UCinematicSubsystem* Subsystem = Cinematics();
    auto* Smith = World()->SpawnActor<ACharacter>();
    UCinematicDialogue* Dialogue = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    Bind(Dialogue, Smith, "Dialogue.Idle");
    Subsystem->ActiveDialogue = Dialogue;
    UCinematicDialogue* Next = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    // The other dialogue is active, so this request goes into the queue. The end of the test
    // relies on finding it there.
    Subsystem->RequestCinematicDialogueStart(Next);

    const FVector Saved(100.0, 200.0, 0.0);
    // Saved places are kept by identity tag, so the character to move is found through the tag it
    // was bound under.
    Subsystem->SavedCharacterTransforms[FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle"))] = FTransform(Saved);
    // A tag no participant is bound to moves nobody.
    Subsystem->SavedCharacterTransforms[FGameplayTag::RequestGameplayTag(FName("Dialogue.LookAtTarget"))] = FTransform(FVector(5.0, 5.0, 5.0));
    std::vector<FVector> WhereAtEnd;
    // The place is read inside the listener, which fixes the order: had the announcement come
    // before the move, the listener would see the old place. The vector's single entry also shows
    // that it is announced once.
    Subsystem->OnPlaybackFinished.AddLambda([&] { WhereAtEnd.push_back(Smith->GetActorLocation()); });
    Subsystem->OnCinematicPlaybackFinished();
    EXPECT_EQ(WhereAtEnd, std::vector<FVector>{Saved});
    // Emptied after use, so a later playback's end cannot move characters to places saved for this
    // one.
    EXPECT_TRUE(Subsystem->SavedCharacterTransforms.empty());

    std::vector<std::pair<UCinematicDialogue*, bool>> Finished;
    Subsystem->OnDialogueFinished.AddLambda([&](UCinematicDialogue* Ended, bool bKeep) { Finished.emplace_back(Ended, bKeep); });
    Subsystem->OnCinematicDialogueFinished(true);
    // By now nothing is active, so a second end announces nothing. The single expected entry
    // carries the true of the first call, which shows that the argument is passed on to the
    // listeners.
    Subsystem->OnCinematicDialogueFinished(false);
    EXPECT_EQ(Finished, (std::vector<std::pair<UCinematicDialogue*, bool>>{{Dialogue, true}}));
    EXPECT_FALSE(Subsystem->IsDialogueActive()) << "the queued one, never created through a flow, does not start";
    EXPECT_TRUE(Subsystem->QueuedDialogues.empty()) << "it was taken from the queue";
}

TEST_F(CinematicSubsystemTest, AGameplayDialogueIsAnnouncedAtItsGraphsStartAndRemovedOnceAtItsEnd)
{
    UCinematicSubsystem* Subsystem = Cinematics();
    UCinematicDialogue* Chat = MakeDialogue(EDialoguePlaybackMode::Gameplay);
    UCinematicDialogue* Other = MakeDialogue(EDialoguePlaybackMode::Gameplay);
    // Both are listed by hand so that unregistering has something to take out and a neighbour that
    // must stay.
    Subsystem->ActiveGameplayDialogues = {Chat, Other};
    std::vector<FString> Heard;
    Subsystem->OnGameplayDialogueStarted.AddLambda([&](UCinematicDialogue* D) { Heard.push_back(D == Chat ? "chat started" : "other started"); });
    Subsystem->OnGameplayDialogueFinished.AddLambda([&](UCinematicDialogue* D) { Heard.push_back(D == Chat ? "chat finished" : "other finished"); });
    Subsystem->RegisterGameplayDialogue(Chat);
    Subsystem->UnregisterGameplayDialogue(Chat);
    // Removal is what triggers the announcement: the chat has already left the list, so the repeat
    // is silent, and so is the null after it.
    Subsystem->UnregisterGameplayDialogue(Chat);
    Subsystem->UnregisterGameplayDialogue(nullptr);
    EXPECT_EQ(Heard, (std::vector<FString>{"chat started", "chat finished"}));
    ASSERT_EQ(Subsystem->ActiveGameplayDialogues.size(), 1u);
    EXPECT_EQ(Subsystem->ActiveGameplayDialogues[0].Get(), Other);
}

TEST_F(CinematicSubsystemTest, TheVoiceSetsAndSwitchesOfTheSpeakerDefinitionsAreKeptByVoiceTagWhenTheWorldBeginsPlay)
{
    UCinematicSubsystem* Subsystem = Cinematics();
    const FGameplayTag Gruff = FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle"));
    const FGameplayTag Soft = FGameplayTag::RequestGameplayTag(FName("Dialogue.LookAtTarget"));
    auto* Table = NewObject<UDataTable>(GetTransientPackage());
    // The row structure marks the table as one of speakers. The last part of the test changes just
    // this and keeps the rows.
    Table->SetRowStruct(FSpeakerDefinition::StaticStruct());
    auto Row = [](const FGameplayTag& Tag, const char* VoiceSet, const char* Switch) {
        FSpeakerDefinition Definition;
        Definition.VoiceTag = Tag;
        // Soft references made from plain paths. The test compares them as text, so the assets
        // they name need not exist or be loaded.
        Definition.VoiceSet = TSoftObjectPtr<UVoiceSet>(FSoftObjectPath(VoiceSet));
        Definition.AudioSwitch = TSoftObjectPtr<UAkSwitchValue>(FSoftObjectPath(Switch));
        return Definition;
    };
    Table->AddRow(FName("First"), Row(Gruff, "/Game/Voice/VS_Old.VS_Old", "/Game/Audio/SW_Old.SW_Old"));
    // A later row of the same tag replaces the earlier; a row without a voice set or tag adds nothing.
    Table->AddRow(FName("Second"), Row(Gruff, "/Game/Voice/VS_Gruff.VS_Gruff", "/Game/Audio/SW_Gruff.SW_Gruff"));
    // The switch of this row is dropped as well: without a voice set the row adds to neither map,
    // which is why the switch map below also has size one.
    Table->AddRow(FName("NoVoiceSet"), Row(Soft, "", "/Game/Audio/SW_Soft.SW_Soft"));
    Table->AddRow(FName("NoTag"), Row(FGameplayTag(), "/Game/Voice/VS_None.VS_None", ""));

    UCinematicSettings* Settings = UCinematicSettings::Get();
    const TSoftObjectPtr<UDataTable> Before = Settings->SpeakerDefinitions;
    Settings->SpeakerDefinitions = TSoftObjectPtr<UDataTable>(Table);
    Subsystem->OnWorldBeginPlay(*World());
    // Put back straight after the call and before the assertions, since a failing ASSERT returns
    // from the test and would leave the shared settings pointing at this table.
    Settings->SpeakerDefinitions = Before;

    // Checked before the lookups, because indexing a map with an unknown tag would add an entry
    // and change its size.
    ASSERT_EQ(Subsystem->VoiceSetsByVoiceTag.size(), 1u);
    EXPECT_EQ(Subsystem->VoiceSetsByVoiceTag[Gruff].ToSoftObjectPath().ToString(), "/Game/Voice/VS_Gruff.VS_Gruff");
    ASSERT_EQ(Subsystem->AudioSwitchesByVoiceTag.size(), 1u);
    EXPECT_EQ(Subsystem->AudioSwitchesByVoiceTag[Gruff].ToSoftObjectPath().ToString(), "/Game/Audio/SW_Gruff.SW_Gruff");

    // A table of another row structure is no speaker table.
    Subsystem->VoiceSetsByVoiceTag.clear();
    Table->SetRowStruct(FDialogueSequenceActor::StaticStruct());
    Settings->SpeakerDefinitions = TSoftObjectPtr<UDataTable>(Table);
    Subsystem->OnWorldBeginPlay(*World());
    Settings->SpeakerDefinitions = Before;
    EXPECT_TRUE(Subsystem->VoiceSetsByVoiceTag.empty());
}
