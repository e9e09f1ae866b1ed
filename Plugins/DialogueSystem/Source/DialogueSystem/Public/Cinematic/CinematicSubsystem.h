#pragma once
// The world's player of cinematic dialogues. Declared with what the game's framework binds; the
// implementation lives with the dialogue system.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/ScriptDelegate.h"
#include "Core/Text.h"
#include "FlowAsset.h"
#include "FlowSaveGame.h"
#include "Nodes/FlowNode_CustomPin.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "SaveGameInterface.h"
#include "Cinematic/UsedChoices.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class AActor;
class ACharacter;
class ADialogueMovieSet;
class AStreamingMarker;
class UAkAudioEvent;
class UAkSwitchValue;
class UVoiceSet;
class UBaseActorSelector;
class UDialogueAudioPreset;
class UDialogueStartupTaskBase;
class UFlowNode;

// How prominent a character is in a dialogue (values content compares).
QS_ENUM(EDialogueActorPriority, uint8, Main = 0, Background = 1)

// How a dialogue plays: taking the screen, alongside play, or as a cutscene.
QS_ENUM(EDialoguePlaybackMode, uint8, Cinematic = 0, Gameplay = 1, CinematicGameplay = 2, Cutscene = 3)

// Where a running dialogue stands: before its start, preparing, executing its graph, or finishing.
QS_ENUM(ECinematicDialoguePhase, uint8, None = 0, Starting = 1, ExecutingGraph = 2, Finishing = 3)

// A character bound as a speaker of a dialogue, and what the dialogue asks of it while its responses play.
struct FDialogueSpeakerEntry
{
    TWeakObjectPtr<ACharacter> Character;
    // The character's movement is held while it speaks a response of a gameplay dialogue.
    bool bBlockMovementDuringResponse = false;
};

// Where a running dialogue stands, to resume it later: its active response node and that node's line.
struct FDialogueResumePoint
{
    FGuid NodeGuid;
    FGuid LineId;
    bool operator==(const FDialogueResumePoint&) const = default;
};

// One participant of a dialogue: how its actor is found and what it is to the dialogue.
struct FDialogueSequenceActor
{
    QS_STRUCT(FDialogueSequenceActor)
    // Finds or prepares the participant's actor; none for a participant the dialogue is given.
    UBaseActorSelector* SelectActor = nullptr;
    FGameplayTag IdentityTag;
    FGameplayTag VoiceTag;
    EDialogueActorPriority Priority = EDialogueActorPriority::Main;
    bool bIsInitiallyVisible = false;
    // The actor the selector finds is bound when the dialogue begins.
    bool bBindToSpawnedActor = false;

    // The participant is the player: its identity is the settings' player identity tag.
    bool IsPlayer() const;
};

// A dialogue: a flow graph of line, choice, fact and utility nodes, with who takes part and how it starts and ends.
class UCinematicDialogue : public UFlowAsset
{
    QS_CLASS(UCinematicDialogue, UFlowAsset)
public:
    EDialoguePlaybackMode PlaybackMode = EDialoguePlaybackMode::Cinematic;
    // Cinematic and Cutscene take the screen; the other two play beside the game.
    bool IsCinematicMode() const { return PlaybackMode == EDialoguePlaybackMode::Cinematic || PlaybackMode == EDialoguePlaybackMode::Cutscene; }

    // The graph starts at the start node of this pin name (none: the default entry).
    FName StartInputName;
    // The pin name of the finish node that ended the graph, once one did.
    FName FinishInputName;
    bool bHasFinishInputName = false;

    // The first start node, in node order, whose pin name is StartInputName; the flow's default entry otherwise.
    UFlowNode* GetDefaultEntryNode() const override;
    // A finish node records its pin name and, in a Cinematic dialogue, its end transition.
    void FinishNode(UFlowNode* Node) override;
    // Copies the fields whose override flag is set into the end transition.
    void ApplyEndTransitionOverride(const FTransitionOverride& Override);
    // The output a start at this input will finish on: the finish node its first start node of that name leads to
    // unambiguously; false when none does.
    bool FindFinishInputNameForStart(FName InStartInputName, FName& OutFinishInputName) const;
    // A copy of the first participant whose speaker tag is the tag; a default entry for the empty tag or no match.
    FDialogueSequenceActor FindParticipantBySpeakerTag(const FGameplayTag& Tag) const;

