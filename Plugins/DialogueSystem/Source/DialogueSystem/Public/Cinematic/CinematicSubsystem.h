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
#include "OstraLoadingSystem.h"
#include "SaveGameInterface.h"
#include "Cinematic/CinematicBindingResolver.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/DialoguePlaybackParams.h"
#include "Cinematic/PostDialogueAction.h"
#include "Cinematic/UsedChoices.h"
#include "Tags/GameplayTagContainer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class AActor;
class ACharacter;
class UAnimInstance;
class UDataTable;
class USceneComponent;
class ACinematicCharacter;
class ADialogueMovieSet;
class APlayerController;
class ULevelSequencePlayer;
class UOptionalDialogueStartupTaskBase;
class AStreamingMarker;
class UAkAudioEvent;
class UAkSwitchValue;
class UVoiceSet;
class UBaseActorSelector;
class UDialogueAudioPreset;
class UDialogueStartupTaskBase;
class UFlowNode;
class UFlowSubsystem;
class UCinematicBindingSubsystem;
class FStreamableHandle;

// How prominent a character is in a dialogue (values content compares).
QS_ENUM(EDialogueActorPriority, uint8, Main = 0, Background = 1)

// How a dialogue plays: taking the screen, alongside play, or as a cutscene.
QS_ENUM(EDialoguePlaybackMode, uint8, Cinematic = 0, Gameplay = 1, CinematicGameplay = 2, Cutscene = 3)

// Where a running dialogue stands: before its start, preparing, executing its graph, or finishing.
QS_ENUM(ECinematicDialoguePhase, uint8, None = 0, Starting = 1, ExecutingGraph = 2, Finishing = 3)

// One participant of a dialogue: how its actor is found and what it is to the dialogue.
struct FDialogueSequenceActor
{
    QS_STRUCT(FDialogueSequenceActor)
    // Finds or prepares the participant's actor; none for a participant the dialogue is given.
    UBaseActorSelector* SelectActor = nullptr;
    FGameplayTag IdentityTag;
    FGameplayTag VoiceTag;
    // The movie-set slot the participant stands in.
    FSpeakerSlotPicker Slot;
    EDialogueActorPriority Priority = EDialogueActorPriority::Main;
    bool bIsInitiallyVisible = false;
    // The actor the selector finds is bound when the dialogue begins.
    bool bBindToSpawnedActor = false;
    // The game holds the participant's movement while it speaks a line of a Gameplay dialogue.
    bool bBlockMovementDuringResponse = false;
    // Actions run for this participant after the dialogue, and default actions it refuses (by structure type).
    std::vector<FInstancedStruct> AdditionalPostDialogueActions;
    std::vector<FInstancedStruct> ExcludePostDialogueActions;

    // The participant is the player: its identity is the settings' player identity tag.
    bool IsPlayer() const;
};

// The post-dialogue actions of one participant of a run, with the context they were initialised with.
struct FPostDialogueActionInstanceSet
{
    std::vector<FInstancedStruct> PostDialogueActions;
    FDialogueSequenceActor Participant;
};

class UCinematicSubsystem;

