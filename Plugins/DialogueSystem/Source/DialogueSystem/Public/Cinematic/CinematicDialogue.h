#pragma once
// A dialogue asset and its running instances: who takes part, how it starts and ends, and the run's state.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/Text.h"
#include "FlowAsset.h"
#include "Nodes/FlowNode_CustomPin.h"
#include "Object/InstancedStruct.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Cinematic/CinematicBindingResolver.h"
#include "Cinematic/DefaultMovieSet.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/MovieSetPositioningDataSource.h"
#include "Cinematic/DialoguePlaybackParams.h"
#include "Cinematic/PostDialogueAction.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class AActor;
class APlayerController;
class ULevelSequencePlayer;
class UOptionalDialogueStartupTaskBase;
class AStreamingMarker;
class AMovieSetRestrictedArea;
class UAkAudioEvent;
class UBaseActorSelector;
class UDialogueAudioPreset;
class UDialogueSpeakerAudioPreset;
class UCinematicNode;
class UDialogueLevelSequenceNodeBase;
class UDialogueStartupTaskBase;
class UFlowNode;
class UCinematicSubsystem;
class UCinematicNode_Choice;
class UCinematicNode_Response;
class UMovieSceneAkVoiceSection;
struct FCinematicLine;
struct FCinematicResponseLine;

// The identity of a spoken line raised with the voice-line events: its GUID and its speaker's tag.
struct FVoiceSectionData
{
    QS_STRUCT(FVoiceSectionData)
    FGuid DialogueLineGuid;
    FGameplayTag SpeakerTag;
    bool operator==(const FVoiceSectionData&) const = default;
};

// How prominent a character is in a dialogue (values content compares).
QS_ENUM(EDialogueActorPriority, uint8, Main = 0, Background = 1)

// How a dialogue plays: taking the screen, alongside play, or as a cutscene.
QS_ENUM(EDialoguePlaybackMode, uint8, Cinematic = 0, Gameplay = 1, CinematicGameplay = 2, Cutscene = 3)

// Where a running dialogue stands: before its start, preparing, executing its graph, or finishing.
QS_ENUM(ECinematicDialoguePhase, uint8, None = 0, Starting = 1, ExecutingGraph = 2, Finishing = 3)

// What the authoring tools worked out for a start at one input: the speakers a gameplay start there needs, and the
// start node it enters.
struct FDialogueInputCachedData
{
    QS_STRUCT(FDialogueInputCachedData)
    std::set<FGameplayTag> GameplaySpeakerTags;
    FGuid StartNodeGuid;
};

struct FDialogueInputCache
{
    QS_STRUCT(FDialogueInputCache)
    std::unordered_map<FName, FDialogueInputCachedData> CachedDataByInput;
};

// Data the authoring tools precomputed, one record of each kind; the run only reads it.
struct FCachedDataContainer
{
    QS_STRUCT(FCachedDataContainer)
    std::vector<FInstancedStruct> CachedData;
    // The first record of the kind; null when there is none.
    template <typename T>
    const T* Find() const
    {
        for (const FInstancedStruct& Record : CachedData)
        {
            if (const T* Found = Record.GetPtr<T>())
            {
                return Found;
            }
        }
        return nullptr;
    }
};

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
    // The participant's subtitles show overhead whatever the settings; its lines then take the audio layer's voice
    // for such speakers.
    bool bOverheadSubtitlesAlwaysVisible = false;
    // The participant's lines are placed where the dialogue's display setting says; else at the bottom, or where the
    // accessibility subtitles go when it asks for those.
    bool bUsePositionedSubtitles = false;
    bool bUseAccessibilitySubtitles = false;
    // The participant's line start and end audio; none: the dialogue's defaults.
    UDialogueSpeakerAudioPreset* AudioPreset = nullptr;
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

// A dialogue: a flow graph of line, choice, fact and utility nodes, with who takes part and how it starts and ends.
//
// The run of an instance: None --StartDialogue--> Starting (start fade-out, startup tasks) --all tasks done-->
// ExecutingGraph --graph end or StopDialogue--> Finishing (end fade or freeze, participants restored, removed from
// the subsystem). A cinematic dialogue asked for while another plays waits in the subsystem's queue in None.
class UCinematicDialogue : public UFlowAsset, public ICinematicBindingResolver, public IMovieSetPositioningDataSource
{
    QS_CLASS(UCinematicDialogue, UFlowAsset)
public:
    // Denies the flow nodes that have no place in a dialogue.
    UCinematicDialogue();
    EDialoguePlaybackMode PlaybackMode = EDialoguePlaybackMode::Cinematic;
    // Where positioned participants' lines show: 1 overhead, 2 at the bottom (any other value: not at all).
    uint8 SubtitleDisplaySetting = 2;
    // The dialogue's own screen (a class of the dialogue screen); unset: the UI settings' default.
    TSoftClassPtr<UObject> DialogueWidgetClass;
    // Cinematic and Cutscene take the screen; the other two play beside the game.
    bool IsCinematicMode() const { return PlaybackMode == EDialoguePlaybackMode::Cinematic || PlaybackMode == EDialoguePlaybackMode::Cutscene; }