    // Participants of a Gameplay dialogue are matched by voice tag (a voice set always is).
    bool bBindByVoiceTag = false;
    bool IsBindByVoiceTag() const;
    // The participants, and the tag each is bound under: its voice tag when binding by voice, else its identity.
    std::vector<FDialogueSequenceActor> Spawners;
    FGameplayTag GetSpeakerTagOf(const FDialogueSequenceActor& Participant) const
    {
        return IsBindByVoiceTag() ? Participant.VoiceTag : Participant.IdentityTag;
    }
    // The stage of a Cinematic dialogue, and the places a cutscene streams in around.
    TSoftObjectPtr<ADialogueMovieSet> DialogueMovieSet;
    std::vector<TSoftObjectPtr<AStreamingMarker>> StreamingMarkers;

    // How the dialogue's screen fades in and out at its start and end (seconds); the start input's entry node and the
    // finish node reached may override them.
    bool bPerformFadeOutOnStart = true;
    float StartFadeOutTime = 1.0f;
    bool bPerformFadeInOnStart = true;
    float StartFadeInTime = 1.0f;
    // The last frame stays on screen until the next cinematic dialogue begins, in place of the end fades.
    bool bFreezeFrameOnEnd = false;
    bool bPerformFadeOutOnEnd = true;
    float EndFadeOutTime = 1.0f;
    bool bPerformFadeInOnEnd = true;
    float EndFadeInTime = 1.0f;

    // The start and end audio of this dialogue; none: the settings' default preset's events.
    UDialogueAudioPreset* AudioPreset = nullptr;
    // Filled from the settings' default presets before the graph begins.
    UAkAudioEvent* DefaultDialogueStartAkEvent = nullptr;
    UAkAudioEvent* DefaultDialogueEndAkEvent = nullptr;
    UAkAudioEvent* DefaultSpeakerLineStartAkEvent = nullptr;
    UAkAudioEvent* DefaultSpeakerLineEndAkEvent = nullptr;
    // The participants of this run by speaker tag, in the order they were bound (a second binding of a tag
    // replaces the first in place).
    std::vector<std::pair<FGameplayTag, TWeakObjectPtr<AActor>>> BoundSpeakers;
    void BindSpeakerActor(AActor* Actor, const FGameplayTag& Tag);
    // The live actor bound to the tag; null when none is or it is gone.
    AActor* FindBoundCharacter(const FGameplayTag& Tag) const;
    // The tag of the first binding of the actor; the empty tag when it is not bound.
    FGameplayTag FindSpeakerTag(const AActor* Actor) const;
    // Every binding whose actor lives, in binding order.
    void ForEachBoundSpeaker(const std::function<void(const FGameplayTag&, AActor*)>& Callback) const;
    // The names shown for the participants, by speaker tag, as their actors were prepared.
    std::unordered_map<FGameplayTag, FText> SpeakerNamesByTag;

    // The run's state: its phase, the priority and interruptibility it was started with, and its startup tasks.
    ECinematicDialoguePhase Phase = ECinematicDialoguePhase::None;
    int32 Priority = 0;
    bool bIsInterruptible = false;
    std::vector<UDialogueStartupTaskBase*> StartupTasks;
    // A CinematicGameplay dialogue that goes on while the game is paused.
    bool bPlayWhenGamePaused = false;
    // Paused because its current speaker speaks in another dialogue that outranks it.
    bool bPausedForSpeaker = false;
    // Whether the actor is bound to one of the dialogue's speaker tags (a gone binding counts as absent).
    bool BindsCharacter(const AActor* Actor) const { return Actor && FindSpeakerTag(Actor).IsValid(); }
    // Interruptible by the player or a higher priority: a Gameplay dialogue started so.
    bool IsInterruptible() const { return PlaybackMode == EDialoguePlaybackMode::Gameplay && bIsInterruptible; }
    // Pausing and resuming is announced: the nodes and players react.
    TMulticastDelegate<void()> OnDialoguePaused;
    TMulticastDelegate<void()> OnDialogueResumed;

    // The bound speakers: the characters that take part in the dialogue.
    std::vector<FDialogueSpeakerEntry> Speakers;
    // The entry whose character is this one; null for a character that takes no part (and for null).
    const FDialogueSpeakerEntry* FindSpeakerEntry(const ACharacter* Character) const;
    bool HasParticipant(const ACharacter* Character) const { return FindSpeakerEntry(Character) != nullptr; }
    // A response line started or finished, with the character that speaks it (null when none resolves).
    TMulticastDelegate<void(ACharacter* Speaker)> OnResponseStarted;
    TMulticastDelegate<void(ACharacter* Speaker)> OnResponseFinished;
    // The point of its active response node; none while no response node is active.
    std::optional<FDialogueResumePoint> ActiveResponse;
    // The dialogue finished (played out or was stopped); listeners bind and unbind by handle.
    TMulticastDelegate<void(UCinematicDialogue* Dialogue)> OnFinished;
};