// A dialogue: a flow graph of line, choice, fact and utility nodes, with who takes part and how it starts and ends.
//
// The run of an instance: None --StartDialogue--> Starting (start fade-out, startup tasks) --all tasks done-->
// ExecutingGraph --graph end or StopDialogue--> Finishing (end fade or freeze, participants restored, removed from
// the subsystem). A cinematic dialogue asked for while another plays waits in the subsystem's queue in None.
class UCinematicDialogue : public UFlowAsset, public ICinematicBindingResolver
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
    // The stage slot queries answer from: none unless the dialogue is Cinematic; its movie set when that is in
    // memory (never loaded here). A dialogue without one has no default stage until the staging system exists.
    ADialogueMovieSet* GetMovieSet() const;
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

    // --- the run ---
    // On the asset: a running instance for these parameters, or null when the subsystem or the flow subsystem
    // refuses (see the run's steps in DialogueRun.cpp).
    UCinematicDialogue* CreateDialogueInstance(const FDialoguePlaybackParams& Params);
    // On an instance: starts it now, or queues a cinematic one behind the one that plays. Nothing on an asset.
    void StartDialogue(const FDialoguePlaybackParams& Params);
    // bImmediate: the current node stops at once; otherwise the dialogue skips to its end.
    void StopDialogue(bool bImmediate);
    // Skips to the end: the active nodes finish, the last first, then the graph does (unless already finishing).
    void TrySkipDialogue();
    // On a voice set's asset: starts the bark type's entry with the character, or null when the type has no
    // input or the start is refused.
    UCinematicDialogue* StartVoiceSetByType(const FGameplayTag& TypeTag, AActor* Character, TDelegate<void()> OnFinished, int32 InPriority);
    // The end of the graph (a finish node, a stop, or the flow subsystem releasing the instance).
    void FinishAllNodes(EFlowFinishPolicy InFinishPolicy, bool bRemoveInstance) override;
    // The subsystem takes a queued cinematic dialogue from its queue.
    void StartCinematicDialogue();
    // The last sequence of the graph plays on the player: the end fade-out starts so that it ends with it.
    void ScheduleEndFadeOut(ULevelSequencePlayer* Player);
    // Binds the actor under the tag; a cinematic dialogue takes a cinematic character into cinematic mode.
    void BindSpeaker(AActor* Actor, const FGameplayTag& Tag);
    // A gameplay start's participants: those of the actors offered, and those whose selector finds their actor.
    virtual void BindParticipants(const std::vector<TWeakObjectPtr<AActor>>& Actors, FName InStartInputName);
    // A cinematic start's participants whose selector finds a character that may join.
    virtual void BindSpawnedParticipants();
    // An asset (a template), not a running instance.
    bool IsAsset() const { return TemplateAsset == nullptr; }
    UCinematicSubsystem* GetCinematicSubsystem() const { return CinematicSubsystem.Get(); }

    bool ShouldFadeOutOnStart() const;
    bool ShouldFadeInOnStart() const;
    bool ShouldFadeOutOnEnd() const;
    bool ShouldFadeInOnEnd() const;
    bool ShouldFreezeFrameOnEnd() const;

    // Tasks authored on the asset, copied into each run.
    std::vector<UOptionalDialogueStartupTaskBase*> AdditionalStartupTasks;
    // A Cinematic dialogue stages a restricted area, and puts its participants back on their slots at its end.
    bool bSpawnRestrictedArea = true;
    bool bTeleportCharactersToSlotsWhenFinished = true;
    // The origin of the node sequences of a cinematic run, from its start parameters.
    TWeakObjectPtr<AActor> PlaybackRootOverride;

    bool bStopRequested = false;
    bool bStartAtCustomInput = false;
    std::shared_ptr<const FDialogueResumePoint> StartPoint;
    TWeakObjectPtr<APlayerController> OwningPlayerController;
    FName VoiceLanguage;
    // The classes all of whose tasks have finished in this run.
    std::set<const UClass*> FinishedStartupTaskClasses;
    bool bStartupTasksStarted = false;
    bool bEndFadeScheduled = false;
    bool bWaitingForEndFadeIn = false;
    // The bark type a voice set was started for.
    FGameplayTag VoiceSetTypeTag;
    // Per participant (speaker tag, in participant order), the actions of this run.
    std::vector<std::pair<FGameplayTag, FPostDialogueActionInstanceSet>> PostDialogueActionInstances;

    // A line of the active response node started or finished.
    TMulticastDelegate<void(const FGuid& LineGuid)> OnLineStarted;
    TMulticastDelegate<void(const FGuid& LineGuid)> OnLineFinished;
    // The character bound to the speaker of the line, and to the current speaker of the active response node;
    // none until the response node exists.
    virtual AActor* FindLineSpeaker(const FGuid& LineGuid) const { return nullptr; }
    virtual AActor* GetSpeakingCharacter() const { return nullptr; }

    // Sequence bindings while the graph runs: no sequence is answered for until the line nodes play theirs; a
    // speaker tag's actor is its bound character, whose voice event is the line's (the audio external-source
    // subsystem's events take part once it exists).
    bool CanResolveSequence(const UMovieSceneSequence*) const override { return false; }
    AActor* ResolveActor(const FGameplayTag& Tag) const override { return FindBoundCharacter(Tag); }
    UAkAudioEvent* ResolveVoiceEvent(const FGameplayTag& SpeakerTag, const FGuid& LineGuid) const override;

    // Line nodes let their held sequences go; the run ended; the localized texts changed while it ran.
    TMulticastDelegate<void()> OnReleaseHeldSequences;
    TMulticastDelegate<void()> OnDialogueRunFinished;
    TMulticastDelegate<void()> OnRefreshLineTexts;

    // The line's speaker resolves to exactly this character.
    bool IsSpeakerOfLine(const AActor* Character, const FGuid& LineGuid) const { return Character && FindLineSpeaker(LineGuid) == Character; }
    // Where a later start resumes: the active response node and its current line; none until the response node
    // exists.
    virtual std::optional<FDialogueResumePoint> GetActiveResponsePoint() const { return std::nullopt; }

