// The tasks a dialogue waits for before its graph begins: their protocol, and the level, prerequisites and
// rendering-override tasks.
#include "Audio/AkAudioType.h"
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/DialogueFreezeFrame.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/StartupTasks/CinematicDialogueSettingsStartupTask.h"
#include "Cinematic/StartupTasks/LoadDialoguePrerequisitesStartupTask.h"
#include "Cinematic/StartupTasks/LoadLevelStartupTask.h"
#include "Cinematic/StreamingMarker.h"
#include "Content/AssetManager.h"
#include "Core/ConsoleManager.h"
#include "Extensions/DialogueAudioPreset.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "TestSupport/EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Waits for its flag; reports how often it was told the dialogue ended.
class UTestConditionTask : public UTimerConditionStartupTaskBase
{
    QS_CLASS(UTestConditionTask, UTimerConditionStartupTaskBase)
public:
    // Changing the flag reports nothing by itself; the task sees it at StartTask or at its next
    // interval check.
    bool bMet = false;
    int32 Stops = 0;

protected:
    bool IsConditionMet() const override { return bMet; }
    // Counts stops so a test can tell the end of the dialogue from a finish or a cancel, neither
    // of which comes through here.
    void OnTaskStopped() override { ++Stops; }
};

// A selector whose preparation keeps a handle until the test completes it.
class UTestHandleSelector : public UBaseActorSelector
{
    QS_CLASS(UTestHandleSelector, UBaseActorSelector)
public:
    std::shared_ptr<FStreamableHandle> RequestPreparation(std::function<void(AActor*)> OnPrepared) override
    {
        // The callback is stored instead of called, so this selector announces no actor on its own
        // however many frames pass.
        Pending = std::move(OnPrepared);
        // The path list is empty because no asset is needed, only a real handle that the task can
        // keep and later cancel.
        Handle = UAssetManager::GetStreamableManager().RequestAsyncLoad(std::vector<FSoftObjectPath>{}, std::function<void()>());
        return Handle;
    }
    std::function<void(AActor*)> Pending;
    std::shared_ptr<FStreamableHandle> Handle;
};

// Overrides nothing, so participants using it go through the base class's own RequestPreparation.
class UTestBaseSelector : public UBaseActorSelector
{
    QS_CLASS(UTestBaseSelector, UBaseActorSelector)
};

class StartupTaskTest : public FEngineTest
{
protected:
    // The mode is set before any task starts, because the tasks choose what to stream or load by
    // it.
    UCinematicDialogue* MakeDialogue(EDialoguePlaybackMode Mode)
    {
        auto* Dialogue = NewObject<UCinematicDialogue>(World());
        Dialogue->PlaybackMode = Mode;
        return Dialogue;
    }
    // The dialogue becomes the task's outer. That is the only link between the two: StartTask is
    // given just the delegate, yet the tasks work from this dialogue's mode, markers and spawners.
    template <typename T>
    T* MakeTask(UCinematicDialogue* Dialogue)
    {
        return NewObject<T>(Dialogue);
    }
    // The counter is captured by reference, so it must outlive every call the task can still make.
    // Passing the same counter to several starts adds their reports together.
    FOnStartupTaskFinished Counting(int32& Count)
    {
        return FOnStartupTaskFinished::CreateLambda([&Count](UDialogueStartupTaskBase*) { ++Count; });
    }
};
} // namespace

// These stand outside the unnamed namespace, whose classes can still be named directly within the
// same translation unit.
QS_IMPLEMENT_CLASS(UTestConditionTask, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UTestHandleSelector, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UTestBaseSelector, "DialogueSystemTests")

