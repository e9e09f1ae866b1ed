// A dialogue's run from the start request to its end: phases, fades, startup tasks, the freeze frame, the finish
// work, stopping, the queue of cinematic dialogues and the room gameplay dialogues make.
#include "FlowTestGraphs.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicBindingSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/DialogueFreezeFrame.h"
#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"
#include "Cinematic/VoiceSet.h"
#include "Cinematics/LevelSequence.h"
#include "Content/StreamableManager.h"
#include "Core/TextLocalizationManager.h"
#include "Extensions/DialogueAudioPreset.h"
#include "FlowSubsystem.h"
#include "Framework/SceneViewExtension.h"
#include "Nodes/FlowNode_Start.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Settings/DialogueSystemConsoleVariables.h"
#include "TestSupport/EngineTestFixture.h"
#include "GlobalAudioComponent.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// One function-local list takes the entries of nodes, tasks, actions, characters and fade handlers
// alike, so a single comparison checks the order across all of them. SetUp empties it, and tests
// empty it again just before the step whose entries they compare.
std::vector<FString>& RunLog()
{
    static std::vector<FString> Log;
    return Log;
}

FString Seconds(float Value)
{
    // Durations are compared as text with one decimal, so 0.2f gives "0.2" and 1.0f gives "1.0"
    // without any float tolerance. Differences that round away at one decimal do not show.
    char Text[32];
    std::snprintf(Text, sizeof(Text), "%.1f", Value);
    return Text;
}

// Keeps the signal until the test lets it go on to the finish.
class UHoldNode : public UFlowNode
{
    QS_CLASS(UHoldNode, UFlowNode)
public:
    // No output is triggered here, so the signal stops at this node and the graph stays running.
    // Without that, a run would reach its finish inside the start call and no test could look at
    // the running phase.
    void ExecuteInput(const FName& PinName) override { RunLog().push_back("graph began"); }
};

// Logs its start and end; finishes when the test says so (or at its start).
class URecordedTask : public UOptionalDialogueStartupTaskBase
{
    QS_CLASS(URecordedTask, UOptionalDialogueStartupTaskBase)
public:
    // When set, the task finishes inside StartTask, so a dialogue can pass its whole startup
    // within the one StartDialogue call.
    bool bFinishAtStart = false;
    // When set, the base class never hears of the cancel, which leaves the task able to report a
    // finish afterwards. The stop test uses it to check that the dialogue itself disregards such a
    // late report.
    bool bIgnoreCancel = false;
    void StartTask(FOnStartupTaskFinished OnFinished) override
    {
        RunLog().push_back(GetClass()->GetName() + " started");
        // The base call takes over the finish callback and has to come before the FinishTask
        // below, which would otherwise report from a task that has not started yet.
        UOptionalDialogueStartupTaskBase::StartTask(std::move(OnFinished));
        if (bFinishAtStart)
        {
            FinishTask();
        }
    }
    void CancelTask() override
    {
        RunLog().push_back(GetClass()->GetName() + " cancelled");
        if (!bIgnoreCancel)
        {
            UOptionalDialogueStartupTaskBase::CancelTask();
        }
    }
    void OnDialogueEnded() override
    {
        RunLog().push_back(GetClass()->GetName() + " ended");
        UOptionalDialogueStartupTaskBase::OnDialogueEnded();
    }
};
// The two subclasses differ in their class alone. That lets PrerequisiteTaskClasses name one of
// them and gives each its own log prefix, such as "RecordedTaskA started".
class URecordedTaskA : public URecordedTask
{
    QS_CLASS(URecordedTaskA, URecordedTask)
};
class URecordedTaskB : public URecordedTask
{
    QS_CLASS(URecordedTaskB, URecordedTask)
};

// Needs a delay before the end fade-in and logs when it is prepared and performed, and whether the performed copy
// saw its preparation.
struct FRecordedPostDialogueAction : FPostDialogueAction
{
    QS_DERIVED_STRUCT(FRecordedPostDialogueAction, FPostDialogueAction)
    float Delay = 0.0f;
    // Belongs to the one copy that was prepared. If the dialogue performed a fresh copy of the
    // action, this would still be false there and the log would read "action performed
    // unprepared".
    bool bPrepared = false;
    void PrepareAction(const FPostDialogueActionContext& Context) override
    {
        bPrepared = true;
        RunLog().push_back("action prepared");
    }
    void PerformAction(const FPostDialogueActionContext& Context) override { RunLog().push_back(bPrepared ? "action performed" : "action performed unprepared"); }
    // Zero by default, which leaves the end fade-in unheld; the delay test sets 2.0 to make the
    // finish wait.
    float GetRequiredDelay() const override { return Delay; }
};

class ARecordedCharacter : public ACinematicCharacter
{
    QS_CLASS(ARecordedCharacter, ACinematicCharacter)
public:
    void EnterCinematicMode(const FCinematicModeStateOverrides& Overrides) override
    {
        // Logged before the base call, so the entry stands ahead of anything the base class itself
        // may cause to be logged.
        RunLog().push_back("entered cinematic mode");
        ACinematicCharacter::EnterCinematicMode(Overrides);
    }
    void ExitCinematicMode() override
    {
        RunLog().push_back("left cinematic mode");
        ACinematicCharacter::ExitCinematicMode();
    }
};

// Answers its voice event with what it was asked for: "kind/count".
class AVoicedCharacter : public ACinematicCharacter
{
    QS_CLASS(AVoicedCharacter, ACinematicCharacter)
public:
    UAkAudioEvent* GetVoiceEvent(uint8 Kind, int32 Flag) const override
    {
        // The uint8 is promoted to an integer by to_string, so kind 1 with flag 1 gives "1/1" and
        // not a raw character. Asked is mutable because this query is const.
        Asked = std::to_string(Kind) + "/" + std::to_string(Flag);
        return Event;
    }
    UAkAudioEvent* Event = nullptr;
    mutable FString Asked;
};

// Says by hand who speaks its current line (the response node does in the game).
class USpokenDialogue : public UCinematicDialogue
{
    QS_CLASS(USpokenDialogue, UCinematicDialogue)
public:
    // The line id is ignored: whichever line is asked about, the speaker is the actor the test has
    // set, or null until it sets one.
    AActor* FindLineSpeaker(const FGuid& LineGuid) const override { return Speaking; }
    AActor* GetSpeakingCharacter() const override { return Speaking; }
    AActor* Speaking = nullptr;
};

class UGivenActorSelector : public UBaseActorSelector
{
    QS_CLASS(UGivenActorSelector, UBaseActorSelector)
public:
    // Hands over an actor the test has already spawned, so a participant can refer to a known
    // object instead of one the dialogue would pick.
    UObject* GetSelectedObject() const override { return Actor; }
    AActor* Actor = nullptr;
};

// Hears the playback starts (a script event).
class UPlaybackListener : public UObject
{
    QS_CLASS(UPlaybackListener, UObject)
public:
    // One entry for each start heard, so a comparison checks both the number of starts and their
    // flags: {false, true} means two starts, the second with the state kept.
    std::vector<bool> Kept;
    void OnPlaybackStarted(UCinematicDialogue*, bool bWasStateKept) { Kept.push_back(bWasStateKept); }
    void Listen(UCinematicSubsystem* Subsystem)
    {
        Subsystem->OnPlaybackStarted.AddUnique(TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(this, FName("OnPlaybackStarted"), &UPlaybackListener::OnPlaybackStarted));
    }
};