    // The graph starts at the start node of this pin name (none: the default entry).
    FName StartInputName;
    // The pin name of the finish node that ended the graph, once one did.
    FName FinishInputName;
    bool bHasFinishInputName = false;

    // The start node the input cache names for StartInputName; else the first start node, in node order, whose pin
    // name is StartInputName; else the flow's default entry.
    UFlowNode* GetDefaultEntryNode() const override;
    // What the authoring tools worked out ahead (the input cache among it).
    FCachedDataContainer CachedData;
    // The speakers a start at the input needs: in a gameplay mode those of the input cache when it has the input;
    // otherwise every participant's valid speaker tag.
    std::set<FGameplayTag> GetSpeakerTagsForInput(FName InStartInputName) const;
    // A start point at a response node enters that node and, when the node's player is already there (a cinematic
    // run loads its sequence at once), jumps to the start point's line; any other start enters the default entry.
    void StartFlow() override;
    // The response node of this instance with the GUID; null for any other node.
    UCinematicNode_Response* FindResponseNode(const FGuid& NodeGuid) const;
    // The line of that response node with the GUID; null when either is missing.
    const FCinematicResponseLine* FindResponseLine(const FGuid& NodeGuid, const FGuid& LineGuid) const;
    // A signal to a node. A world being torn down stops the dialogue first; a level-sequence node that leads to the
    // end unambiguously gives the dialogue its finish node's end transition, and may start the end fade while it
    // plays.
    void TriggerInput(const FGuid& NodeGuid, const FName& PinName) override;
    bool ShouldStartEndFadeEarly(const UDialogueLevelSequenceNodeBase& Node) const;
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
    // The stage slot queries answer from: none unless the dialogue is Cinematic; with a default placement the
    // default object of its chosen class; else its movie set when that is in memory (never loaded here).
    ADialogueMovieSet* GetMovieSet() const;
    // The stage in the world: the spawned default movie set with a default placement, else GetMovieSet.
    ADialogueMovieSet* GetStagedMovieSet() const;
    // The default stage of a Cinematic dialogue that names no movie set (made as the object is created or loaded).
    std::unique_ptr<FDefaultMovieSet> DefaultMovieSetPlacement;
    // The default placement while the dialogue names no movie set; null otherwise.
    FDefaultMovieSet* FindDefaultMovieSetPlacement() const
    {
        return DialogueMovieSet.IsNull() && PlaybackMode == EDialoguePlaybackMode::Cinematic ? DefaultMovieSetPlacement.get() : nullptr;
    }
    void PostInitProperties() override;
    void PostLoad() override;
    // The restricted area spawned for this run; none outside a Cinematic run.
    TWeakObjectPtr<AMovieSetRestrictedArea> RestrictedArea;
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
    // The player's focus targeting started or ended while the dialogue ran (told by the cinematic subsystem).
    TMulticastDelegate<void()> OnTargetingStarted;
    TMulticastDelegate<void()> OnTargetingEnded;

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
    // The level-sequence node that plays now (set by the node as it begins, cleared by its cleanup); the line node
    // among them.
    TWeakObjectPtr<UDialogueLevelSequenceNodeBase> ActiveNode;
    UCinematicNode* GetActiveCinematicNode() const;
    // The playing node when it is a choice node, or a response node; null otherwise.
    UCinematicNode_Choice* GetActiveChoiceNode() const;
    UCinematicNode_Response* GetActiveResponseNode() const;
    // The speaker of the line on screen in the active response node; the empty tag without one.
    FGameplayTag GetCurrentSpeakerTag() const;
    // The bound character's display name for the tag; else the name the prerequisites task stored; else empty.
    FText GetCharacterNameByTag(const FGameplayTag& Tag) const;
    // The line node that played when the last choice or response node was cleaned up (its look-at is reused).
    TWeakObjectPtr<UCinematicNode> PreviousNode;

    // --- what the movie sets ask ---
    // The authored positioning data; false when the cache holds none.
    bool GetPositioningData(FMovieSetPositioningData& OutData) const override;
    // The player participant's speaker tag first; without one, the first participant standing in an A slot of the
    // movie set. The second is the first participant standing in a B slot.
    bool GetPositioningSpeakers(FGameplayTag& OutFirst, FGameplayTag& OutSecond) const override;
    // The root transform of the first participant of the tag whose actor resolves (the player's pawn for the player
    // without a selector).
    bool GetSpeakerTransform(const FGameplayTag& Tag, FTransform& OutTransform) const override;
    // The rotation of the default placement; false without one.
    bool GetDefaultPlacement(FQuat& OutRotation) const override;
    // The dialogue widget's skips, each only while the graph runs: the playing node skips; the playing line node's
    // current line or whole node is asked to skip.
    void TrySkip();
    void TrySkipResponseLine();
    void TrySkipResponseNode();
    // A line node is about to make its sequence player, its player started playing, it released the player; raised by
    // the choice and response nodes.
    TMulticastDelegate<void(UCinematicNode* Node)> OnNodeSequencePlayerRequested;
    TMulticastDelegate<void(UCinematicNode* Node)> OnNodePlaybackStarted;
    TMulticastDelegate<void(UCinematicNode* Node)> OnNodeSequenceReleased;
    TMulticastDelegate<void()> OnSkipStarted;
    TMulticastDelegate<void()> OnSkipFinished;
    TMulticastDelegate<void()> OnSkipLineRequested;
    TMulticastDelegate<void()> OnSkipResponseNodeRequested;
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
    // The world of the subsystem running this instance; null for an asset.
    UWorld* GetRunWorld() const;
    // A running instance belongs to its run's world (the queries placing its stage run there).
    UWorld* GetWorld() const override;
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

