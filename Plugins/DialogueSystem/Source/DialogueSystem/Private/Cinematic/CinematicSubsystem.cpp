#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/VoiceSet.h"
#include "Cinematic/BaseActorSelector.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/StreamingMarker.h"
#include "Extensions/DialogueAudioPreset.h"
#include "Framework/Character.h"
#include "Framework/Actor.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Settings/CinematicSettings.h"
#include "Object/ClassRegistration.h"
#include "SaveArchiveBase.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UBaseActorSelector, "DialogueSystem", [](auto& C) { C.template Interface<ICinematicSpawnInterface>(); })
QS_IMPLEMENT_CLASS(ADialogueMovieSet, "DialogueSystem")
QS_IMPLEMENT_CLASS(AStreamingMarker, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, StreamingRadius); })
QS_IMPLEMENT_STRUCT(FDialogueSequenceActor, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, SelectActor, EPropertyFlags::Instanced);
    QS_PROPERTY(S, IdentityTag);
    QS_PROPERTY(S, VoiceTag);
    QS_PROPERTY(S, Priority);
    QS_PROPERTY(S, bIsInitiallyVisible);
    QS_PROPERTY(S, bBindToSpawnedActor);
})
QS_IMPLEMENT_CLASS(UCinematicDialogue, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, PlaybackMode);
    QS_PROPERTY(C, bBindByVoiceTag);
    QS_PROPERTY(C, StartInputName);
    QS_PROPERTY(C, Spawners);
    QS_PROPERTY(C, DialogueMovieSet);
    QS_PROPERTY(C, StreamingMarkers);
    QS_PROPERTY(C, bPerformFadeOutOnStart);
    QS_PROPERTY(C, StartFadeOutTime);
    QS_PROPERTY(C, bPerformFadeInOnStart);
    QS_PROPERTY(C, StartFadeInTime);
    QS_PROPERTY(C, bFreezeFrameOnEnd);
    QS_PROPERTY(C, bPerformFadeOutOnEnd);
    QS_PROPERTY(C, EndFadeOutTime);
    QS_PROPERTY(C, bPerformFadeInOnEnd);
    QS_PROPERTY(C, EndFadeInTime);
    QS_PROPERTY(C, AudioPreset);
})
QS_IMPLEMENT_CLASS(UVoiceSet, "DialogueSystem", [](auto& C) { QS_PROPERTY(C, VoiceTag); })
QS_IMPLEMENT_ABSTRACT_CLASS(UCinematicSubsystem, "DialogueSystem", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

const FDialogueSpeakerEntry* UCinematicDialogue::FindSpeakerEntry(const ACharacter* Character) const
{
    if (!Character)
    {
        return nullptr;
    }
    for (const FDialogueSpeakerEntry& Entry : Speakers)
    {
        if (Entry.Character.Get() == Character)
        {
            return &Entry;
        }
    }
    return nullptr;
}

bool UCinematicSubsystem::Save(SaveArchiveBase& Archive)
{
    UsedChoices::Write(Archive, UsedChoices);
    return !Archive.IsError();
}

bool UCinematicSubsystem::Load(SaveArchiveBase& Archive)
{
    if (Archive.GetSaveVersion() < ESaveVersion::SavingCinematicDialogueChoices)
    {
        return true;
    }
    return UsedChoices::Read(Archive, UsedChoices);
}

void UCinematicDialogue::BindSpeakerActor(AActor* Actor, const FGameplayTag& Tag)
{
    for (auto& [BoundTag, Bound] : BoundSpeakers)
    {
        if (BoundTag == Tag)
        {
            Bound = Actor;
            return;
        }
    }
    BoundSpeakers.emplace_back(Tag, Actor);
}

AActor* UCinematicDialogue::FindBoundCharacter(const FGameplayTag& Tag) const
{
    for (const auto& [BoundTag, Bound] : BoundSpeakers)
    {
        if (BoundTag == Tag)
        {
            return Bound.Get();
        }
    }
    return nullptr;
}

FGameplayTag UCinematicDialogue::FindSpeakerTag(const AActor* Actor) const
{
    for (const auto& [BoundTag, Bound] : BoundSpeakers)
    {
        if (Actor && Bound.Get() == Actor)
        {
            return BoundTag;
        }
    }
    return FGameplayTag();
}

void UCinematicDialogue::ForEachBoundSpeaker(const std::function<void(const FGameplayTag&, AActor*)>& Callback) const
{
    for (const auto& [BoundTag, Bound] : BoundSpeakers)
    {
        if (AActor* Actor = Bound.Get())
        {
            Callback(BoundTag, Actor);
        }
    }
}

bool UCinematicDialogue::IsBindByVoiceTag() const
{
    return IsA(UVoiceSet::StaticClass()) || (PlaybackMode == EDialoguePlaybackMode::Gameplay && bBindByVoiceTag);
}

bool FDialogueSequenceActor::IsPlayer() const { return IdentityTag.IsValid() && IdentityTag == UCinematicSettings::Get()->PlayerIdentityTag; }

UFlowNode* UCinematicDialogue::GetDefaultEntryNode() const
{
    for (const auto& [Guid, Node] : Nodes)
    {
        const auto* Start = Cast<UFlowNode_Start>(Node);
        if (Start && Start->GetEffectivePinName() == StartInputName)
        {
            return Node;
        }
    }
    return UFlowAsset::GetDefaultEntryNode();
}

void UCinematicDialogue::FinishNode(UFlowNode* Node)
{
    if (const auto* Finish = Cast<UFlowNode_Finish>(Node))
    {
        FinishInputName = Finish->GetEffectivePinName();
        bHasFinishInputName = true;
        if (PlaybackMode == EDialoguePlaybackMode::Cinematic)
        {
            ApplyEndTransitionOverride(Finish->EndTransitionOverride);
        }
    }
    UFlowAsset::FinishNode(Node);
}

void UCinematicDialogue::ApplyEndTransitionOverride(const FTransitionOverride& Override)
{
    if (Override.bOverrideFreezeFrame)
    {
        bFreezeFrameOnEnd = Override.bFreezeFrame;
    }
    if (Override.bOverrideFadeIn)
    {
        bPerformFadeInOnEnd = Override.bPerformFadeIn;
        EndFadeInTime = Override.FadeInTime;
    }
    if (Override.bOverrideFadeOut)
    {
        bPerformFadeOutOnEnd = Override.bPerformFadeOut;
        EndFadeOutTime = Override.FadeOutTime;
    }
}

bool UCinematicDialogue::FindFinishInputNameForStart(FName InStartInputName, FName& OutFinishInputName) const
{
    for (const auto& [Guid, Node] : Nodes)
    {
        const auto* Start = Cast<UFlowNode_Start>(Node);
        if (!Start || Start->GetEffectivePinName() != InStartInputName || Start->bAmbiguousConnectedFinishNode)
        {
            continue;
        }
        if (const UFlowNode_Finish* Finish = Start->ConnectedFinishNode.Get())
        {
            OutFinishInputName = Finish->GetEffectivePinName();
            return true;
        }
    }
    return false;
}

FDialogueSequenceActor UCinematicDialogue::FindParticipantBySpeakerTag(const FGameplayTag& Tag) const
{
    if (!Tag.IsValid())
    {
        return FDialogueSequenceActor();
    }
    for (const FDialogueSequenceActor& Participant : Spawners)
    {
        if (GetSpeakerTagOf(Participant) == Tag)
        {
            return Participant;
        }
    }
    return FDialogueSequenceActor();
}