class DialogueRunTest : public FEngineTest
{
public:
    void SetUp() override
    {
        FEngineTest::SetUp();
        RunLog().clear();
        // Fixes the minimum that the expected values are computed from: a fade asked with 0.1 s is
        // then logged as "fade out 0.2". The variable outlives the test, hence the reset in
        // TearDown.
        CVarDialogueMinFadeDuration.AsVariable()->Set("0.2");
    }
    void TearDown() override
    {
        CVarDialogueMinFadeDuration.AsVariable()->ResetToDefault();
        // The freeze and the in-progress flag are static state that no world owns. A test that
        // ends early on a failed assertion would otherwise pass them on to the next one.
        DialogueFreezeFrame::StopIndefiniteFreeze();
        UCinematicSubsystem::bCinematicDialogueInProgress = false;
        FEngineTest::TearDown();
    }
    UCinematicSubsystem* Cinematics() const { return World()->GetSubsystem<UCinematicSubsystem>(); }
    UFlowSubsystem* Flows() const { return GameInstance()->GetSubsystem<UFlowSubsystem>(); }

    // Start -> hold -> finish; the hold node keeps the graph running until Release.
    template <typename T = UCinematicDialogue>
    T* MakeAsset(EDialoguePlaybackMode Mode, const char* Name = nullptr)
    {
        // Unnamed assets are numbered within one test as DLG_Run1, DLG_Run2 and so on, so they do
        // not collide. A name is passed where a test compares it or finds the asset by its path.
        const FString AssetName = Name ? FString(Name) : "DLG_Run" + std::to_string(++Made);
        // The package ends in the same name as the asset, which gives paths of the form
        // /Game/Dialogues/VS_Later.VS_Later, the form a soft reference uses.
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Dialogues/" + AssetName));
        T* Asset = NewObject<T>(Package, nullptr, FName(AssetName));
        Asset->PlaybackMode = Mode;
        // The other helpers count on the node ids this makes: 1 in the last part for the start
        // node and 2 for the hold node. Changing them there breaks StartOf, Release and
        // GraphBegan.
        FlowTestGraphs::AddStartHoldFinish<UHoldNode>(*Asset);
        return Asset;
    }
    // Reaches into the asset and not an instance, so a change made through it has to come before
    // Start. Without a node of that id, at() throws.
    static UFlowNode_Start* StartOf(UCinematicDialogue* Asset) { return Cast<UFlowNode_Start>(Asset->Nodes.at(FGuid(0, 0, 0, 1))); }
    // The graph reaches its finish node.
    static void Release(UCinematicDialogue* Instance) { Instance->GetNode(FGuid(0, 0, 0, 2))->TriggerFirstOutput(true); }
    // Asks the hold node and not the phase, because a dialogue stopped during its startup and one
    // that ran its graph both end in Finishing. A completed node still counts as begun.
    static bool GraphBegan(UCinematicDialogue* Instance) { return Instance->GetNode(FGuid(0, 0, 0, 2))->ActivationState != EFlowNodeState::NeverActivated; }

    UCinematicDialogue* Start(UCinematicDialogue* Asset, FDialoguePlaybackParams Params = {})
    {
        // Creation can be refused, and then null is returned and nothing is started. A returned
        // instance need not be running either: a cinematic one that has to queue comes back with
        // its phase still None.
        UCinematicDialogue* Instance = Asset->CreateDialogueInstance(Params);
        if (Instance)
        {
            Instance->StartDialogue(Params);
        }
        return Instance;
    }
    // Fade handlers that log what they are asked for.
    void BindFades()
    {
        UCinematicSubsystem* Subsystem = Cinematics();
        // The handlers log and do nothing more. In particular none reports that a fade out is
        // over, so a test that binds them has to execute OnFadeOutFinished itself before the
        // startup can go on.
        Subsystem->FadeOutHandler.BindLambda([](float Duration) { RunLog().push_back("fade out " + Seconds(Duration)); });
        Subsystem->FadeInHandler.BindLambda([](float Duration) { RunLog().push_back("fade in " + Seconds(Duration)); });
        Subsystem->FadeAbortHandler.BindLambda([] { RunLog().push_back("fade abort"); });
    }
    template <typename T = URecordedTask>
    T* Task(bool bFinishAtStart = false)
    {
        // This local hides the fixture's asset counter of the same name, so making tasks does not
        // change the asset numbering.
        T* Made = NewObject<T>(GetTransientPackage());
        Made->bFinishAtStart = bFinishAtStart;
        return Made;
    }
    // Number of unnamed assets made so far; gtest builds a new fixture for each test, so it begins
    // at 0 every time.
    int32 Made = 0;
};
} // namespace

