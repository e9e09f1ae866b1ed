/*
 * Plays the level sequence behind a dialogue node and keeps the dialogue told which node is
 * active. Node bases find their dialogue, set and clear its ActiveNode, and hand it the name of a
 * connected finish. A line node picks a sequence by voice language, spawns a sequence actor for
 * it, and later either holds that player or releases it. The dialogue object is the shared state:
 * its delegates carry requests and releases between nodes, and its stop flag decides between
 * holding and stopping. The registrations at the top expose the properties by name, and new
 * dialogue sequences take their timing defaults from here.
 */
#include "Cinematic/Nodes/CinematicNode.h"
#include "Audio/AkAudioType.h"
#include "Cinematic/CinematicAnimInstance.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Core/Log.h"
#include "Core/TextLocalizationManager.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "MovieScene/DialogueLevelSequence.h"
#include "MovieScene/MovieSceneAkVoiceSection.h"
#include "Nodes/FlowNode_Finish.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Settings/DialogueSystemConsoleVariables.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UDialogueLevelSequenceNodeBase, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, bIsFirstLevelSequenceNode);
    QS_PROPERTY(C, bIsLastLevelSequenceNode);
})
QS_IMPLEMENT_STRUCT(FLineImportInfo, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, bIsTextOutdated);
    QS_PROPERTY(S, bIsVoOutdated);
})
QS_IMPLEMENT_STRUCT(FSpokenLine, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, Guid);
    QS_PROPERTY(S, SpeakerTag);
    QS_PROPERTY(S, SpokenText);
})
QS_IMPLEMENT_STRUCT(FCinematicLine, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, LevelSequences);
    QS_PROPERTY(S, LanguagesLineImportInfo);
    QS_PROPERTY(S, VoiceoverEventOverride);
    QS_PROPERTY(S, RecordingType);
})
QS_IMPLEMENT_CLASS(UCinematicNode, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, CachedData);
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, LocalizationTextType);
    QS_PROPERTY(C, LocalizationName);
    QS_PROPERTY(C, bAllowOverridingCinematicDesigners);
    QS_PROPERTY(C, bHasCustomLightsSetup);
    QS_PROPERTY(C, bHasCustomAudioSetup);
    QS_PROPERTY(C, DeniedGenerators);
    QS_PROPERTY(C, LevelSequences);
    QS_PROPERTY(C, LastLineLookAtDataBySpeaker);
})
QS_IMPLEMENT_CLASS(UDialogueLevelSequence, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCutsceneLevelSequence, "DialogueSystem")

namespace
{
QS_DEFINE_LOG_CATEGORY(LogCinematicNode, Log);
} // namespace

// --- the dialogue sequences ---

void UDialogueLevelSequence::Initialize()
{
    // The base call creates the MovieScene that the lines below write to, so it has to come first.
    ULevelSequence::Initialize();
    const FDialogueFrameRate Tick = GetDialogueDefaultTickResolution();
    const FDialogueFrameRate Display = GetDialogueDefaultDisplayRate();
    MovieScene->TickResolution = FFrameRate(Tick.Numerator, Tick.Denominator);
    MovieScene->DisplayRate = FFrameRate(Display.Numerator, Display.Denominator);
    MovieScene->bEvaluateLockedToDisplayRate = CVarDialogueLevelSequenceDefaultLockEngineToDisplayRate.GetValueOnGameThread() != 0;
    // The variable counts Custom as 5: the platform's clock list has one more entry before it.
    static constexpr EUpdateClockSource Sources[] = {EUpdateClockSource::Tick,     EUpdateClockSource::Platform,         EUpdateClockSource::Audio,
                                                     EUpdateClockSource::RelativeTimecode, EUpdateClockSource::Timecode, EUpdateClockSource::Custom};
    const int32 Source = CVarDialogueLevelSequenceDefaultClockSource.GetValueOnGameThread();
    // The variable is used as an index into the list: 2 gives Audio and 3 gives RelativeTimecode.
    // A negative value, or 6 and above, falls back to Tick instead of reading past the array.
    MovieScene->ClockSource = Source >= 0 && Source < int32(std::size(Sources)) ? Sources[Source] : EUpdateClockSource::Tick;
}

// --- the node bases ---

UCinematicDialogue* UDialogueNodeBase::GetDialogue() const
{
    // The owner stored by InitializeInstance wins. When there is none, the flow asset is cast
    // instead, so the result is null for a node whose asset is no cinematic dialogue.
    if (UCinematicDialogue* Owning = OwningDialogue.Get())
    {
        return Owning;
    }
    return Cast<UCinematicDialogue>(GetFlowAsset());
}