private:
    // The fade fields of a transition whose override flags are set.
    static void ApplyFadeOverride(const FTransitionOverride& Override, bool& bFadeIn, float& FadeInTime, bool& bFadeOut, float& FadeOutTime);
    void StartGameplayDialogue();
    void RunStartupTasks();
    void StartReadyStartupTasks();
    void OnStartupTaskFinished(UDialogueStartupTaskBase* Task);
    bool IsPrerequisiteMet(const UClass* TaskClass) const;
    void BeginGraph();
    void BeginCinematicGraph();
    void BeginGameplayGraph();
    void BuildPostDialogueActions();
    void PrepareMeshesForPlayback();
    void UpdateEndFadeOut(const ULevelSequencePlayer& Player);
    void FinishCinematicDialogue();
    void FinishGameplayDialogue();
    void EndStartupTasks();
    void PostDialogueAudio(bool bStart) const;
    float MinFade(float Seconds) const;
    UWorld* GetRunWorld() const;

    TWeakObjectPtr<UCinematicSubsystem> CinematicSubsystem;
    // Tasks of this run that reported.
    std::set<const UDialogueStartupTaskBase*> FinishedStartupTasks;
    TWeakObjectPtr<ULevelSequencePlayer> EndFadeWatchPlayer;
    FDelegateHandle EndFadeWatch;
    bool bEndFadeOutStarted = false;
    FDelegateHandle TextRevisionHandle;
};

// A startup task every dialogue of a playback mode receives, as a template each dialogue copies.
struct FDefaultStartupTask
{
    EDialoguePlaybackMode Mode = EDialoguePlaybackMode::Cinematic;
    UDialogueStartupTaskBase* Task = nullptr;
};

class UCinematicSubsystem : public UWorldSubsystem, public ISaveGameInterface, public ILoadingScreenBlockerInterface
{
    QS_CLASS(UCinematicSubsystem, UWorldSubsystem)
public:
    // Made for every world, unless a class derived from this one is made in its place.
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    bool DoesSupportWorldType(EWorldType WorldType) const override { return true; }
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    UCinematicDialogue* GetActiveDialogue() const { return ActiveDialogue.Get(); }
    // The flow subsystem of the world's game instance, which runs the dialogues' graphs.
    UFlowSubsystem* GetFlowSubsystem() const;
    // Where the running dialogues answer their sequences' speaker bindings.
    UCinematicBindingSubsystem* GetBindingSubsystem() const;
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
    // Whether the character speaks the current line of some gameplay dialogue.
    bool IsCurrentlySpeakingInGameplayDialogue(const ACharacter* Character) const;

    // Starts the bark type from the character's own voice set; a set not in memory is loaded first and the start
    // follows (true). A later request of the character replaces a pending one, whose OnFinished runs at once;
    // OnFinished also runs when the loaded set plays nothing. False without a character or a voice set.
    bool StartVoiceTagDialogue(ACinematicCharacter* Character, const FGameplayTag& VoiceSetType, TDelegate<void()> OnFinished, int32 InPriority);
    struct FPendingVoiceSetLoad
    {
        std::shared_ptr<FStreamableHandle> Handle;
        FGameplayTag VoiceSetType;
        TDelegate<void()> OnFinished;
        int32 Priority = 0;
        // Tells this request's completion from that of one it replaced.
        uint64 Serial = 0;
    };
    std::vector<std::pair<TWeakObjectPtr<ACinematicCharacter>, FPendingVoiceSetLoad>> PendingVoiceSetLoads;

    // Gameplay dialogues paused until the character stops speaking in another one.
    std::vector<std::pair<TWeakObjectPtr<AActor>, std::vector<TWeakObjectPtr<UCinematicDialogue>>>> DialoguesWaitingForSpeaker;
    // Two gameplay dialogues whose current speaker is one character: the line that starts second decides, by
    // interruptibility and rank, which stops or waits; a waiting one resumes when the speaker's line ends.
    void OnGameplayLineStarted(UCinematicDialogue* Dialogue, const FGuid& LineGuid);
    void OnGameplayLineFinished(UCinematicDialogue* Dialogue, const FGuid& LineGuid);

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

    // Actions every participant of a dialogue of the mode receives (before its own), in insertion order.
    std::unordered_map<EDialoguePlaybackMode, std::vector<FInstancedStruct>> DefaultPostDialogueActions;
    void AddDefaultPostDialogueAction(EDialoguePlaybackMode Mode, const FInstancedStruct& Action);
    void ForEachDefaultPostDialogueAction(EDialoguePlaybackMode Mode, const std::function<void(const FInstancedStruct&)>& Callback) const;