TEST_F(StartupTaskTest, ATaskReportsOncePerStartWhicheverOfItsEndsComesFirst)
{
    UCinematicDialogue* Dialogue = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    auto* Task = MakeTask<UTestConditionTask>(Dialogue);
    Task->Timeout = 1.0f;
    int32 Reports = 0;
    Task->StartTask(Counting(Reports));
    EXPECT_TRUE(Task->IsStarted());
    // The flag is still false, so after 1.1 s only the 1 s timeout can have produced the report.
    Loop.TickSeconds(1.1);
    EXPECT_EQ(Reports, 1) << "the timeout completed it";
    Task->FinishTask();
    EXPECT_EQ(Reports, 1) << "a late finish does not report again";

    // Set before the restart so that StartTask itself finds the condition met. The total goes from
    // 1 to 2 with no tick in between.
    Task->bMet = true;
    Task->StartTask(Counting(Reports));
    EXPECT_EQ(Reports, 2) << "a condition met at the start finishes it at once";
    // Runs past the 1 s timeout of the second start; a timer left behind would raise the count to
    // 3.
    Loop.TickSeconds(1.1);
    EXPECT_EQ(Reports, 2) << "and its timeout is gone";

    // Cancelled: neither the check nor the timeout reports.
    Task->bMet = false;
    Task->StartTask(Counting(Reports));
    Task->CancelTask();
    // Met only after the cancel, so a surviving check would report as surely as a surviving
    // timeout. The 1.5 s that follow are longer than the timeout.
    Task->bMet = true;
    Loop.TickSeconds(1.5);
    EXPECT_EQ(Reports, 2);
    Task->OnDialogueEnded();
    EXPECT_FALSE(Task->IsStarted());
    // Three starts ended by a timeout, an immediate finish and a cancel, yet there is one stop: it
    // belongs to the end of the dialogue, not to the end of the wait.
    EXPECT_EQ(Task->Stops, 1);
}

TEST_F(StartupTaskTest, AConditionIsCheckedEveryIntervalUntilItHolds)
{
    auto* Task = MakeTask<UTestConditionTask>(MakeDialogue(EDialoguePlaybackMode::Cinematic));
    // Checks fall at 0.5 s and 1.0 s. The ticks below reach 0.6, 0.8 and 1.1 s, keeping clear of
    // the exact check times so rounding cannot decide the result.
    Task->CheckInterval = 0.5f;
    int32 Reports = 0;
    Task->StartTask(Counting(Reports));
    Loop.TickSeconds(0.6);
    EXPECT_EQ(Reports, 0);
    // The check at 0.5 s has already seen false, so this change goes unnoticed until the one at
    // 1.0 s.
    Task->bMet = true;
    Loop.TickSeconds(0.2);
    EXPECT_EQ(Reports, 0) << "not before the next check";
    Loop.TickSeconds(0.3);
    EXPECT_EQ(Reports, 1);
    // Several more intervals pass with the condition still true; a check that kept running would
    // report again.
    Loop.TickSeconds(2.0);
    EXPECT_EQ(Reports, 1);
}

