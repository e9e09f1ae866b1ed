#pragma once
// The world's player of dialogues: which may start and which wait, the arbitration between gameplay dialogues,
// pauses, the used choices, the default startup tasks and actions, and what each playback keeps and gives back.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/ScriptDelegate.h"
#include "Core/Text.h"
#include "FlowSaveGame.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "OstraLoadingSystem.h"
#include "SaveGameInterface.h"
#include "Cinematic/CinematicAnimInstanceBase.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/StabilizedTargetLocation.h"
#include "Cinematic/UsedChoices.h"
#include "Tags/GameplayTagContainer.h"

#include <atomic>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

class AActor;
class ACharacter;
class UAnimInstance;
class UDataTable;
class USceneComponent;
class ACinematicCharacter;
class USkinnedAsset;
class UAkAudioEvent;
class UAkSwitchValue;
class UVoiceSet;
class UDialogueStartupTaskBase;
class UFlowNode;
class UFlowSubsystem;
class UCinematicBindingSubsystem;
class FStreamableHandle;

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
    // A cinematic runs: the active dialogue is set. The answer is the subsystem's own; a stand-in may give another
    // to the nodes it tests.
    virtual bool IsDialogueActive() const { return ActiveDialogue.IsValid(); }
    // The dialogue goes no further: its stop was asked for, it is finishing, or the subsystem runs it no more (it is
    // neither the active dialogue, nor a running gameplay dialogue, nor waiting in the queue). True without one.
    bool IsDialogueCancelled(const UCinematicDialogue* Dialogue) const;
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
    // A false answer has not run OnFinished: the caller reports the refusal.
    virtual bool StartVoiceTagDialogue(ACinematicCharacter* Character, const FGameplayTag& VoiceSetType, TDelegate<void()> OnFinished, int32 InPriority);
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
    // The game's overlay reports that a fade is under way.
    TDelegate<void()> OnFadeInProgress;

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
    // The same for the choice node's GUID; false without a node.
    bool IsChoiceUsed(const UCinematicNode_Choice* ChoiceNode, const FGuid& LineGuid) const;

    // Saving waits while a cinematic dialogue plays.
    UObject* _getUObject() const override { return const_cast<UCinematicSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingCinematicDialogueChoices; }
    bool IsSaveLocked() const override { return ActiveDialogue.IsValid(); }
    bool Save(SaveArchiveBase& Archive) override;
    // Appends the saved records to those held (a game is loaded into a fresh world, whose list is empty).
    bool Load(SaveArchiveBase& Archive) override;
    // No loading screen covers the active dialogue while it executes its graph.
    bool BlocksLoadingScreen() const override;

    // The cinematic dialogue that plays now, or none.
    TWeakObjectPtr<UCinematicDialogue> ActiveDialogue;
    // The garments' idle offsets and multipliers of the cinematic anim instances, loaded from the settings.
    UDataTable* GarmentOffsetIdleTypes = nullptr;
    UDataTable* GarmentOffsetMultipliers = nullptr;
    // The garment's shift for the kind of idle (tag) from the two tables; {0, 0} when they give none.
    FGarmentAdditiveOffsets GetGarmentOffsets(const USkinnedAsset* Garment, const FGameplayTag& AnimationType) const;
    // The idle kinds animations force on characters' garments while their notify states run: pushed at the
    // state's begin, removed at its end; a character's most recent entry is its override. Per playback (emptied
    // when the active dialogue's playback ends).
    struct FIdleTypeOverride
    {
        TWeakObjectPtr<ACinematicCharacter> Character;
        const UObject* Animation = nullptr;
        FGameplayTag IdleType;
    };
    std::vector<FIdleTypeOverride> IdleTypeOverrides;
    void PushIdleTypeOverride(ACinematicCharacter* Character, const UObject* Animation, const FGameplayTag& IdleType);
    // Removes the character's most recent entry of the animation and tag; nothing when there is none.
    void RemoveIdleTypeOverride(const ACinematicCharacter* Character, const UObject* Animation, const FGameplayTag& IdleType);
    // The character's current override, false when none.
    bool FindIdleTypeOverride(const ACinematicCharacter* Character, FGameplayTag& OutIdleType) const;
    // The store of stabilised targets: the points the dialogue cameras focus on, one per focus tag, and those the
    // characters look at, one per looking character and target key. Per playback, as above.
    std::unordered_map<FGameplayTag, FStabilizedTargetLocation> StabilizedFocusTargets;
    std::map<FLookAtTargetID, FStabilizedTargetLocation> StabilizedLookAtTargets;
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

    // The player's focus targeting started or ended: the flag follows, and the active dialogue and the running
    // gameplay dialogues announce it.
    virtual void NotifyTargetingStarted();
    virtual void NotifyTargetingEnded();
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
    // The last bone sample the players took of a character: the world's game time (seconds) and each bone's world
    // transform by name.
    struct FBoneSample
    {
        double Time = 0.0;
        std::map<FName, FTransform> BoneTransforms;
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