// The subsystem's answer counts when there is one; otherwise the dialogue's own stop flag does. A
// node without a dialogue reports that it is not cancelled.
bool UDialogueNodeBase::IsDialogueCancelled() const
{
    const UCinematicDialogue* Dialogue = GetDialogue();
    if (!Dialogue)
    {
        return false;
    }
    const UCinematicSubsystem* Subsystem = Dialogue->GetCinematicSubsystem();
    return Subsystem ? Subsystem->IsDialogueCancelled(Dialogue) : Dialogue->bStopRequested;
}

void UDialogueNodeBase::NotifyNodeChanged() const
{
    if (UCinematicDialogue* Dialogue = GetDialogue())
    {
        // Its listeners read line and choice nodes; a game node is neither, so they hear of the change without one.
        Dialogue->OnNodePlaybackStarted.Broadcast(nullptr);
    }
}

void UDialogueNodeBase::InitializeInstance() { OwningDialogue = Cast<UCinematicDialogue>(GetFlowAsset()); }

// Hands the dialogue the pin name of the finish node this node leads to. An ambiguous or missing
// finish leaves the dialogue's values as they were. The name and its flag are set together, so a
// reader can tell a stored name from an unset one.
void UDialogueLevelSequenceNodeBase::MarkConnectedFinish()
{
    UCinematicDialogue* Dialogue = GetDialogue();
    const UFlowNode_Finish* Finish = bAmbiguousConnectedFinishNode ? nullptr : ConnectedFinishNode.Get();
    if (Dialogue && Finish)
    {
        Dialogue->FinishInputName = Finish->GetEffectivePinName();
        Dialogue->bHasFinishInputName = true;
    }
}

void UDialogueLevelSequenceNodeBase::ExecuteInput(const FName& PinName)
{
    UDialogueNodeBase::ExecuteInput(PinName);
    UCinematicDialogue* Dialogue = GetDialogue();
    if (!Dialogue)
    {
        return;
    }
    // A node whose sequence leaves the look-at alone frees the speakers' look-at in a Cinematic dialogue: the last
    // line's targets would hold otherwise.
    if (Dialogue->PlaybackMode == EDialoguePlaybackMode::Cinematic && !SupportsCinematicLookAt())
    {
        Dialogue->ForEachBoundSpeaker([](const FGameplayTag&, AActor* Actor) {
            const auto* Character = Cast<ACinematicCharacter>(Actor);
            if (UCinematicAnimInstance* Body = Character ? Character->GetCinematicAnimInstance() : nullptr)
            {
                Body->ResetLookAt();
            }
        });
    }
    // Set last, so during the look-at reset above the dialogue still names the node that was
    // active before.
    Dialogue->ActiveNode = this;
}

void UDialogueLevelSequenceNodeBase::Cleanup()
{
    if (UCinematicDialogue* Dialogue = GetDialogue())
    {
        Dialogue->ActiveNode = nullptr;
    }
    UDialogueNodeBase::Cleanup();
}

// --- the line node ---

UDialogueLevelSequencePlayer* UCinematicNode::GetSequencePlayer() const { return SequencePlayer.Get(); }

// Lists voice languages in order of preference: current, default, then the whole supported list.
// Repeats can occur: with current fr, default en and supported en, fr, de the result is fr, en,
// en, fr, de. Callers take the first hit, so the order matters and the repeats do not change which
// language wins.
std::vector<FName> UCinematicNode::GetVoiceLanguageCandidates()
{
    const UCinematicSettings* Settings = UCinematicSettings::Get();
    std::vector<FName> Candidates{Settings->CurrentVoiceLanguage};
    if (Settings->DefaultVoiceLanguage != Settings->CurrentVoiceLanguage)
    {
        Candidates.push_back(Settings->DefaultVoiceLanguage);
    }
    Candidates.insert(Candidates.end(), Settings->SupportedVoiceLanguages.begin(), Settings->SupportedVoiceLanguages.end());
    return Candidates;
}

// Blocks while loading. A language with no entry, an empty entry or a sequence that fails to load
// passes the turn to the next candidate; null means that none of them worked.
ULevelSequence* UCinematicNode::LoadSequenceForVoiceLanguage() const
{
    for (const FName& Language : GetVoiceLanguageCandidates())
    {
        const auto Found = LevelSequences.find(Language);
        if (Found == LevelSequences.end() || Found->second.IsNull())
        {
            continue;
        }
        if (ULevelSequence* Sequence = Found->second.LoadSynchronous())
        {
            return Sequence;
        }
    }
    return nullptr;
}