    // The namespace of the lines' localized texts (empty: the asset's name).
    FString LocalizationNamespace;
    // A voice line started sounding or ended (raised by the voice tracks; the engine voice section raises its start
    // on every evaluated frame); an Ak voice section started or finished.
    TMulticastDelegate<void(const FVoiceSectionData& Data)> OnVoiceLineStarted;
    TMulticastDelegate<void(const FVoiceSectionData& Data)> OnVoiceLineFinished;
    TMulticastDelegate<void(UMovieSceneAkVoiceSection* Section)> OnAkVoiceSectionStarted;
    TMulticastDelegate<void(UMovieSceneAkVoiceSection* Section)> OnAkVoiceSectionFinished;
    // The response node announces the voice line now sounding and its end, with the line and its text (subtitles).
    TMulticastDelegate<void(UCinematicDialogue* Dialogue, const FCinematicLine& Line, const FText& Text)> OnVoicePlaybackStarted;
    TMulticastDelegate<void(UCinematicDialogue* Dialogue, const FCinematicLine& Line, const FText& Text)> OnVoicePlaybackFinished;
    // A choice node began presenting its lines.
    TMulticastDelegate<void(UCinematicNode_Choice* Node)> OnChoiceNodeStarted;

    // A line of the active response node started or finished.
    TMulticastDelegate<void(const FGuid& LineGuid)> OnLineStarted;
    TMulticastDelegate<void(const FGuid& LineGuid)> OnLineFinished;
    // The character bound to the speaker of the active response node's line of the GUID, and the one bound to the
    // node's current speaker; none without an active response node, a bound speaker, or once it is gone.
    // (Virtual for the tests that answer by hand.)
    virtual AActor* FindLineSpeaker(const FGuid& LineGuid) const;
    virtual AActor* GetSpeakingCharacter() const;

    // Sequence bindings while the graph runs: the sequence the playing line node plays is answered for, and every
    // sub-sequence its player runs (the dialogue sub-sections' among them); a speaker tag's actor is its bound
    // character. A line's voice event: the audio layer's event named by the line's own override when it has it;
    // else, each step that applies replacing the answer (also with none), the audio layer's event of the playback
    // mode, the bound character's voice, the speaker's preset voice event, the voice of always-overhead subtitles.
    // The audio layer's steps are passed over without its external-source subsystem.
    bool CanResolveSequence(const UMovieSceneSequence* Sequence) const override;
    AActor* ResolveActor(const FGameplayTag& Tag) const override { return FindBoundCharacter(Tag); }
    UAkAudioEvent* ResolveVoiceEvent(const FGameplayTag& SpeakerTag, const FGuid& LineGuid) const override;

    // Line nodes let their held sequences go; the run ended; the localized texts changed while it ran.
    TMulticastDelegate<void()> OnReleaseHeldSequences;
    TMulticastDelegate<void()> OnDialogueRunFinished;
    TMulticastDelegate<void()> OnRefreshLineTexts;

    // The line's speaker resolves to exactly this character.
    bool IsSpeakerOfLine(const AActor* Character, const FGuid& LineGuid) const { return Character && FindLineSpeaker(LineGuid) == Character; }
    // Where a later start resumes: the active response node and the line on screen; none while no response node
    // plays.
    virtual std::optional<FDialogueResumePoint> GetActiveResponsePoint() const;

private:
    // The fade fields of a transition whose override flags are set.
    static void ApplyFadeOverride(const FTransitionOverride& Override, bool& bFadeIn, float& FadeInTime, bool& bFadeOut, float& FadeOutTime);
    void StartGameplayDialogue();
    void RunStartupTasks();
    void StartReadyStartupTasks();
    void OnStartupTaskFinished(UDialogueStartupTaskBase* Task);
    bool IsPrerequisiteMet(const UClass* TaskClass) const;
    void BeginGraph();
    // The input cache's entry for the input; null without one.
    const FDialogueInputCachedData* FindInputCache(FName Input) const;
    // Announces a skip around the request.
    void Skip(const std::function<void()>& Request);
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
    void UpdateDefaultMovieSetPlacement();

    TWeakObjectPtr<UCinematicSubsystem> CinematicSubsystem;
    // Tasks of this run that reported.
    std::set<const UDialogueStartupTaskBase*> FinishedStartupTasks;
    TWeakObjectPtr<ULevelSequencePlayer> EndFadeWatchPlayer;
    FDelegateHandle EndFadeWatch;
    bool bEndFadeOutStarted = false;
    FDelegateHandle TextRevisionHandle;
};