    // Set while a cinematic dialogue is the active one (the renderer's texture streaming reads it on its threads).
    static std::atomic<bool> bCinematicDialogueInProgress;
    // The response node skips every response line while set (a cheat, also a console command).
    static std::atomic<bool> bSkipAllResponses;
    void SkipAllResponses(bool bCheatActive) { bSkipAllResponses = bCheatActive; }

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
    // A finished cinematic dialogue's end fade-in waits for its participants' post-dialogue actions. The wait,
    // with the dialogue's run-finished listeners, is kept here: the flow subsystem releases the instance at once.
    void WaitForEndFadeIn(UCinematicDialogue* Dialogue, float Delay, float FadeInDuration);
    // The wait of that dialogue ends now (it was stopped meanwhile): the fade-in starts at once.
    void EndFadeInWaitNow(const UCinematicDialogue* Dialogue);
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
    // No loading screen covers the active dialogue while it executes its graph.
    bool IsBlockingLoadingScreen() const override;

    // The cinematic dialogue that plays now, or none.
    TWeakObjectPtr<UCinematicDialogue> ActiveDialogue;
    // The garments' idle offsets and multipliers of the cinematic anim instances, loaded from the settings.
    UDataTable* GarmentOffsetIdleTypes = nullptr;
    UDataTable* GarmentOffsetMultipliers = nullptr;
    // The voice sets and audio switches of the speaker definitions, by voice tag; built when the world begins play.
    std::unordered_map<FGameplayTag, TSoftObjectPtr<UVoiceSet>> VoiceSetsByVoiceTag;
    std::unordered_map<FGameplayTag, TSoftObjectPtr<UAkSwitchValue>> AudioSwitchesByVoiceTag;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    // A cinematic dialogue became the active dialogue.
    TMulticastDelegate<void()> OnDialogueStarted;
    // The active dialogue began executing its graph; bWasStateKept when the screen was still frozen from the
    // previous dialogue.
    TScriptMulticastDelegate<void(UCinematicDialogue* Dialogue, bool bWasStateKept)> OnPlaybackStarted;
    // Stops at once, last first, the gameplay dialogues that bind the character, leaving out non-interruptible ones
    // when bOnlyInterruptable, those above PriorityThreshold (-1: any priority) and voice sets of an excluded type
    // (or a type under one).
    virtual void CancelGameplayDialoguesForCharacter(ACharacter* Character, bool bOnlyInterruptable, int32 PriorityThreshold,
                                                     const FGameplayTagContainer& ExcludeVoiceSets);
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
    // Tracks again the cloth components (rigid-body anim instances) of the character, or of every bound speaker of
    // the active dialogue when none is given; the character's old entries go first.
    virtual void RegisterClothTrackedComponents(ACharacter* Character);
    virtual void RegisterRigidBodyAnimInstances(ACharacter* Character);

    // --- what the active dialogue's players keep per playback, emptied when its playback ends ---
    // A cloth garment of a bound character that the players watch: where it last was and whether it was in view.
    struct FClothTrackedComponent
    {
        FTransform LastTransform;
        bool bWasInView = false;
    };
    // In registration order; one entry per component.
    std::vector<std::pair<TWeakObjectPtr<USceneComponent>, FClothTrackedComponent>> ClothTrackedComponents;
    // The bound characters' anim instances that simulate bodies, whose dynamics a camera cut resets.
    std::vector<TWeakObjectPtr<UAnimInstance>> RigidBodyAnimInstances;
    // The last bone sample the players took of a character (seconds of the sequence, component-space bones).
    struct FBoneSample
    {
        double Time = 0.0;
        std::vector<FTransform> BoneTransforms;
    };
    std::vector<std::pair<TWeakObjectPtr<AActor>, FBoneSample>> LastBoneSamples;
    void EmptyPlaybackCharacterStates();

protected:
    bool bTargeting = false;

private:
    void RegisterDefaultStartupTasks();
    void OnVoiceSetLoaded(uint64 Serial);
    uint64 LastVoiceSetLoadSerial = 0;
    struct FEndFadeInWait
    {
        // Compared only: the instance is gone once its frame ends.
        const UCinematicDialogue* Dialogue = nullptr;
        FTimerHandle Timer;
        TMulticastDelegate<void()> OnRunFinished;
        float FadeInDuration = 0.0f;
    };
    // Ends the wait: the listeners hear the run finished, and the fade-in starts (after an abort when stopped).
    void FinishEndFadeInWait(const UCinematicDialogue* Dialogue, bool bStopped);
    std::vector<FEndFadeInWait> EndFadeInWaits;
    FDelegateHandle PauseStateHandle;
    FTimerHandle DebugLineTimer;
    bool bRegisteredWithSaveSystem = false;
    TWeakObjectPtr<UOstraLoadingSystem> RegisteredLoadingSystem;
};