// Each type above that carries a QS_ declaration needs its registration here. For the action,
// Delay is listed as a property and bPrepared is not.
QS_IMPLEMENT_CLASS(UHoldNode, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(URecordedTask, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(URecordedTaskA, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(URecordedTaskB, "DialogueSystemTests")
QS_IMPLEMENT_STRUCT(FRecordedPostDialogueAction, "DialogueSystemTests", [](auto& S) { QS_PROPERTY(S, Delay); })
QS_IMPLEMENT_CLASS(ARecordedCharacter, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(AVoicedCharacter, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UGivenActorSelector, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(USpokenDialogue, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UPlaybackListener, "DialogueSystemTests")

TEST_F(DialogueRunTest, ACinematicRunGoesFromStartingToItsGraphAndFinishingWithFadesOfAtLeastTheMinimum)
{
    // Has to precede the start: with a fade out handler bound, the dialogue waits for the end of
    // the fade before it starts its tasks.
    BindFades();
    UCinematicDialogue* Asset = MakeAsset(EDialoguePlaybackMode::Cinematic);
    Asset->StartFadeOutTime = 0.1f;
    std::vector<FString> Broadcasts;
    Cinematics()->OnDialogueStarted.AddLambda([&] { Broadcasts.push_back("started"); });
    auto* Listener = NewObject<UPlaybackListener>(World());
    Listener->Listen(Cinematics());
    Cinematics()->OnDialogueFinished.AddLambda([&](UCinematicDialogue*, bool) { Broadcasts.push_back("finished"); });

    FDialoguePlaybackParams Params;
    // This task waits to be finished by hand, so the Starting phase can be checked twice: during
    // the fade out and again while the task runs.
    Params.StartupTasks = {Task()};
    UCinematicDialogue* Instance = Start(Asset, Params);
    ASSERT_NE(Instance, nullptr);
    EXPECT_EQ(Instance->Phase, ECinematicDialoguePhase::Starting);
    EXPECT_EQ(Cinematics()->GetActiveDialogue(), Instance);
    EXPECT_TRUE(UCinematicSubsystem::bCinematicDialogueInProgress);
    EXPECT_EQ(RunLog(), (std::vector<FString>{"fade out 0.2"})) << "0.1 s asked, the minimum done; the tasks wait for the fade";

    // Plays the part of the game's fade reporting its end, which the logging handler does not do.
    Cinematics()->OnFadeOutFinished.Execute();
    EXPECT_EQ(RunLog().back(), "RecordedTask started");
    EXPECT_EQ(Instance->Phase, ECinematicDialoguePhase::Starting);
    RunLog().clear();
    // The last task's finish carries the dialogue into its graph within this same call, so no
    // frame has to pass before the checks.
    Instance->StartupTasks.front()->FinishTask();
    EXPECT_EQ(Instance->Phase, ECinematicDialoguePhase::ExecutingGraph);
    // The fade in is requested before the first node after the start executes, so whatever the
    // graph shows is already being uncovered.
    EXPECT_EQ(RunLog(), (std::vector<FString>{"fade in 1.0", "graph began"}));
    EXPECT_TRUE(Cinematics()->IsSaveLocked());

    RunLog().clear();
    Release(Instance);
    EXPECT_EQ(Instance->Phase, ECinematicDialoguePhase::Finishing);
    // The finish asks for a fade out of 0.0, which is not raised to the 0.2 minimum, then aborts
    // it and fades in. The startup task hears of the end after the fade in was requested.
    EXPECT_EQ(RunLog(), (std::vector<FString>{"fade out 0.0", "fade abort", "fade in 1.0", "RecordedTask ended"}));
    EXPECT_EQ(Cinematics()->GetActiveDialogue(), nullptr);
    EXPECT_FALSE(UCinematicSubsystem::bCinematicDialogueInProgress);
    // No FlowOwner was given, so the run was rooted under the cinematic subsystem, and its root
    // instance has to be gone from there after the finish.
    EXPECT_TRUE(Flows()->GetRootInstancesByOwner(Cinematics()).empty());
    EXPECT_EQ(Broadcasts, (std::vector<FString>{"started", "finished"}));
    EXPECT_EQ(Listener->Kept, (std::vector<bool>{false}));
}

TEST_F(DialogueRunTest, WithoutAFadeTheStartupTasksAndTheGraphBeginAtOnce)
{
    struct FCase
    {
        const char* Name;
        bool bHandlers;
        bool bEntryOverridesFadeOut;
    };
    // Both ways of having no fade out: nobody to perform it, and handlers that are bound while the
    // entry node switches it off.
    for (const FCase& Case : std::vector<FCase>{{"no fade handlers", false, false}, {"the entry node turns the fade out off", true, true}})
    {
        RunLog().clear();
        // The cases share one subsystem, so each begins without these two handlers and binds them
        // only if it asks for them.
        Cinematics()->FadeOutHandler.Unbind();
        Cinematics()->FadeInHandler.Unbind();
        if (Case.bHandlers)
        {
            BindFades();
        }
        UCinematicDialogue* Asset = MakeAsset(EDialoguePlaybackMode::Cinematic);
        // The value below is false in both cases; what differs is whether the entry node's
        // override is switched on.
        StartOf(Asset)->EndTransitionOverride.bOverrideFadeOut = Case.bEntryOverridesFadeOut;
        StartOf(Asset)->EndTransitionOverride.bPerformFadeOut = false;
        FDialoguePlaybackParams Params;
        // Finishes as it starts, so the whole startup is over when Start returns and no call from
        // outside is needed.
        Params.StartupTasks = {Task(true)};
        UCinematicDialogue* Instance = Start(Asset, Params);
        ASSERT_NE(Instance, nullptr) << Case.Name;
        // With the handlers bound, a performed fade out would be the first entry. Looking at the
        // front is therefore enough, whatever fade in follows.
        EXPECT_EQ(RunLog().front(), "RecordedTask started") << Case.Name;
        EXPECT_EQ(Instance->Phase, ECinematicDialoguePhase::ExecutingGraph) << Case.Name;
        // Frees the active slot; otherwise the next case's dialogue would be queued behind this
        // one and would not start.
        Instance->StopDialogue(true);
        EXPECT_EQ(Cinematics()->GetActiveDialogue(), nullptr) << Case.Name;
    }
}

TEST_F(DialogueRunTest, AStopWhileStartingCancelsTheTasksAbortsTheFadeAndNeverBeginsTheGraph)
{
    BindFades();
    FDialoguePlaybackParams Params;
    Params.StartupTasks = {Task()};
    UCinematicDialogue* Instance = Start(MakeAsset(EDialoguePlaybackMode::Cinematic), Params);
    // Brings the dialogue to the middle of its startup: the fade out is over and the task has
    // started but not finished.
    Cinematics()->OnFadeOutFinished.Execute();
    RunLog().clear();
    Instance->StopDialogue(false);
    // The tasks are cancelled and told of the end before the fade is aborted, so none of them is
    // still at work when the picture comes back.
    EXPECT_EQ(RunLog().front(), "RecordedTask cancelled");
    EXPECT_EQ(RunLog()[1], "RecordedTask ended");
    EXPECT_EQ(RunLog()[2], "fade abort");
    EXPECT_EQ(Instance->Phase, ECinematicDialoguePhase::Finishing);
    // A finish reported after the cancel must have no effect: the phase is already Finishing, and
    // beginning the graph now would revive a stopped dialogue.
    Instance->StartupTasks.front()->FinishTask();
    EXPECT_FALSE(GraphBegan(Instance));
    EXPECT_EQ(Cinematics()->GetActiveDialogue(), nullptr);

    // A gameplay dialogue's task that reports after the stop does not begin its graph either.
    FDialoguePlaybackParams Gameplay;
    Gameplay.StartupTasks = {Task()};
    UCinematicDialogue* Beside = Start(MakeAsset(EDialoguePlaybackMode::Gameplay), Gameplay);
    // (a task that keeps reporting after its cancel)
    Cast<URecordedTask>(Beside->StartupTasks.front())->bIgnoreCancel = true;
    Beside->StopDialogue(true);
    // The base cancel was skipped for this task, so its report can still go out. What keeps the
    // graph from beginning is then the dialogue's own state after the stop.
    Beside->StartupTasks.front()->FinishTask();
    EXPECT_FALSE(GraphBegan(Beside));
    EXPECT_TRUE(Cinematics()->ActiveGameplayDialogues.empty());
}

TEST_F(DialogueRunTest, StartupTasksStartByTheClassesTheyWaitFor)
{
    struct FCase
    {
        const char* Name;
        // A function and not a ready list, so each case creates its tasks when its turn comes,
        // through the fixture it is given.
        std::function<std::vector<UDialogueStartupTaskBase*>(DialogueRunTest&)> Tasks;
        // The whole log right after Start. The dialogues are gameplay ones and no fade handlers
        // are bound, so it holds nothing but the tasks started without waiting.
        std::vector<FString> BeforeFirstFinish;
    };
    const std::vector<FCase> Cases = {
        {"B waits for A",
         [](DialogueRunTest& T) {
             auto* B = T.Task<URecordedTaskB>();
             B->PrerequisiteTaskClasses = {URecordedTaskA::StaticClass()};
             // B stands first in the list although it waits, so starting the tasks simply in list
             // order would log B and fail the case.
             return std::vector<UDialogueStartupTaskBase*>{B, T.Task<URecordedTaskA>()};
         },
         {"RecordedTaskA started"}},
        {"a class no task has counts as met",
         [](DialogueRunTest& T) {
             auto* B = T.Task<URecordedTaskB>();
             // No task of class A is handed over here. Waiting for one would hold the dialogue in
             // its startup for good, so B has to start at once.
             B->PrerequisiteTaskClasses = {URecordedTaskA::StaticClass()};
             return std::vector<UDialogueStartupTaskBase*>{B};
         },
         {"RecordedTaskB started"}},
        {"two tasks of A: B waits for both",
         [](DialogueRunTest& T) {
             auto* B = T.Task<URecordedTaskB>();
             B->PrerequisiteTaskClasses = {URecordedTaskA::StaticClass()};
             // Neither A names a prerequisite, so both start together and the log holds the same
             // entry twice before anything is finished.
             return std::vector<UDialogueStartupTaskBase*>{T.Task<URecordedTaskA>(), T.Task<URecordedTaskA>(), B};
         },
         {"RecordedTaskA started", "RecordedTaskA started"}},
    };
    for (const FCase& Case : Cases)
    {
        RunLog().clear();
        FDialoguePlaybackParams Params;
        Params.StartupTasks = Case.Tasks(*this);
        UCinematicDialogue* Instance = Start(MakeAsset(EDialoguePlaybackMode::Gameplay), Params);
        ASSERT_NE(Instance, nullptr) << Case.Name;
        EXPECT_EQ(RunLog(), Case.BeforeFirstFinish) << Case.Name;
        // Finish whatever has started, one at a time, until the graph begins; B starts only once every A has.
        std::set<UDialogueStartupTaskBase*> Finished;
        // Each round finishes one task. The largest case needs three (A, A, then B), and the
        // fourth is spare; the bound ends the loop if the graph does not begin.
        for (int32 Round = 0; Round < 4 && !GraphBegan(Instance); ++Round)
        {
            // Walks a copy of the list, because a finish can start further tasks or begin the
            // graph while the loop is still running.
            for (UDialogueStartupTaskBase* Each : std::vector<UDialogueStartupTaskBase*>(Instance->StartupTasks))
            {
                // insert reports true only for a task not seen before, so one that still counts as
                // started after its finish is not finished again.
                if (Each->IsStarted() && Cast<URecordedTask>(Each) && Finished.insert(Each).second)
                {
                    Each->FinishTask();
                    break;
                }
            }
        }
        EXPECT_TRUE(GraphBegan(Instance)) << Case.Name;
        EXPECT_EQ(RunLog().back(), "graph began") << Case.Name;
        EXPECT_NE(std::ranges::find(RunLog(), "RecordedTaskB started"), RunLog().end()) << Case.Name;
        Instance->StopDialogue(true);
    }
}

TEST_F(DialogueRunTest, AFrozenEndKeepsItsFrameUntilTheNextCinematicDialogueBeginsItsGraph)
{
    BindFades();
    auto* Listener = NewObject<UPlaybackListener>(World());
    Listener->Listen(Cinematics());
    std::vector<bool> KeptAtFinish;
    // The flag passed with the finish tells whether the end state is kept, which the frozen end
    // has to report as true.
    Cinematics()->OnDialogueFinished.AddLambda([&](UCinematicDialogue*, bool bKeep) { KeptAtFinish.push_back(bKeep); });
    UCinematicDialogue* FirstAsset = MakeAsset(EDialoguePlaybackMode::Cinematic);
    // With the handlers bound, a start fade would wait for its end to be reported. Switching it
    // off lets Start run straight into the graph.
    FirstAsset->bPerformFadeOutOnStart = false;
    FirstAsset->bFreezeFrameOnEnd = true;
    UCinematicDialogue* First = Start(FirstAsset);
    RunLog().clear();
    Release(First);
    // Minus one marks a freeze without a set end. Once the next dialogue releases it, the count is
    // an ordinary number of frames, checked as 1 below.
    EXPECT_EQ(DialogueFreezeFrame::GetFreezeFrameCount(), -1);
    EXPECT_EQ(RunLog(), (std::vector<FString>{})) << "no fades at a frozen end";
    EXPECT_EQ(KeptAtFinish, (std::vector<bool>{true}));

    // The process-wide view extension keeps frozen frames out of the temporal history.
    ASSERT_FALSE(FSceneViewExtensions::GetExtensions().empty());
    FSceneViewFamilyFlags Family;
    // Takes the last registered extension to be the freeze frame's and looks at what it does to
    // the flags of a view family while the freeze is on.
    FSceneViewExtensions::GetExtensions().back()->BeginRenderViewFamily(Family);
    EXPECT_FALSE(Family.bAccumulateTemporalHistory);

    // This asset keeps its default start fade and nobody reports a fade as over, so reaching the
    // graph shows that the frozen picture stands in for the fade out.
    UCinematicDialogue* Second = Start(MakeAsset(EDialoguePlaybackMode::Cinematic));
    EXPECT_EQ(Second->Phase, ECinematicDialoguePhase::ExecutingGraph) << "no fade out while frozen";
    EXPECT_EQ(RunLog(), (std::vector<FString>{"fade in 1.0", "graph began"}));
    // The listener heard both starts: the first had no earlier state to keep, the second took over
    // the frozen one.
    EXPECT_EQ(Listener->Kept, (std::vector<bool>{false, true}));
    EXPECT_FALSE(DialogueFreezeFrame::IsIndefiniteFreezeActive());
    EXPECT_EQ(DialogueFreezeFrame::GetFreezeFrameCount(), 1) << "one more frame held as the freeze is released";
    Second->StopDialogue(true);
}

TEST_F(DialogueRunTest, TheEndFadeOutEndsWithTheLastSequenceAndIsNotRepeatedAtTheFinish)
{
    BindFades();
    UCinematicDialogue* Asset = MakeAsset(EDialoguePlaybackMode::Cinematic);
    Asset->bPerformFadeOutOnStart = false;
    // Raised to the 0.2 minimum, so in a sequence of one second the fade has to begin at 0.8 s and
    // not at 0.9 s.
    Asset->EndFadeOutTime = 0.1f;
    UCinematicDialogue* Instance = Start(Asset);
    auto* Sequence = NewObject<ULevelSequence>(World());
    Sequence->MovieScene = NewObject<UMovieScene>(Sequence);
    const FFrameRate Ticks = Sequence->MovieScene->GetTickResolution();
    // The range is counted in ticks, so the numerator over the denominator is one second whatever
    // the resolution: 24000/1, for example, would give 24000 ticks.
    Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), Ticks.Numerator / Ticks.Denominator);
    auto* Player = NewObject<ULevelSequencePlayer>(World());
    Player->Initialize(Sequence, World());
    // Scheduled before Play, so the dialogue is already watching when the first update moves the
    // sequence.
    Instance->ScheduleEndFadeOut(Player);
    Player->Play();
    RunLog().clear();
    Player->Update(0.5f);
    EXPECT_EQ(RunLog(), (std::vector<FString>{}));
    // Brings the position to 0.801 s. The extra millisecond keeps float rounding from leaving it
    // just short of the 0.8 s where the fade begins.
    Player->Update(0.3f + 0.001f);
    ASSERT_EQ(RunLog().size(), 1u) << "0.2 s left: the minimum fade";
    EXPECT_EQ(RunLog().front(), "fade out 0.2");
    // At about 0.9 s the position is still inside the fade window, so a check on the remaining
    // time alone would ask for the fade again.
    Player->Update(0.1f);
    EXPECT_EQ(RunLog().size(), 1u) << "once";
    Release(Instance);
    // The entry at index 0 is still the sequence's fade. An ordinary finish would put "fade out
    // 0.0" at index 1, ahead of the abort.
    EXPECT_EQ(RunLog()[1], "fade abort") << "no second fade out at the finish";
}

TEST_F(DialogueRunTest, APostDialogueActionsDelayHoldsTheEndFadeInAndAStopFadesInAtOnce)
{
    BindFades();
    UCinematicDialogue* Asset = MakeAsset(EDialoguePlaybackMode::Cinematic);
    Asset->bPerformFadeOutOnStart = false;
    FDialogueSequenceActor Participant;
    Participant.IdentityTag = FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle"));
    FRecordedPostDialogueAction Action;
    // Set before Make, which stores a copy of the action; a later change to this local would not
    // reach the participant.
    Action.Delay = 2.0f;
    Participant.AdditionalPostDialogueActions.push_back(FInstancedStruct::Make(Action));
    Asset->Spawners.push_back(Participant);
    // The same asset runs twice: first the delay is waited out, then a stop cuts it short.
    for (const bool bStopMeanwhile : {false, true})
    {
        UCinematicDialogue* Instance = Start(Asset);
        // Counts the ends reported by this run. Both the timer and the stop can end it, and
        // together they must give exactly one.
        int32 RunFinished = 0;
        Instance->OnDialogueRunFinished.AddLambda([&RunFinished] { ++RunFinished; });
        RunLog().clear();
        Release(Instance);
        // The log stops after the action, without the abort and fade in of an undelayed finish:
        // the action has been performed and the screen stays covered.
        EXPECT_EQ(RunLog(), (std::vector<FString>{"fade out 0.0", "action prepared", "action performed"}));
        EXPECT_TRUE(Instance->bWaitingForEndFadeIn);
        if (bStopMeanwhile)
        {
            // (before its frame ends: the released instance is gone after it)
            Instance->StopDialogue(true);
        }
        else
        {
            // 1.9 s is still short of the 2.0 s delay; the 0.2 s that follow bring it to 2.1 s,
            // past the delay.
            Loop.TickSeconds(1.9);
            EXPECT_EQ(RunFinished, 0);
            Loop.TickSeconds(0.2);
        }
        EXPECT_EQ(RunLog().back(), "fade in 1.0") << bStopMeanwhile;
        EXPECT_EQ(RunFinished, 1) << bStopMeanwhile;
        // Goes well past the moment the delay would have run out, so a timer that survived the
        // stop would raise the count to 2.
        Loop.TickSeconds(2.0);
        EXPECT_EQ(RunFinished, 1) << "the timer went with the stop";
    }
}

TEST_F(DialogueRunTest, AsTheGraphBeginsEachSpeakersMeshRefreshesItsPoseAndAFollowerTakesItsLeaders)
{
    UCinematicDialogue* Asset = MakeAsset(EDialoguePlaybackMode::Cinematic);
    Asset->bPerformFadeOutOnStart = false;
    auto* Plain = World()->SpawnActor<ARecordedCharacter>();
    auto* Follower = World()->SpawnActor<ARecordedCharacter>();
    auto* Leader = World()->SpawnActor<ARecordedCharacter>();
    // The leader is not entered as a participant, so its own count shows whether a follower's
    // refresh also touches the mesh it follows.
    Follower->GetMesh()->SetLeaderPoseComponent(Leader->GetMesh());
    for (const auto& [Actor, TagName] : std::vector<std::pair<AActor*, const char*>>{{Plain, "Dialogue.Idle"}, {Follower, "Dialogue.LookAtTarget"}})
    {
        auto* Selector = NewObject<UGivenActorSelector>(Asset);
        Selector->Actor = Actor;
        FDialogueSequenceActor Participant;
        Participant.SelectActor = Selector;
        Participant.IdentityTag = FGameplayTag::RequestGameplayTag(FName(TagName));
        Participant.bBindToSpawnedActor = true;
        Asset->Spawners.push_back(Participant);
    }
    // The counts are compared as differences, so refreshes that came with spawning or with setting
    // the leader do not matter.
    const int32 PlainBefore = Plain->GetMesh()->GetBoneRefreshCount();
    const int32 FollowerBefore = Follower->GetMesh()->GetBoneRefreshCount();
    const int32 LeaderBefore = Leader->GetMesh()->GetBoneRefreshCount();
    UCinematicDialogue* Instance = Start(Asset);
    ASSERT_NE(Instance, nullptr);
    // Without a start fade or startup tasks the graph begins inside Start, so the refreshes have
    // happened by now.
    ASSERT_TRUE(GraphBegan(Instance));
    EXPECT_EQ(Plain->GetMesh()->GetBoneRefreshCount(), PlainBefore + 1);
    EXPECT_EQ(Follower->GetMesh()->GetBoneRefreshCount(), FollowerBefore + 1) << "from its leader's pose";
    EXPECT_EQ(Leader->GetMesh()->GetBoneRefreshCount(), LeaderBefore) << "no speaker";
    Instance->StopDialogue(true);
}

TEST_F(DialogueRunTest, TheCinematicFinishWorkRunsItsStepsInOrder)
{
    BindFades();
    UCinematicDialogue* Asset = MakeAsset(EDialoguePlaybackMode::Cinematic);
    Asset->bPerformFadeOutOnStart = false;
    auto* Preset = NewObject<UDialogueAudioPreset>(GetTransientPackage());
    Preset->DialogueEndEvent = NewObject<UAkAudioEvent>(Preset, nullptr, FName("Play_DialogueEnd"));
    Asset->AudioPreset = Preset;
    auto* Speaker = World()->SpawnActor<ARecordedCharacter>();
    auto* Selector = NewObject<UGivenActorSelector>(Asset);
    Selector->Actor = Speaker;
    FDialogueSequenceActor Participant;
    Participant.SelectActor = Selector;
    Participant.IdentityTag = FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle"));
    Participant.bBindToSpawnedActor = true;
    // This action asks for no delay, so the fade in is not held back and comes before the action
    // is even prepared.
    Participant.AdditionalPostDialogueActions.push_back(FInstancedStruct::Make(FRecordedPostDialogueAction()));
    Asset->Spawners.push_back(Participant);

    FDialoguePlaybackParams Params;
    Params.StartupTasks = {Task(true)};
    UCinematicDialogue* Instance = Start(Asset, Params);
    EXPECT_TRUE(Speaker->IsInCinematicMode());
    // These four broadcasts write to the same log as the fades, the character, the task and the
    // action, which is what lets one list describe the whole finish.
    Instance->OnReleaseHeldSequences.AddLambda([] { RunLog().push_back("held sequences released"); });
    Instance->OnDialogueRunFinished.AddLambda([] { RunLog().push_back("run finished"); });
    Cinematics()->OnPlaybackFinished.AddLambda([] { RunLog().push_back("playback finished"); });
    Cinematics()->OnDialogueFinished.AddLambda([](UCinematicDialogue*, bool) { RunLog().push_back("dialogue finished"); });
    ASSERT_NE(Instance->AudioPreset, nullptr);
    ASSERT_NE(Instance->AudioPreset->DialogueEndEvent, nullptr);
    // The audio device is reached through a global getter and its list may already hold posts, so
    // the test counts from here on.
    const size_t PostsBefore = FAkAudioDevice::Get()->GetPosts().size();
    RunLog().clear();
    Release(Instance);
    // The screen is covered first, the held sequences and the character are let go behind it, and
    // only then does the fade in follow. Moving the release of either after the fade in would let
    // the player see the change.
    const std::vector<FString> Expected = {"fade out 0.0",    "held sequences released", "left cinematic mode", "playback finished", "run finished",
                                           "fade abort",      "fade in 1.0",             "dialogue finished",   "RecordedTask ended",
                                           "action prepared", "action performed"};
    EXPECT_EQ(RunLog(), Expected);
    ASSERT_EQ(FAkAudioDevice::Get()->GetPosts().size(), PostsBefore + 1);
    EXPECT_EQ(FAkAudioDevice::Get()->GetPosts().back().Event, Preset->DialogueEndEvent);
    const UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(World());
    ASSERT_NE(Global, nullptr);
    EXPECT_EQ(FAkAudioDevice::Get()->GetPosts().back().Component.Get(), Global) << "on the global emitter";
    EXPECT_FALSE(Speaker->IsInCinematicMode());
    EXPECT_TRUE(Instance->PostDialogueActionInstances.empty());
}

TEST_F(DialogueRunTest, CinematicDialoguesQueueAndStartInRequestOrderEachAfterThePreviousFinished)
{
    std::vector<FString> Events;
    std::vector<UCinematicDialogue*> Instances;
    // Reads the active dialogue during the broadcast, so the subsystem has to set it before
    // announcing the start. The name comes from the template asset, since the instance is a
    // separate object.
    Cinematics()->OnDialogueStarted.AddLambda([&] { Events.push_back("started " + Cinematics()->GetActiveDialogue()->TemplateAsset->GetName()); });
    Cinematics()->OnDialogueFinished.AddLambda([&](UCinematicDialogue* Dialogue, bool) { Events.push_back("finished " + Dialogue->TemplateAsset->GetName()); });
    for (const char* Name : {"DLG_One", "DLG_Two", "DLG_Withdrawn", "DLG_Three"})
    {
        // The first dialogue runs at once and the other three wait, which gives the queue size of
        // 3 checked below.
        Instances.push_back(Start(MakeAsset(EDialoguePlaybackMode::Cinematic, Name)));
    }
    EXPECT_EQ(Cinematics()->QueuedDialogues.size(), 3u);
    // A queued one stopped before its turn leaves the queue and the flow subsystem, and the active one plays on.
    Instances[2]->StopDialogue(true);
    // Also dropped from the test's own list, so that indexes 1 and 2 now mean DLG_Two and
    // DLG_Three in the releases below.
    Instances.erase(Instances.begin() + 2);
    EXPECT_EQ(Cinematics()->QueuedDialogues.size(), 2u);
    // The running dialogue and the two still waiting: a queued dialogue is already a root flow of
    // the subsystem before its turn.
    EXPECT_EQ(Flows()->GetRootInstancesByOwner(Cinematics()).size(), 3u);
    EXPECT_EQ(Cinematics()->GetActiveDialogue(), Instances[0]);
    EXPECT_EQ(Instances[1]->Phase, ECinematicDialoguePhase::None);
    // Finishing the first starts the next within the same call, which is why the flag checked
    // afterwards is true and not false.
    Release(Instances[0]);
    EXPECT_TRUE(UCinematicSubsystem::bCinematicDialogueInProgress) << "set again for the queued one that runs";
    Release(Instances[1]);
    Release(Instances[2]);
    EXPECT_EQ(Events, (std::vector<FString>{"started DLG_One", "finished DLG_One", "started DLG_Two", "finished DLG_Two", "started DLG_Three",
                                            "finished DLG_Three"}));
    EXPECT_FALSE(UCinematicSubsystem::bCinematicDialogueInProgress);
}

TEST_F(DialogueRunTest, ACinematicDialogueOfAnotherOwnerLeavesNoRootFlowBehindAndStartsAgain)
{
    UCinematicDialogue* Asset = MakeAsset(EDialoguePlaybackMode::Cinematic);
    FDialoguePlaybackParams Params;
    AActor* Owner = World()->SpawnActor<AActor>();
    // Roots the flow under an ordinary actor and not the cinematic subsystem, so the cleanup at
    // the finish has to use the instance's own owner.
    Params.FlowOwner = Owner;
    // The same asset and owner go twice, so a root flow left over from the first round is still in
    // place when the second start is made.
    for (int32 Round = 0; Round < 2; ++Round)
    {
        UCinematicDialogue* Instance = Start(Asset, Params);
        ASSERT_NE(Instance, nullptr) << Round;
        EXPECT_EQ(Instance->GetOwner(), Owner);
        Release(Instance);
        EXPECT_TRUE(Flows()->GetRootInstancesByOwner(Owner).empty()) << Round;
    }
}

TEST_F(DialogueRunTest, GameplayDialoguesMakeRoomAsTheirModeSays)
{
    UCinematicDialogue* Barks = MakeAsset(EDialoguePlaybackMode::Gameplay);
    UCinematicDialogue* First = Start(Barks);
    UCinematicDialogue* Again = Start(Barks);
    ASSERT_NE(Again, nullptr);
    EXPECT_EQ(First->Phase, ECinematicDialoguePhase::Finishing) << "a Gameplay asset started twice stops its first instance";
    EXPECT_EQ(Cinematics()->ActiveGameplayDialogues.size(), 1u);

    auto* Voices = MakeAsset<UVoiceSet>(EDialoguePlaybackMode::Gameplay);
    // Each voice runs for its own character.
    FDialoguePlaybackParams ForOne;
    // The two starts share one asset and differ in their owner, so the flow subsystem can tell
    // their root flows apart.
    ForOne.FlowOwner = World()->SpawnActor<AActor>();
    FDialoguePlaybackParams ForTwo;
    ForTwo.FlowOwner = World()->SpawnActor<AActor>();
    UCinematicDialogue* VoiceOne = Start(Voices, ForOne);
    UCinematicDialogue* VoiceTwo = Start(Voices, ForTwo);
    ASSERT_NE(VoiceTwo, nullptr);
    EXPECT_EQ(VoiceOne->Phase, ECinematicDialoguePhase::ExecutingGraph) << "a voice set keeps both";
    // The second bark and the two voices; the first bark left the list when its asset was started
    // again.
    EXPECT_EQ(Cinematics()->ActiveGameplayDialogues.size(), 3u);

    std::vector<FString> Stopped;
    for (UCinematicDialogue* Each : {Again, VoiceOne, VoiceTwo})
    {
        // The pointers are captured by value because the loop variable is gone when the broadcast
        // comes; the list is captured by reference so the outer one is filled.
        Each->OnDialogueRunFinished.AddLambda([&Stopped, Each, Again, VoiceOne] { Stopped.push_back(Each == Again ? "barks" : Each == VoiceOne ? "voice one" : "voice two"); });
    }
    UCinematicDialogue* Cinematic = MakeAsset(EDialoguePlaybackMode::Cinematic);
    Cinematics()->OnDialogueStarted.AddLambda([&] { EXPECT_EQ(Stopped.size(), 3u) << "all stopped before the cinematic one exists"; });
    ASSERT_NE(Start(Cinematic), nullptr);
    // The exact reverse of the order in which they were started: the newest gameplay dialogue is
    // stopped first.
    EXPECT_EQ(Stopped, (std::vector<FString>{"voice two", "voice one", "barks"}));
    // The refusal comes from creating the instance, so the helper returns null without having
    // called StartDialogue.
    EXPECT_EQ(Start(MakeAsset(EDialoguePlaybackMode::Gameplay)), nullptr) << "refused while a cinematic one runs";
    Cinematics()->GetActiveDialogue()->StopDialogue(true);
}

TEST_F(DialogueRunTest, CancellingACharactersGameplayDialoguesGoesByInterruptibilityPriorityAndVoiceSetType)
{
    auto* Speaker = World()->SpawnActor<ARecordedCharacter>();
    const FGameplayTag Identity = FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle"));
    struct FCase
    {
        const char* Name;
        bool bVoiceSet;
        int32 Priority;
        bool bInterruptible;
        bool bOnlyInterruptable;
        // A dialogue is stopped when its priority is at most this number: with 5, a priority of 5
        // stops and 6 plays on. Minus one removes the limit, so even 60 stops.
        int32 Threshold;
        // An excluded tag covers its children too: the voice set runs as Dialogue.AutoLookAt.Left
        // and is spared by excluding Dialogue.AutoLookAt.
        std::vector<const char*> Excluded;
        bool bStopped;
    };
    const std::vector<FCase> Cases = {
        {"priority at the threshold", false, 5, false, false, 5, {}, true},
        {"priority above the threshold", false, 6, false, false, 5, {}, false},
        {"any priority", false, 60, false, false, -1, {}, true},
        {"not interruptible", false, 0, false, true, -1, {}, false},
        {"interruptible", false, 0, true, true, -1, {}, true},
        {"voice set of an excluded parent type", true, 0, true, false, -1, {"Dialogue.AutoLookAt"}, false},
        {"voice set, nothing excluded", true, 0, true, false, -1, {}, true},
    };
    UCinematicSettings* Settings = UCinematicSettings::Get();
    // The settings object is shared beyond this test, so the map is copied here and put back at
    // the end.
    const auto SavedInputs = Settings->InputNameByVoiceSetType;
    const FGameplayTag Type = FGameplayTag::RequestGameplayTag(FName("Dialogue.AutoLookAt.Left"));
    // A voice set can be started by a type only if the type has an entry in this map naming the
    // graph input to enter by.
    Settings->InputNameByVoiceSetType[Type] = FName("In");
    for (const FCase& Case : Cases)
    {
        UCinematicDialogue* Asset = Case.bVoiceSet ? MakeAsset<UVoiceSet>(EDialoguePlaybackMode::Gameplay) : MakeAsset(EDialoguePlaybackMode::Gameplay);
        UCinematicDialogue* Instance = nullptr;
        if (Case.bVoiceSet)
        {
            // This call creates and starts the instance itself. It takes the priority but not the
            // case's interruptible flag, so the voice set cases leave the interruptible filter
            // off.
            Instance = Asset->StartVoiceSetByType(Type, Speaker, {}, Case.Priority);
        }
        else
        {
            FDialoguePlaybackParams Params;
            Params.Priority = Case.Priority;
            Params.bIsInterruptible = Case.bInterruptible;
            Instance = Start(Asset, Params);
        }
        ASSERT_NE(Instance, nullptr) << Case.Name;
        // The cancel looks for dialogues in which the character is bound, so without this binding
        // it would pass the instance by.
        Instance->BindSpeakerActor(Speaker, Identity);
        FGameplayTagContainer Excluded;
        for (const char* Tag : Case.Excluded)
        {
            Excluded.AddTag(FGameplayTag::RequestGameplayTag(FName(Tag)));
        }
        // Uses the widest filters there are (no interruptible limit, no priority limit, nothing
        // excluded), so what spares the dialogue can only be that the character is a different
        // one.
        Cinematics()->CancelGameplayDialoguesForCharacter(World()->SpawnActor<ARecordedCharacter>(), false, -1, {});
        EXPECT_EQ(Instance->Phase, ECinematicDialoguePhase::ExecutingGraph) << Case.Name << ": another character's cancel";
        Cinematics()->CancelGameplayDialoguesForCharacter(Speaker, Case.bOnlyInterruptable, Case.Threshold, Excluded);
        EXPECT_EQ(Instance->Phase == ECinematicDialoguePhase::Finishing, Case.bStopped) << Case.Name;
        // Ends the dialogues a case was meant to spare, so that the next case begins with none of
        // them running.
        Instance->StopDialogue(true);
    }
    Settings->InputNameByVoiceSetType = SavedInputs;
}

TEST_F(DialogueRunTest, AVoiceTagStartPlaysTheCharactersOwnVoiceSetAndLoadsItFirstWhenNeeded)
{
    UCinematicSettings* Settings = UCinematicSettings::Get();
    const auto SavedInputs = Settings->InputNameByVoiceSetType;
    const FGameplayTag Type = FGameplayTag::RequestGameplayTag(FName("Dialogue.AutoLookAt.Left"));
    const FGameplayTag NoEntry = FGameplayTag::RequestGameplayTag(FName("Dialogue.AutoLookAt"));
    Settings->InputNameByVoiceSetType[Type] = FName("In");
    std::vector<FString> Finished;
    // Makes a callback that writes down its name. The name is copied into it, while the list is
    // shared by all of them, so the order of the calls can be compared.
    const auto Report = [&Finished](const char* Name) { return TDelegate<void()>::CreateLambda([&Finished, Name] { Finished.push_back(Name); }); };
    // The gameplay dialogue added last, or null when none runs.
    const auto Running = [this] { return Cinematics()->ActiveGameplayDialogues.empty() ? nullptr : Cinematics()->ActiveGameplayDialogues.back().Get(); };

    auto* Speaker = World()->SpawnActor<ARecordedCharacter>();
    EXPECT_FALSE(Cinematics()->StartVoiceTagDialogue(nullptr, Type, {}, 2));
    EXPECT_FALSE(Cinematics()->StartVoiceTagDialogue(Speaker, Type, {}, 2)) << "no voice set";

    // A voice set in memory starts at once; a type without an entry is refused without a callback.
    auto* InMemory = MakeAsset<UVoiceSet>(EDialoguePlaybackMode::Gameplay);
    InMemory->VoiceTag = FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle"));
    Speaker->VoiceTag = InMemory->VoiceTag;
    Speaker->VoiceSet = InMemory;
    // The set is already loaded, so a missing entry is found at once and the caller learns of it
    // by the return value. That "no entry" is absent from the list checked below shows the
    // callback stayed silent.
    EXPECT_FALSE(Cinematics()->StartVoiceTagDialogue(Speaker, NoEntry, Report("no entry"), 2));
    EXPECT_TRUE(Cinematics()->StartVoiceTagDialogue(Speaker, Type, Report("in memory"), 2));
    ASSERT_NE(Running(), nullptr);
    EXPECT_EQ(Running()->VoiceSetTypeTag, Type);
    // The speaker is bound under the voice tag it shares with the set, which is how the set's
    // lines find their character.
    EXPECT_EQ(Running()->FindBoundCharacter(InMemory->VoiceTag), Speaker);
    Running()->StopDialogue(true);
    EXPECT_EQ(Finished, (std::vector<FString>{"in memory"}));
    Finished.clear();

    // Loading: a second request replaces the first, which hears at once and whose load is given up.
    auto* Later = World()->SpawnActor<ARecordedCharacter>();
    // Nothing exists at this path yet, so the request has to go through a load and cannot start
    // the set at once.
    Later->VoiceSet = TSoftObjectPtr<UVoiceSet>(FSoftObjectPath("/Game/Dialogues/VS_Later.VS_Later"));
    EXPECT_TRUE(Cinematics()->StartVoiceTagDialogue(Later, Type, Report("first"), 2));
    ASSERT_EQ(Cinematics()->PendingVoiceSetLoads.size(), 1u);
    // A copy of the shared handle, because the second request replaces the pending entry and the
    // old handle could no longer be reached through it.
    const std::shared_ptr<FStreamableHandle> FirstLoad = Cinematics()->PendingVoiceSetLoads[0].second.Handle;
    EXPECT_TRUE(Cinematics()->StartVoiceTagDialogue(Later, Type, Report("second"), 3));
    // The replaced caller is told within the second call itself, without waiting for a frame or
    // for the load.
    EXPECT_EQ(Finished, (std::vector<FString>{"first"}));
    EXPECT_TRUE(FirstLoad->WasCanceled());
    EXPECT_EQ(Cinematics()->PendingVoiceSetLoads.size(), 1u);
    EXPECT_EQ(Running(), nullptr) << "nothing plays before the load";

    // Loads after which nothing plays tell their callers: the character is gone, the type has no entry.
    auto* Gone = World()->SpawnActor<ARecordedCharacter>();
    Gone->VoiceSet = Later->VoiceSet;
    EXPECT_TRUE(Cinematics()->StartVoiceTagDialogue(Gone, Type, Report("gone"), 2));
    // Destroyed while its load is pending, so the character has to be checked again when the load
    // completes.
    Gone->Destroy();
    auto* Unplayable = World()->SpawnActor<ARecordedCharacter>();
    Unplayable->VoiceSet = Later->VoiceSet;
    // Accepted although the type has no entry, unlike the set in memory above: with the set not
    // yet loaded, the failure can only be told later, through the callback.
    EXPECT_TRUE(Cinematics()->StartVoiceTagDialogue(Unplayable, NoEntry, Report("no entry after the load"), 2));

    // Puts an asset at the awaited path before the frame in which the loads complete; made any
    // later, the pending requests would not find it.
    MakeAsset<UVoiceSet>(EDialoguePlaybackMode::Gameplay, "VS_Later");
    Loop.TickFrames(1);
    EXPECT_TRUE(Cinematics()->PendingVoiceSetLoads.empty());
    ASSERT_NE(Running(), nullptr) << "the second request plays once loaded";
    EXPECT_EQ(Running()->Priority, 3);
    EXPECT_EQ(Cinematics()->ActiveGameplayDialogues.size(), 1u);
    // The callbacks come in the order of the requests. "second" is missing because its dialogue is
    // still running and reports when it ends.
    EXPECT_EQ(Finished, (std::vector<FString>{"first", "gone", "no entry after the load"}));
    Running()->StopDialogue(true);
    Settings->InputNameByVoiceSetType = SavedInputs;
}

TEST_F(DialogueRunTest, ARunningDialogueAnswersItsSpeakersBindingsFromItsGraphsBeginToItsEnd)
{
    UCinematicBindingSubsystem* Bindings = World()->GetSubsystem<UCinematicBindingSubsystem>();
    ASSERT_NE(Bindings, nullptr);
    const FGameplayTag Tag = FGameplayTag::RequestGameplayTag(FName("Dialogue.Idle"));
    const auto Listed = [Bindings](UObject* Dialogue) {
        // Keeps the returned list in a local, so both ends of the search belong to the same
        // container.
        const std::vector<UObject*> Resolvers = Bindings->GetResolvers();
        return std::ranges::find(Resolvers, Dialogue) != Resolvers.end();
    };
    for (const EDialoguePlaybackMode Mode : {EDialoguePlaybackMode::Cinematic, EDialoguePlaybackMode::Gameplay})
    {
        FDialoguePlaybackParams Params;
        // The pointer is kept because the test holds the dialogue before its graph with this task
        // and lets it go on by finishing it.
        auto* Held = Task();
        Params.StartupTasks = {Held};
        UCinematicDialogue* Instance = Start(MakeAsset(Mode), Params);
        ASSERT_NE(Instance, nullptr);
        auto* Speaker = World()->SpawnActor<AVoicedCharacter>();
        Speaker->Event = NewObject<UAkAudioEvent>(GetTransientPackage());
        // Bound while the dialogue is still starting, so the null answer below comes from the
        // phase and not from a missing speaker.
        Instance->BindSpeakerActor(Speaker, Tag);
        EXPECT_FALSE(Listed(Instance)) << int32(Mode) << ": not before the graph begins";
        EXPECT_EQ(Instance->ResolveVoiceEvent(Tag, FGuid()), nullptr) << int32(Mode);
        Held->FinishTask();
        ASSERT_EQ(Instance->Phase, ECinematicDialoguePhase::ExecutingGraph) << int32(Mode);
        EXPECT_TRUE(Listed(Instance)) << int32(Mode);
        EXPECT_EQ(Instance->ResolveActor(Tag), Speaker);
        EXPECT_EQ(Instance->ResolveVoiceEvent(Tag, FGuid()), Speaker->Event);
        EXPECT_EQ(Speaker->Asked, std::to_string(int32(Mode)) + "/1") << "asked with the mode and the number of speakers";
        // A tag no actor was bound under gives null even while the dialogue is answering.
        EXPECT_EQ(Instance->ResolveVoiceEvent(FGameplayTag::RequestGameplayTag(FName("Dialogue.LookAtTarget")), FGuid()), nullptr);
        Release(Instance);
        EXPECT_FALSE(Listed(Instance)) << int32(Mode) << ": not after its end";
    }
}

TEST_F(DialogueRunTest, SkippingADialogueFinishesItsActiveNodesAndItsGraphOnce)
{
    UCinematicDialogue* Instance = Start(MakeAsset(EDialoguePlaybackMode::Gameplay));
    ASSERT_NE(Instance, nullptr);
    int32 RunsFinished = 0;
    Instance->OnDialogueRunFinished.AddLambda([&RunsFinished] { ++RunsFinished; });
    UFlowNode* Hold = Instance->GetNode(FGuid(0, 0, 0, 2));
    // The hold node would stay active by itself for good, so its completion below can only come
    // from the skip.
    ASSERT_EQ(Hold->ActivationState, EFlowNodeState::Active);
    Instance->TrySkipDialogue();
    EXPECT_EQ(Hold->ActivationState, EFlowNodeState::Completed);
    EXPECT_EQ(Instance->Phase, ECinematicDialoguePhase::Finishing);
    EXPECT_TRUE(Cinematics()->ActiveGameplayDialogues.empty());
    // The dialogue is already finishing here, and another pass through the finish would announce
    // the end of the run twice.
    Instance->TrySkipDialogue();
    EXPECT_EQ(RunsFinished, 1) << "a skip while finishing starts no second finish";
}

TEST_F(DialogueRunTest, ARunningDialogueRefreshesItsLineTextsWhenTheLocalizedTextsChange)
{
    UCinematicDialogue* Instance = Start(MakeAsset(EDialoguePlaybackMode::Gameplay));
    int32 Refreshes = 0;
    Instance->OnRefreshLineTexts.AddLambda([&Refreshes] { ++Refreshes; });
    // Calls the manager's change notification directly, so the test needs no real change of
    // language.
    FTextLocalizationManager::Get().OnLocalizationDataChanged();
    EXPECT_EQ(Refreshes, 1);
    Instance->StopDialogue(true);
    // The manager is global and outlives the dialogue, so a subscription left behind would still
    // reach the stopped instance here.
    FTextLocalizationManager::Get().OnLocalizationDataChanged();
    EXPECT_EQ(Refreshes, 1) << "the finish unsubscribes it";
}

TEST_F(DialogueRunTest, TwoGameplayDialoguesWithOneSpeakerStopOrWaitByInterruptibilityAndRank)
{
    AActor* Speaker = World()->SpawnActor<ARecordedCharacter>();
    // Any id will do, since the test dialogue names its speaker without looking at the line.
    const FGuid Line(1, 2, 3, 4);
    enum EOutcome
    {
        OtherStops,
        NewcomerStops,
        NewcomerWaits
    };
    struct FCase
    {
        const char* Name;
        EDialoguePlaybackMode OtherMode;
        bool bOtherInterruptible;
        int32 OtherPriority;
        EDialoguePlaybackMode NewMode;
        bool bNewInterruptible;
        int32 NewPriority;
        EOutcome Outcome;
    };
    constexpr EDialoguePlaybackMode G = EDialoguePlaybackMode::Gameplay;
    // Priority decides only when both can be interrupted, and a tie goes to the one already
    // speaking. In the mixed cases the interruptible one stops even with the higher number, as 9
    // against 0 shows.
    const std::vector<FCase> Cases = {
        {"both interruptible, the newcomer outranks", G, true, 1, G, true, 2, OtherStops},
        {"both interruptible, equal ranks", G, true, 1, G, true, 1, NewcomerStops},
        {"only the newcomer interruptible", G, false, 0, G, true, 9, NewcomerStops},
        {"only the other interruptible", G, true, 9, G, false, 0, OtherStops},
        {"neither: the newcomer waits", G, false, 0, G, false, 0, NewcomerWaits},
    };
    for (const FCase& Case : Cases)
    {
        const auto StartSpoken = [&](EDialoguePlaybackMode Mode, bool bInterruptible, int32 Priority) {
            FDialoguePlaybackParams Params;
            Params.bIsInterruptible = bInterruptible;
            Params.Priority = Priority;
            auto* Instance = Cast<USpokenDialogue>(Start(MakeAsset<USpokenDialogue>(Mode), Params));
            // Set after the start, so neither dialogue has a speaker while it starts and the
            // conflict arises at the line broadcast below.
            Instance->Speaking = Speaker;
            return Instance;
        };
        USpokenDialogue* Other = StartSpoken(Case.OtherMode, Case.bOtherInterruptible, Case.OtherPriority);
        USpokenDialogue* Newcomer = StartSpoken(Case.NewMode, Case.bNewInterruptible, Case.NewPriority);
        ASSERT_TRUE(Other && Newcomer) << Case.Name;
        int32 Resumed = 0;
        Newcomer->OnDialogueResumed.AddLambda([&Resumed] { ++Resumed; });
        // Only the newcomer announces a line. The other counts as speaking because it names the
        // same actor as its current speaker.
        Newcomer->OnLineStarted.Broadcast(Line);
        EXPECT_EQ(Other->bStopRequested, Case.Outcome == OtherStops) << Case.Name;
        EXPECT_EQ(Newcomer->bStopRequested, Case.Outcome == NewcomerStops) << Case.Name;
        EXPECT_EQ(Newcomer->bPausedForSpeaker, Case.Outcome == NewcomerWaits) << Case.Name;
        if (Case.Outcome == NewcomerWaits)
        {
            EXPECT_EQ(Cinematics()->DialoguesWaitingForSpeaker.size(), 1u);
            // A general resume must not lift this pause, or both dialogues would speak through one
            // character at the same time.
            Cinematics()->ResumeDialogues();
            EXPECT_EQ(Resumed, 0) << "resuming leaves one paused for a speaker waiting";
            // The end of the other's line frees the speaker; this is what resumes the newcomer and
            // takes it off the waiting list.
            Other->OnLineFinished.Broadcast(Line);
            EXPECT_FALSE(Newcomer->bPausedForSpeaker);
            EXPECT_EQ(Resumed, 1);
            EXPECT_TRUE(Cinematics()->DialoguesWaitingForSpeaker.empty());
        }
        for (USpokenDialogue* Each : {Other, Newcomer})
        {
            // Both are stopped whatever the outcome was, so the next case starts without a
            // gameplay dialogue holding the shared speaker.
            Each->StopDialogue(true);
        }
        EXPECT_TRUE(Cinematics()->ActiveGameplayDialogues.empty()) << Case.Name;
    }
}