TEST_F(StartupTaskTest, TheLevelTaskStreamsAroundTheMovieSetOrTheMarkersUntilTheDialogueEnds)
{
    // Made without a dialogue and never started; it serves only to read the class's default
    // values.
    auto* Defaults = NewObject<ULoadLevelStartupTask>();
    EXPECT_EQ(Defaults->Timeout, 15.0f);
    EXPECT_FLOAT_EQ(Defaults->CheckInterval, 0.3f);

    UCinematicDialogue* Cinematic = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    auto* MovieSet = World()->SpawnActor<ADialogueMovieSet>();
    Cinematic->DialogueMovieSet = TSoftObjectPtr<ADialogueMovieSet>(MovieSet);
    auto* Task = MakeTask<ULoadLevelStartupTask>(Cinematic);
    int32 Reports = 0;
    // A source still streaming holds the task: the platform's sources complete at once unless told otherwise.
    Task->StartTask(Counting(Reports));
    // An assertion that stops the test, because the next line indexes the array.
    ASSERT_EQ(Task->StreamingSourceComponents.size(), 1u);
    // The pointer is taken now because the task empties its array when the dialogue ends, and the
    // component is examined once more after that.
    UWorldPartitionStreamingSourceComponent* Source = Task->StreamingSourceComponents[0];
    EXPECT_EQ(Source->GetOwner(), MovieSet);
    EXPECT_EQ(Source->Priority, EStreamingSourcePriority::Highest);
    EXPECT_TRUE(Source->IsStreamingSourceEnabled());
    ASSERT_EQ(Source->Shapes.size(), 1u);
    // Around a movie set the shape follows the grid's loading range; around a marker, further
    // down, that is off and the marker's own radius counts.
    EXPECT_TRUE(Source->Shapes[0].bUseGridLoadingRange);
    EXPECT_EQ(Source->Shapes[0].Radius, 1.0f);
    // Reported without a tick, since the new source already counts as complete when StartTask
    // checks it. The source is nevertheless still held: finishing the wait does not end the
    // streaming.
    EXPECT_EQ(Reports, 1);
    Task->OnDialogueEnded();
    EXPECT_TRUE(Task->StreamingSourceComponents.empty());
    EXPECT_FALSE(Source->IsStreamingSourceEnabled());

    // A cutscene streams around each loaded marker with its radius; a gameplay dialogue around nothing.
    UCinematicDialogue* Cutscene = MakeDialogue(EDialoguePlaybackMode::Cutscene);
    auto* Near = World()->SpawnActor<AStreamingMarker>();
    auto* Far = World()->SpawnActor<AStreamingMarker>();
    // Only this marker gets a radius of its own; the other keeps its default, which is expected
    // below as 500.
    Far->StreamingRadius = 2500.0f;
    // The third path resolves to no loaded marker and is skipped, so three entries give two
    // sources, in the order of the list.
    Cutscene->StreamingMarkers = {TSoftObjectPtr<AStreamingMarker>(Near), TSoftObjectPtr<AStreamingMarker>(Far),
                                  TSoftObjectPtr<AStreamingMarker>(FSoftObjectPath("/Game/Maps/Missing.Missing:Marker"))};
    auto* CutsceneTask = MakeTask<ULoadLevelStartupTask>(Cutscene);
    // An unbound delegate: the task has to start and finish without a listener.
    CutsceneTask->StartTask(FOnStartupTaskFinished());
    ASSERT_EQ(CutsceneTask->StreamingSourceComponents.size(), 2u);
    EXPECT_FALSE(CutsceneTask->StreamingSourceComponents[1]->Shapes[0].bUseGridLoadingRange);
    EXPECT_EQ(CutsceneTask->StreamingSourceComponents[0]->Shapes[0].Radius, 500.0f);
    EXPECT_EQ(CutsceneTask->StreamingSourceComponents[1]->Shapes[0].Radius, 2500.0f);
    CutsceneTask->OnDialogueEnded();

    auto* GameplayTask = MakeTask<ULoadLevelStartupTask>(MakeDialogue(EDialoguePlaybackMode::Gameplay));
    int32 GameplayReports = 0;
    GameplayTask->StartTask(Counting(GameplayReports));
    EXPECT_TRUE(GameplayTask->StreamingSourceComponents.empty());
    EXPECT_EQ(GameplayReports, 1) << "nothing to stream: finished at its start";
}

TEST_F(StartupTaskTest, TheLevelTaskWaitsForStreamingUnlessTheScreenIsFrozen)
{
    UCinematicDialogue* Cinematic = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    Cinematic->DialogueMovieSet = TSoftObjectPtr<ADialogueMovieSet>(World()->SpawnActor<ADialogueMovieSet>());
    // Applies to sources created from now on, so it must come before StartTask creates one. The
    // setting is shared by all sources and is put back at the end of the test.
    UWorldPartitionStreamingSourceComponent::SetNewSourcesCompletedForTesting(false);
    auto* Task = MakeTask<ULoadLevelStartupTask>(Cinematic);
    int32 Reports = 0;
    Task->StartTask(Counting(Reports));
    // Long enough for one check at the 0.3 s interval, which finds the source still streaming.
    Loop.TickSeconds(0.35);
    EXPECT_EQ(Reports, 0);
    ASSERT_EQ(Task->StreamingSourceComponents.size(), 1u);
    // Completes this one source. The check at 0.6 s picks it up, well before the 15 s timeout
    // could finish the task instead.
    Task->StreamingSourceComponents[0]->SetStreamingCompletedForTesting(true);
    Loop.TickSeconds(0.35);
    EXPECT_EQ(Reports, 1);
    Task->OnDialogueEnded();

    // New sources are still created incomplete here, so an immediate finish can only come from the
    // freeze.
    DialogueFreezeFrame::StartIndefiniteFreeze();
    auto* Frozen = MakeTask<ULoadLevelStartupTask>(Cinematic);
    int32 FrozenReports = 0;
    Frozen->StartTask(Counting(FrozenReports));
    EXPECT_EQ(FrozenReports, 1) << "the frozen frame hides the stage";
    // The freeze is not tied to the task and would otherwise carry on beyond this test.
    DialogueFreezeFrame::StopIndefiniteFreeze();
    Frozen->OnDialogueEnded();
    UWorldPartitionStreamingSourceComponent::SetNewSourcesCompletedForTesting(true);
}