// A startup task every dialogue of a playback mode receives, as a template each dialogue copies.
struct FDefaultStartupTask
{
    EDialoguePlaybackMode Mode = EDialoguePlaybackMode::Cinematic;
    UDialogueStartupTaskBase* Task = nullptr;
};

class UCinematicSubsystem : public UWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UCinematicSubsystem, UWorldSubsystem)
public:
    // Made for every world, unless a class derived from this one is made in its place.
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    bool DoesSupportWorldType(EWorldType WorldType) const override { return true; }
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    UCinematicDialogue* GetActiveDialogue() const { return ActiveDialogue.Get(); }
    bool IsDialogueActive() const { return ActiveDialogue.IsValid(); }
    // The running gameplay dialogues in start order, and the cinematic ones waiting for the active one to end.
    std::vector<TWeakObjectPtr<UCinematicDialogue>> ActiveGameplayDialogues;
    std::vector<TWeakObjectPtr<UCinematicDialogue>> QueuedDialogues;
    // True: start now. Otherwise the dialogue waits its turn, first in, first out.
    bool RequestCinematicDialogueStart(UCinematicDialogue* Dialogue);
    // A gameplay dialogue waits for no cinematic one and for no participant busy elsewhere; a cinematic one is
    // never refused (it is queued instead).
    bool CanStartDialogue(const UCinematicDialogue* Dialogue) const;
    // Exactly one in CinematicGameplay: the other outranks it; otherwise the strictly higher priority does.
    static bool OutranksDialogue(const UCinematicDialogue* A, const UCinematicDialogue* B);
    // The active dialogue's participant entry of the actor decides; gameplay dialogues are not searched.
    // (Virtual for the tests that answer by hand.)
    virtual bool GetParticipantPriority(const AActor* Actor, EDialogueActorPriority& OutPriority) const;
    // The first running dialogue in CinematicGameplay mode, or null.
    UCinematicDialogue* GetActiveCinematicGameplayDialogue() const;
    // Whether the character speaks the current line of some gameplay dialogue; no line is tracked yet, so false
    // until the response node exists.
    bool IsCurrentlySpeakingInGameplayDialogue(const ACharacter* Character) const { return false; }

    // Pausing holds every dialogue but CinematicGameplay ones that play while the game is paused; resuming
    // leaves dialogues paused for a speaker waiting.
    void PauseDialogues();
    void ResumeDialogues();
    bool bDialoguesPaused = false;
    // Any game system may announce a pause (true) or its end (false).
    TMulticastDelegate<void(bool bPaused)> OnPauseStateChanged;
    // Announces the dialogue's pause or resumption for a speaker and keeps the state.
    static void SetPausedForSpeaker(UCinematicDialogue* Dialogue, bool bPaused);

    // The default startup tasks: one entry for the mode, or one per mode in order.
    std::vector<FDefaultStartupTask> DefaultStartupTasks;
    void AddDefaultStartupTask(UDialogueStartupTaskBase* Task, EDialoguePlaybackMode Mode, bool bOnlyThisMode);
    // Copies each default task of the dialogue's mode into the dialogue's own tasks.
    void InstantiateDefaultStartupTasks(UCinematicDialogue* Dialogue) const;

    // The saved state of dialogue nodes, kept across re-entry for the world's lifetime (never saved with the game).
    std::unordered_map<FGuid, FFlowNodeSaveData> RuntimeSavedNodes;
    TMulticastDelegate<void(UCinematicDialogue* Dialogue)> OnNodeStateRestored;
    TMulticastDelegate<void(UCinematicDialogue* Dialogue)> OnNodeStateSaved;
    virtual void LoadNodeState(UFlowNode* Node);
    virtual void SaveNodeState(UFlowNode* Node);

    // A text line shown in place of a missing voice line, hidden ten seconds later.
    void ShowDebugLine(const FText& Text);
    TMulticastDelegate<void(const FText& LineText)> OnDebugLinePlaybackStarted;
    TMulticastDelegate<void()> OnDebugLinePlaybackFinished;

    // The screen fades, bound by the game; the running cinematic dialogue binds the two completions to itself.
    TDelegate<void(float Duration)> FadeInHandler;
    TDelegate<void(float Duration)> FadeOutHandler;
    TDelegate<void()> FadeAbortHandler;
    TDelegate<void()> OnFadeOutFinished;
    TDelegate<void()> OnFadeInFinished;

    // The run reports the active dialogue's playback, its end and the gameplay dialogues' graphs.
    void OnCinematicPlaybackStarted(bool bFrozen);
    void OnCinematicPlaybackFinished();
    // Ends the active dialogue's flow and announces it; bKeepState: its last frame stays frozen on screen.
    void OnCinematicDialogueFinished(bool bKeepState);
    void RegisterGameplayDialogue(UCinematicDialogue* Dialogue);
    void UnregisterGameplayDialogue(UCinematicDialogue* Dialogue);
    // Where the save-location markers left the participants, by speaker tag; put back when the playback ends.
    std::unordered_map<FGameplayTag, FTransform> SavedCharacterTransforms;
    virtual void RestoreParticipantsAfterPlayback();

    // The active dialogue's playback ended (participants already restored).
    TMulticastDelegate<void()> OnPlaybackFinished;
    // A gameplay dialogue began its graph, or was removed.
    TMulticastDelegate<void(UCinematicDialogue* Dialogue)> OnGameplayDialogueStarted;
    TMulticastDelegate<void(UCinematicDialogue* Dialogue)> OnGameplayDialogueFinished;
    // The choice node reports the line picked (forced or by the player), and a special line picked.
    TMulticastDelegate<void(const FGuid& ChoiceGuid, int32 ChoiceIndex, bool bWasForced)> OnChoiceSelected;
    TMulticastDelegate<void(const FGuid& LineGuid)> OnSpecialChoiceLineSelected;

    // The choice lines the player has used, by choice node; saved with the game (section "CinematicSubsystem").
    std::vector<FUsedChoiceRecord> UsedChoices;
    // The choice node calls it when the player picks a line.
    void MarkChoiceUsed(const FGuid& ChoiceNodeGuid, const FGuid& LineGuid) { UsedChoices::MarkUsed(UsedChoices, ChoiceNodeGuid, LineGuid); }
    bool IsChoiceUsed(const FGuid& ChoiceNodeGuid, const FGuid& LineGuid) const { return UsedChoices::IsUsed(UsedChoices, ChoiceNodeGuid, LineGuid); }

    // Saving waits while a cinematic dialogue plays.
    UObject* _getUObject() const override { return const_cast<UCinematicSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingCinematicDialogueChoices; }
    bool IsSaveLocked() const override { return ActiveDialogue.IsValid(); }
    bool Save(SaveArchiveBase& Archive) override;
    // Appends the saved records to those held (a game is loaded into a fresh world, whose list is empty).
    bool Load(SaveArchiveBase& Archive) override;

    // The cinematic dialogue that plays now, or none.
    TWeakObjectPtr<UCinematicDialogue> ActiveDialogue;
    // The voice sets and audio switches of the speaker definitions, by voice tag; built when the world begins play.
    std::unordered_map<FGameplayTag, TSoftObjectPtr<UVoiceSet>> VoiceSetsByVoiceTag;
    std::unordered_map<FGameplayTag, TSoftObjectPtr<UAkSwitchValue>> AudioSwitchesByVoiceTag;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    // A cinematic dialogue became the active dialogue.
    TMulticastDelegate<void()> OnDialogueStarted;
    // The active dialogue began executing its graph; bWasStateKept when the screen was still frozen from the
    // previous dialogue.
    TScriptMulticastDelegate<void(UCinematicDialogue* Dialogue, bool bWasStateKept)> OnPlaybackStarted;
    // Ends the gameplay dialogues the character speaks in (it died, or left); nothing here.
    virtual void CancelGameplayDialogues(AActor* Character) {}
    // A dialogue finished; whether its state is kept for a later resumption.
    TMulticastDelegate<void(UCinematicDialogue* Dialogue, bool bKeepDialogueState)> OnDialogueFinished;

    // The player's focus targeting started or ended: the flag follows, and the implementation has the active
    // dialogue and the active gameplay dialogues announce it.
    virtual void NotifyTargetingStarted() { bTargeting = true; }
    virtual void NotifyTargetingEnded() { bTargeting = false; }
    bool IsTargeting() const { return bTargeting; }

    // The active dialogue binds the character.
    virtual bool IsCharacterInCinematicDialogueOrCutscene(const ACharacter* Character) const;
    // The active dialogue or a running gameplay dialogue binds the character.
    virtual bool IsCharacterInAnyDialogue(const ACharacter* Character) const;
    // A running dialogue in Gameplay mode binds the character.
    virtual bool IsCharacterPlayingInterruptibleDialogue(const ACharacter* Character) const;
    // Tracks again the cloth components (rigid-body anim instances) of the character, or of every bound speaker
    // when none is given; nothing is tracked until the playback run exists.
    virtual void RegisterClothTrackedComponents(ACharacter* Character) {}
    virtual void RegisterRigidBodyAnimInstances(ACharacter* Character) {}

protected:
    bool bTargeting = false;

private:
    void RegisterDefaultStartupTasks();
    FDelegateHandle PauseStateHandle;
    FTimerHandle DebugLineTimer;
    bool bRegisteredWithSaveSystem = false;
};
