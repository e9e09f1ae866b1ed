#pragma once
// The quest node that plays a dialogue: it enters the dialogue at the input that activated it and leaves through the
// output named after the exit the dialogue ended at. It keeps its whole run in itself (no wait controller):
//
//   idle --Activate--> [block kind 2 busy: waits, woken at -3] --> loading --> waiting to start
//   waiting to start --(phase transition over / 1 s retry: range, combat)--> running
//   running --finished event--> woken at -1: the exit's output fires, the node finishes
//   running (gameplay) --player out of range / combat to wait out--> paused: resume point kept --> waiting to start
//
// Wake codes: -1 fires the pending output or the dialogue's exit; -3 repeats the start after the block lifted.
// A gameplay dialogue's resume point (its active response node and line) goes into the quest helper on every line,
// so a save in the middle of it resumes from that line.
#include "Cinematic/DialoguePlaybackParams.h"
#include "Content/StreamableManager.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "OstraAITagListenerHandle.h"
#include "QuestNode.h"
#include "Actors/ActorReference.h"

#include <memory>
#include <optional>

class AActor;
class UCinematicDialogue;
class FGameplayTag;
class UCombatSubsystem;
class UOstraAISubsystem;
struct FOstraAIEvent;

// The node's copy of its dialogue's playback mode, written when the quest is edited (numbered unlike the dialogue's
// own EDialoguePlaybackMode).
QS_ENUM(ECachedDialoguePlaybackMode, uint8, Unknown = 0, Cinematic = 1, Cutscene = 2, Gameplay = 3, CinematicGameplay = 4)

class UQuestNodeCinematicDialogue : public UQuestNodeWaitingBase_TEMP
{
    QS_CLASS(UQuestNodeCinematicDialogue, UQuestNodeWaitingBase_TEMP)
public:
    static constexpr int32 WakeFire = -1;
    static constexpr int32 WakeUnblocked = -3;
    // The block kind the start waits for: the player alive.
    static constexpr uint8 StartBlockKind = 2;

    // A new node has only the output "Cancelled"; the rest of its pins come from the dialogue when the quest is edited.
    UQuestNodeCinematicDialogue();