TEST_F(StartupTaskTest, ThePrerequisitesTaskWaitsOnlyForTheRequestsThatKeepAHandle)
{
    auto* Defaults = NewObject<ULoadDialoguePrerequisitesStartupTask>();
    EXPECT_EQ(Defaults->Timeout, 5.0f);

    // Three participants of the base selector complete at once with no handle; two preset loads are kept.
    auto* Speaker = NewObject<UDialogueSpeakerAudioPreset>(GetTransientPackage());
    Speaker->LineStartEvent = NewObject<UAkAudioEvent>(Speaker);
    auto* Dialog = NewObject<UDialogueAudioPreset>(GetTransientPackage());
    Dialog->DialogueStartEvent = NewObject<UAkAudioEvent>(Dialog);
    // The presets come from the settings' defaults rather than from the dialogue, so they have to
    // be in place before the task starts.
    UCinematicSettings* Settings = ChangeDefaults<UCinematicSettings>();
    Settings->DefaultDialogueSpeakerAudioPreset = TSoftObjectPtr<UDialogueSpeakerAudioPreset>(Speaker);
    Settings->DefaultDialogueAudioPreset = TSoftObjectPtr<UDialogueAudioPreset>(Dialog);

    UCinematicDialogue* Dialogue = MakeDialogue(EDialoguePlaybackMode::Cinematic);
    for (const char* Tag : {"A", "B", "C"})
    {
        FDialogueSequenceActor Participant;
        Participant.SelectActor = NewObject<UTestBaseSelector>(Dialogue);
        // Passing false keeps a tag that is not registered from being treated as an error.
        Participant.IdentityTag = FGameplayTag::RequestGameplayTag(FName(Tag), false);
        Dialogue->Spawners.push_back(Participant);
    }
    auto* Task = MakeTask<ULoadDialoguePrerequisitesStartupTask>(Dialogue);
    int32 Reports = 0;
    Task->StartTask(Counting(Reports));
    // Five requests are made, three participants and two presets, but only the presets leave a
    // handle to wait for.
    EXPECT_EQ(Task->LoadHandles.size(), 2u);
    // Counting the participants would set 3 completions against 2 handles, and the two numbers
    // would no longer tell when the loads are done.
    EXPECT_EQ(Task->CompletedLoads, 0) << "the participants' completions kept no handle";
    // Even presets already in memory complete through the loop, not inside StartTask, so the
    // report needs the frames below.
    EXPECT_EQ(Reports, 0);
    Loop.TickFrames(3);
    EXPECT_EQ(Reports, 1);
    EXPECT_TRUE(Task->LoadHandles.empty());
    // The finished task has put the presets' events on the dialogue, as the same objects and not
    // as copies.
    EXPECT_EQ(Dialogue->DefaultDialogueStartAkEvent, Dialog->DialogueStartEvent);
    EXPECT_EQ(Dialogue->DefaultSpeakerLineStartAkEvent, Speaker->LineStartEvent);

    // A gameplay dialogue loads only the speaker preset; a cancel gives the handles up and never reports.
    UCinematicDialogue* Gameplay = MakeDialogue(EDialoguePlaybackMode::Gameplay);
    FDialogueSequenceActor Waiting;
    auto* Selector = NewObject<UTestHandleSelector>(Gameplay);
    Waiting.SelectActor = Selector;
    Gameplay->Spawners.push_back(Waiting);
    auto* Cancelled = MakeTask<ULoadDialoguePrerequisitesStartupTask>(Gameplay);
    int32 CancelledReports = 0;
    Cancelled->StartTask(Counting(CancelledReports));
    // One handle from the selector and one from the speaker preset. The dialogue preset is still
    // set in the settings, so loading it too would make three.
    ASSERT_EQ(Cancelled->LoadHandles.size(), 2u);
    // A shared copy keeps the handle available for the question below after the task has cleared
    // its list.
    const std::shared_ptr<FStreamableHandle> Kept = Cancelled->LoadHandles[0];
    Cancelled->CancelTask();
    EXPECT_TRUE(Cancelled->LoadHandles.empty());
    EXPECT_TRUE(Kept->WasCanceled());
    // The same number of frames let the first task finish, so a load that survived the cancel
    // would show up here.
    Loop.TickFrames(3);
    EXPECT_EQ(CancelledReports, 0);
}