// Walks the same candidates but loads nothing, so it returns the first path that is set. It can
// differ from LoadSequenceForVoiceLanguage, which moves on to another language when that path
// fails to load.
FSoftObjectPath UCinematicNode::GetSequencePathForVoiceLanguage() const
{
    for (const FName& Language : GetVoiceLanguageCandidates())
    {
        const auto Found = LevelSequences.find(Language);
        if (Found != LevelSequences.end() && !Found->second.IsNull())
        {
            return Found->second.ToSoftObjectPath();
        }
    }
    return FSoftObjectPath();
}

void UCinematicNode::LogMissingSequence(bool bAsync) const
{
    // Names the current voice language alone, even when the fallback languages were tried as well.
    const FString Culture = UCinematicSettings::Get()->CurrentVoiceLanguage.ToString();
    if (bAsync)
    {
        QS_LOG(LogCinematicNode, Warning, "Couldn't async load Level Sequence to play, culture %s", Culture.c_str());
    }
    else
    {
        QS_LOG(LogCinematicNode, Warning, "Couldn't load Level Sequence to play, culture %s", Culture.c_str());
    }
}

// Builds the actor and player for a node's sequence, or returns null when the sequence, the world,
// the actor or the player can't be had. Callers must handle null. The player is returned without
// being started, so playing it is up to the caller.
UCinematicNodeLevelSequencePlayer* UCinematicNode::CreateNodeSequencePlayer(UCinematicDialogue* Dialogue, UCinematicNode* Node, bool bPauseAtEnd)
{
    ULevelSequence* Sequence = Node ? Node->LoadSequenceForVoiceLanguage() : nullptr;
    UWorld* World = Dialogue ? Dialogue->GetWorld() : nullptr;
    if (!Sequence || !World || World->bIsTearingDown)
    {
        return nullptr;
    }
    // Sent before the actor exists, so a listener can't expect a player yet, and one may still
    // fail to appear.
    Dialogue->OnNodeSequencePlayerRequested.Broadcast(Node);
    FMovieSceneSequencePlaybackSettings Settings;
    Settings.bPauseAtEnd = bPauseAtEnd;
    FActorSpawnParameters Params;
    // Deferred construction lets the settings, sequence and node links be filled in before
    // FinishSpawning completes the actor.
    Params.bDeferConstruction = true;
    auto* Actor = Cast<ACinematicNodeLevelSequenceActor>(World->SpawnActor(ACinematicNodeLevelSequenceActor::StaticClass(), FTransform(), Params));
    if (!Actor)
    {
        return nullptr;
    }
    Actor->PlaybackSettings = Settings;
    // Ticking through a paused game needs both the CinematicGameplay mode and the dialogue's own
    // flag; otherwise the actor keeps its default.
    if (Dialogue->PlaybackMode == EDialoguePlaybackMode::CinematicGameplay && Dialogue->bPlayWhenGamePaused)
    {
        Actor->SetTickableWhenPaused(true);
    }
    auto* Player = Cast<UCinematicNodeLevelSequencePlayer>(Actor->GetSequencePlayer());
    if (!Player)
    {
        // The actor is already in the world at this point, so it is destroyed here rather than
        // left behind without a player.
        Actor->Destroy();
        return nullptr;
    }
    Player->SetPlaybackSettings(Settings);
    // The sequence must be set before GetEndTime is asked below, as the end time comes from it.
    Actor->SetSequence(Sequence);
    Player->CinematicSubsystem = World->GetSubsystem<UCinematicSubsystem>();
    Player->Dialogue = Dialogue;
    Player->Actor = Actor;
    // The stage in the world, which the sequence's events run on: with a default placement its spawned set, never
    // the chosen class's default object, which stands in no world.
    Player->PlaybackRoot = Dialogue->GetStagedMovieSet();
    Player->Node = Node;
    if (const std::optional<FFrameTime> End = Player->GetEndTime())
    {
        // Only the whole frame is kept: an end at frame 120.5 is stored as 120. With no end time,
        // EndFrame keeps the value it had.
        Player->EndFrame = End->FrameNumber.Value;
    }
    Actor->FinishSpawning(FTransform());
    // Runs after the links to dialogue, node, actor and root are in place and the actor has
    // finished spawning.
    Player->InitializeForNode();
    if (Dialogue->IsCinematicMode())
    {
        // In cinematic mode the sequence's transforms are taken relative to an origin actor. An
        // explicit override comes before the staged set; with neither, the instance data stays
        // unused.
        AActor* Origin = Dialogue->PlaybackRootOverride.Get();
        if (!Origin)
        {
            Origin = Dialogue->GetStagedMovieSet();
        }
        auto* InstanceData = Cast<UDefaultLevelSequenceInstanceData>(Actor->GetInstanceData());
        if (Origin && InstanceData)
        {
            Actor->bOverrideInstanceData = true;
            InstanceData->TransformOriginActor = Origin;
        }
    }
    return Player;
}