    // "Cancel" fires "Cancelled" (also with no dialogue running); any other input is the dialogue's entry.
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -3: the start again from the stored entry. Otherwise a pending output first (finishing unless the node keeps
    // waiting for a paused dialogue); else the running dialogue's exit names the output, and a name the node lacks is
    // reported while the node keeps waiting.
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // The node's reset: a running dialogue is stopped as interrupted and everything it held is let go.
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;
    // No save is made while a screen-taking dialogue node waits.
    bool LocksSaving() const override;
    bool AnswersRuntimeSecondQuery() const override { return true; }
    // A dialogue named that the content does not hold (none named is reported when the node runs).
    FString FindLoadProblem() const override;

    // The combat subsystem's combat-started event (bound by name): relevant when the player takes part and fights.
    void OnCombatStarted();

    // --- designer settings ---
    TSoftObjectPtr<UCinematicDialogue> CinematicDialogue;
    // A Gameplay dialogue starts without its speakers being in range.
    bool bSkipDistanceCheck = false;
    // The world keeps streaming around where the player stood when the dialogue began.
    bool bKeepStreamingSource = false;
    // A CinematicGameplay dialogue starts only with its speakers in range.
    bool bPerformDistanceCheck = false;
    bool bCanPlayDuringCombat = false;
    // Meeting combat, the dialogue waits (or pauses) instead of being cancelled.
    bool bPauseDialogueDuringCombat_Gameplay = false;
    bool bPauseDialogueDuringCombat_CinematicGameplay = true;
    // A screen-taking dialogue does not start during a day-phase transition.
    bool bWaitForPhaseTransition = true;
    // Handed to the community spawning of screen-taking dialogues.
    bool bDeactivateAutoActivatedCommunitiesAfterDialogue = true;
    // For screen-taking dialogues: the origin of the dialogue's sequences instead of its own.
    FActorReference DialoguePlaybackRootOverride;
    // A gameplay dialogue pauses while the player is out of range ("Out of Range") and resumes at its line.
    bool bPauseDialogueWhenOutOfRange = false;
    // The pause range (cm) instead of the settings' PauseDialogueRange.
    bool bOverridePauseDistance = false;
    float PauseDistanceOverride = 1000.0f;
    ECachedDialoguePlaybackMode CachedPlaybackMode = ECachedDialoguePlaybackMode::Unknown;

    // --- the run ---
    TWeakObjectPtr<UCinematicDialogue> DialogueAsset;
    TWeakObjectPtr<UCinematicDialogue> DialogueInstance;
    bool bHasPendingOutput = false;
    // None: nothing fires and the node keeps waiting.
    FName PendingOutputName;
    // A pending output finishes the node; cleared while a paused gameplay dialogue is to resume.
    bool bFinishOnPendingOutput = true;
    FName StartInputName;
    // Where a paused gameplay dialogue resumes.
    std::shared_ptr<const FDialogueResumePoint> ResumePoint;

    // --- what the steps read, public for the tests ---
    // The speakers of the entry that must be found are all found and within the range of the player's pawn.
    bool AreSpeakersInRange() const;
    bool IsAnySpeakerInCombat() const;
    bool IsWaitingForStart() const { return RetryTimer.IsValid() || bWaitingForPhaseTransition; }
    const FGuid& GetStreamingSource() const { return StreamingSource; }

private:
    bool IsGameplayAsset() const;
    bool PausesWhenOutOfRange() const;
    bool ShouldWaitOutCombat() const;
    UWorld* NodeWorld() const;
    void WakeSelf(int32 Code) const;
    // Step by step: the start path (block, load), the start attempt, the failure output.
    void BeginStart();
    void OnAssetLoaded();
    void TryStart();
    void StartRetryTimer();
    void ChooseFailureOutput();
    // The actor of a participant the entry binds; null when it cannot be found.
    AActor* FindParticipantActor(const UCinematicDialogue& Dialogue, const FGameplayTag& Tag) const;
    // Ended: the instance, or null when it went before its end was told (an end told after the end fade).
    void OnDialogueFinished(UCinematicDialogue* Ended);
    void OnLineStarted(const FGuid& LineGuid);
    void CheckRange();
    void OnAICombatStarted(const FOstraAIEvent& Event);
    // A speaker started fighting: a dialogue that waits out combat pauses, any other is stopped as interrupted.
    void MeetCombat(UCinematicDialogue& Running, const char* Reason);
    // Unbinds the finished event, keeps the resume point, stops the dialogue without finishing it and forgets it.
    void PauseRunningDialogue();
    void BindCombatWatch();
    void UnbindCombatWatch();
    void UnbindDialogue(UCinematicDialogue& Dialogue);
    void UnbindCinematicsWatch();
    void StopTimers();
    void RemoveStreamingSource();
    void UnbindPhaseTransition();

    TWeakObjectPtr<UWorld> RunWorld;
    // The exit the last run ended at, once it ended.
    std::optional<FName> EndedExitName;
    // The run's exit and mode as the cinematics finished it: its end can be told after the instance went.
    std::optional<FName> FinishedExitName;
    bool bFinishedInGameplayMode = false;
    FDelegateHandle CinematicsFinishedHandle;
    FGuid StreamingSource;
    std::shared_ptr<FStreamableHandle> LoadHandle;
    FDelegateHandle FinishedHandle;
    FDelegateHandle LineStartedHandle;
    std::shared_ptr<FOstraAITagListenerHandle> CombatListener;
    TWeakObjectPtr<UOstraAISubsystem> CombatListenerAI;
    TWeakObjectPtr<UCombatSubsystem> BoundCombat;
    FDelegateHandle PhaseTransitionHandle;
    bool bWaitingForPhaseTransition = false;
    FTimerHandle RetryTimer;
    FTimerHandle RangeTimer;
};