TEST_F(StartupTaskTest, ThePrerequisitesTaskWithoutKeptRequestsFinishesAtItsStart)
{
    UCinematicDialogue* Dialogue = MakeDialogue(EDialoguePlaybackMode::Gameplay);
    FDialogueSequenceActor Participant;
    Participant.SelectActor = NewObject<UTestBaseSelector>(Dialogue);
    Participant.IdentityTag = FGameplayTag::RequestGameplayTag("A", false);
    Dialogue->Spawners.push_back(Participant);
    auto* Task = MakeTask<ULoadDialoguePrerequisitesStartupTask>(Dialogue);
    int32 Reports = 0;
    Task->StartTask(Counting(Reports));
    EXPECT_EQ(Reports, 1);
    // The participant gets its entry although its name is empty.
    ASSERT_EQ(Dialogue->SpeakerNamesByTag.size(), 1u);
    EXPECT_TRUE(Dialogue->SpeakerNamesByTag.begin()->second.IsEmpty());
}

namespace
{
// The engine's rendering variables that the overrides change; registered by the test while it runs.
struct FRenderingVariables
{
    FRenderingVariables()
    {
        FConsoleManager& Console = FConsoleManager::Get();
        // These starting values, 0.5, 0.25 and 8, are what the settings task is expected to save
        // and give back.
        Owned = {Console.RegisterFloat("r.Nanite.ViewMeshLODBias.Min", 0.5f, "", 0), Console.RegisterFloat("r.Nanite.ViewMeshLODBias.Offset", 0.25f, "", 0),
                 Console.RegisterInt("r.VT.MaxUploadsPerFrame", 8, "", 0)};
    }
    ~FRenderingVariables()
    {
        for (IConsoleVariable* Variable : Owned)
        {
            FConsoleManager::Get().Unregister(Variable);
        }
        // Overrides registered elsewhere outlive the test, so the values it typed into them are
        // reset here.
        for (const char* Name : {"ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Min", "ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Offset",
                                 "ov.Override.CinematicDialogue.r.VT.MaxUploadsPerFrame", "ov.Override.Gameplay.Nanite.ViewMeshLODBias.Min",
                                 "ov.Override.Gameplay.Nanite.ViewMeshLODBias.Offset"})
        {
            if (IConsoleVariable* Override = FConsoleManager::Get().FindVariable(Name))
            {
                Override->ResetToDefault();
            }
        }
    }
    // Does not check for a missing variable, so it may be asked only for names that are
    // registered.
    float Float(const char* Name) const { return FConsoleManager::Get().FindVariable(Name)->GetFloat(); }
    std::vector<IConsoleVariable*> Owned;
};

// The overrides are registered by the game's utilities; the test registers stand-ins when they are not.
struct FOverrideVariables
{
    FOverrideVariables()
    {
        for (const char* Name : {"ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Min", "ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Offset",
                                 "ov.Override.CinematicDialogue.r.VT.MaxUploadsPerFrame", "ov.Override.Gameplay.Nanite.ViewMeshLODBias.Min",
                                 "ov.Override.Gameplay.Nanite.ViewMeshLODBias.Offset"})
        {
            // Only missing names are registered and remembered in Owned, so the destructor leaves
            // variables registered elsewhere alone.
            if (!FConsoleManager::Get().FindVariable(Name))
            {
                // The default of -10 is the sentinel for no override. It is not a plain test for
                // negative values: -1 is used below as a real override.
                Owned.push_back(FConsoleManager::Get().RegisterFloat(Name, -10.0f, "", 0));
            }
        }
    }
    ~FOverrideVariables()
    {
        for (IConsoleVariable* Variable : Owned)
        {
            FConsoleManager::Get().Unregister(Variable);
        }
    }
    std::vector<IConsoleVariable*> Owned;
};
} // namespace