// The voice is marked as skipped only if the player is still playing, and before the release,
// which stops the player and clears the pointer.
void UCinematicNode::SkipNode()
{
    if (UCinematicNodeLevelSequencePlayer* Player = SequencePlayer.Get(); Player && Player->IsPlaying())
    {
        Player->MarkVoicePlaybackSkipped();
    }
    ReleaseSequencePlayer();
}

void UCinematicNode::ReleaseSequencePlayer()
{
    UCinematicDialogue* Dialogue = GetDialogue();
    if (Dialogue)
    {
        // HoldOrStopPlayer may have bound this method to the delegate. Unbinding it keeps a later
        // broadcast from releasing the node again.
        Dialogue->OnReleaseHeldSequences.RemoveAll(this);
    }
    if (UCinematicNodeLevelSequencePlayer* Player = SequencePlayer.Get())
    {
        if (Dialogue)
        {
            Dialogue->OnNodeSequenceReleased.Broadcast(this);
        }
        if (ACinematicNodeLevelSequenceActor* Actor = Player->Actor.Get())
        {
            if (UWorld* World = Actor->GetWorld())
            {
                // The actor is destroyed on the next tick, so it still exists while the player is
                // unbound and stopped below. The weak pointer covers an actor that has gone by
                // then.
                World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateLambda([Weak = TWeakObjectPtr<AActor>(Actor)] {
                    if (AActor* Live = Weak.Get())
                    {
                        Live->Destroy();
                    }
                }));
            }
        }
        // Its end no longer speaks for the node: a stop made here must not continue the graph.
        Player->OnFinished.RemoveAll(this);
        Player->OnPause.RemoveAll(this);
        Player->OnStop.RemoveAll(this);
        Player->OnLineMarkerReached.RemoveAll(this);
        Player->Stop();
    }
    SequencePlayer = nullptr;
    LoadedSequence = nullptr;
}

// Decides what happens to the picture when a node ends. With a stop requested the player stops at
// once. Otherwise it is left as it stands and released when the dialogue broadcasts
// OnReleaseHeldSequences, so the last image stays until the next node is ready. The bound check
// keeps a repeated call from adding a second binding.
void UCinematicNode::HoldOrStopPlayer()
{
    UCinematicDialogue* Dialogue = GetDialogue();
    if (Dialogue && Dialogue->bStopRequested)
    {
        if (UCinematicNodeLevelSequencePlayer* Player = SequencePlayer.Get())
        {
            Player->Stop();
        }
    }
    else if (Dialogue && !Dialogue->OnReleaseHeldSequences.IsBoundToObject(this))
    {
        Dialogue->OnReleaseHeldSequences.AddUObject(this, &UCinematicNode::ReleaseSequencePlayer);
    }
}

FText UCinematicNode::GetLocalizedLineText(const FSpokenLine& Line) const
{
    const UCinematicDialogue* Dialogue = GetDialogue();
    FString Namespace = Dialogue ? Dialogue->LocalizationNamespace : FString();
    if (Namespace.empty() && Dialogue)
    {
        // A running dialogue may be an instance with its own object name, so the template asset's
        // name is used as the namespace when there is a template. This keeps the lookup the same
        // for each instance.
        const UCinematicDialogue* Asset = Dialogue->TemplateAsset ? Cast<UCinematicDialogue>(Dialogue->TemplateAsset) : Dialogue;
        Namespace = Asset ? Asset->GetName() : Dialogue->GetName();
    }
    // Texts are keyed by the line's Guid written as plain digits without separators, so a change
    // of Guid or format loses the translation.
    if (const std::optional<FString> Found = FTextLocalizationManager::Get().FindDisplayString(Namespace, Line.Guid.ToString(FGuid::EFormat::Digits)))
    {
        return FText::FromString(*Found);
    }
    // With no translation found, the authored text is returned as culture invariant, so a culture
    // change leaves it alone.
    return FText::AsCultureInvariant(Line.SpokenText.ToString());
}