TEST_F(StartupTaskTest, TheSettingsTaskAppliesTheOverridesAndGivesBackTheGameplayOrSavedValues)
{
    // Declared before Rendering and so destroyed after it: the resets in Rendering's destructor
    // still find the variables registered here.
    FOverrideVariables Overrides;
    FRenderingVariables Rendering;
    FConsoleManager& Console = FConsoleManager::Get();
    UCinematicDialogue* Dialogue = MakeDialogue(EDialoguePlaybackMode::Cinematic);

    // All at the sentinel: nothing changes, nothing is given back.
    auto* Idle = MakeTask<UCinematicDialogueSettingsStartupTask>(Dialogue);
    int32 Reports = 0;
    Idle->StartTask(Counting(Reports));
    EXPECT_EQ(Reports, 1) << "finished as soon as it starts";
    EXPECT_FALSE(Idle->bLODBiasMinOverridden || Idle->bLODBiasOffsetOverridden || Idle->bVTUploadsOverridden);
    // Changed by someone else during the dialogue. The task overrode nothing, so its end must
    // leave the 3 alone; writing back a remembered value would return it to 0.5.
    Console.FindVariable("r.Nanite.ViewMeshLODBias.Min")->Set("3");
    Idle->OnDialogueEnded();
    EXPECT_FLOAT_EQ(Rendering.Float("r.Nanite.ViewMeshLODBias.Min"), 3.0f);
    // Restores the starting value, which the second half expects to find saved.
    Console.FindVariable("r.Nanite.ViewMeshLODBias.Min")->Set("0.5");

    ASSERT_TRUE(Console.ProcessLine("ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Min 2"));
    ASSERT_TRUE(Console.ProcessLine("ov.Override.CinematicDialogue.Nanite.ViewMeshLODBias.Offset 1"));
    ASSERT_TRUE(Console.ProcessLine("ov.Override.CinematicDialogue.r.VT.MaxUploadsPerFrame 32"));
    // Only Min gets a gameplay value; the gameplay Offset stays at its sentinel, so the two take
    // different ways back when the dialogue ends.
    ASSERT_TRUE(Console.ProcessLine("ov.Override.Gameplay.Nanite.ViewMeshLODBias.Min -1"));
    auto* Task = MakeTask<UCinematicDialogueSettingsStartupTask>(Dialogue);
    Task->StartTask(FOnStartupTaskFinished());
    EXPECT_FLOAT_EQ(Rendering.Float("r.Nanite.ViewMeshLODBias.Min"), 2.0f);
    EXPECT_FLOAT_EQ(Rendering.Float("r.Nanite.ViewMeshLODBias.Offset"), 1.0f);
    EXPECT_EQ(Console.FindVariable("r.VT.MaxUploadsPerFrame")->GetInt(), 32);
    // Saved before the override was written; read afterwards, it would be 2.
    EXPECT_FLOAT_EQ(Task->SavedLODBiasMin, 0.5f);
    EXPECT_EQ(Task->SavedVTUploads, 8);
    // Min goes from 2 to the gameplay value -1, not to the saved 0.5. Offset has no gameplay value
    // and goes from 1 to the saved 0.25, and the upload limit returns from 32 to 8.
    Task->OnDialogueEnded();
    EXPECT_FLOAT_EQ(Rendering.Float("r.Nanite.ViewMeshLODBias.Min"), -1.0f) << "the gameplay override";
    EXPECT_FLOAT_EQ(Rendering.Float("r.Nanite.ViewMeshLODBias.Offset"), 0.25f) << "the saved value";
    EXPECT_EQ(Console.FindVariable("r.VT.MaxUploadsPerFrame")->GetInt(), 8);
}
