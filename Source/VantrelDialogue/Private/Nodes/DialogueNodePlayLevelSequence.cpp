/*
 * Plays a level sequence within a dialogue and holds the flow until playback finishes.
 * StartSequence creates the player, spawns an actor that marks the transform origin, binds
 * participants by tag, hides the others if asked and starts playback. OnPlaybackFinished then
 * cleans up through EndSequence and triggers the output. If StartSequence returns false, it has
 * already triggered the output, so callers must not do it again. The player, the origin actor and
 * the list of hidden actors are kept as members from start to end.
 */
#include "Nodes/DialogueNodePlayLevelSequence.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/DialogueLevelSequencePlayer.h"
#include "Cinematics/LevelSequence.h"
#include "DialogueParticipantLookup.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FBindingTagPair, "VantrelDialogue", [](auto& S) {
    QS_PROPERTY(S, IdentityTag);
    QS_PROPERTY(S, SequenceTag);
})
QS_IMPLEMENT_CLASS(UDialogueNodePlayLevelSequence, "VantrelDialogue", [](auto& C) {
    QS_PROPERTY(C, bPositionRelativeToMovieSet);
    QS_PROPERTY(C, Offset);
    QS_PROPERTY(C, Sequence);
    QS_PROPERTY(C, BindingTagMapping);
    QS_PROPERTY(C, MatchedActorTag);
    QS_PROPERTY(C, bHideOtherActors);
})

void UDialogueNodePlayLevelSequence::ExecuteInput(const FName& PinName)
{
    UDialogueLevelSequenceNodeBase::ExecuteInput(PinName);
    StartSequence();
}

bool UDialogueNodePlayLevelSequence::StartSequence()
{
    UCinematicDialogue* Dialogue = GetDialogue();
    if (IsDialogueCancelled())
    {
        LogError("Dialogue cancelled, skipping dialogue level sequence node.");
        TriggerFirstOutput(true);
        return false;
    }
    NotifyNodeChanged();
    LoadedSequence = Sequence.LoadSynchronous();
    // Reset first, so a sequence that fails to load ends in the error branch below and doesn't
    // pick up the player of an earlier run.
    SequenceActor = nullptr;
    SequencePlayer = nullptr;
    if (LoadedSequence)
    {
        ADialogueLevelSequenceActor* Created = nullptr;
        // Without a dialogue the node itself is the context. The sequence can still play, but no
        // participants are bound or hidden.
        UObject* Context = Dialogue ? static_cast<UObject*>(Dialogue) : static_cast<UObject*>(this);
        SequencePlayer = UDialogueLevelSequencePlayer::CreateDialogueLevelSequencePlayer(Context, LoadedSequence, FMovieSceneSequencePlaybackSettings(), Created);
        SequenceActor = Created;
    }
    UWorld* World = GetWorld();
    if (!SequencePlayer || !SequenceActor || !World)
    {
        LogError("Failed to create sequence player for dialogue level sequence node. Please check if the node is configured correctly.");
        TriggerFirstOutput(true);
        return false;
    }

    const FTransform Origin = FindOrigin();
    TransformOriginActor = World->SpawnActor<AActor>(AActor::StaticClass(), Origin);
    if (TransformOriginActor)
    {
        // A plain AActor has no root component and so nowhere to keep the spawn transform. Origin
        // is applied again once the root exists; otherwise the actor would stay at the world
        // origin.
        auto* Root = NewObject<USceneComponent>(TransformOriginActor);
        TransformOriginActor->SetRootComponent(Root);
        Root->RegisterComponent();
        TransformOriginActor->SetActorTransform(Origin);
    }
    // The sequence actor ignores its instance data, and with it the transform origin, unless this
    // flag is set.
    SequenceActor->bOverrideInstanceData = true;
    if (auto* InstanceData = Cast<UDefaultLevelSequenceInstanceData>(SequenceActor->GetInstanceData()))
    {
        InstanceData->TransformOriginActor = TransformOriginActor;
    }

    TemporarilyHiddenActors.clear();
    if (Dialogue)
    {
        for (const FDialogueSequenceActor& Participant : Dialogue->Spawners)
        {
            AActor* Actor = Dialogue->FindBoundCharacter(Dialogue->GetSpeakerTagOf(Participant));
            if (!Actor)
            {
                continue;
            }
            bool bBound = false;
            for (const FBindingTagPair& Pair : BindingTagMapping)
            {
                // The loop goes on after a match, so one participant can fill several sequence
                // tags.
                if (Pair.IdentityTag == Participant.IdentityTag)
                {
                    SequenceActor->SetBindingByTag(Pair.SequenceTag, {Actor});
                    bBound = true;
                }
            }
            // Actors that are hidden already are not recorded, so EndSequence doesn't reveal
            // something that was hidden for another reason.
            if (bHideOtherActors && !bBound && !Actor->IsHidden())
            {
                Actor->SetActorHiddenInGame(true);
                TemporarilyHiddenActors.push_back(Actor);
            }
        }
    }
    // Bound before Play, so that a finish raised during that call is not missed.
    SequencePlayer->OnFinished.AddUObject(this, &UDialogueNodePlayLevelSequence::OnPlaybackFinished);
    SequencePlayer->Play();
    return true;
}

FTransform UDialogueNodePlayLevelSequence::FindOrigin() const
{
    const UCinematicDialogue* Dialogue = GetDialogue();
    const AActor* Relative = nullptr;
    if (bPositionRelativeToMovieSet)
    {
        Relative = Dialogue ? Dialogue->GetMovieSet() : nullptr;
    }
    else
    {
        Relative = DialogueParticipants::FindActorByIdentity(Dialogue, MatchedActorTag);
    }
    // The left transform applies first, so Offset is in the reference actor's space. An Offset of
    // (50, 0, 0) with an unscaled actor at (100, 0, 0) turned 90 degrees in yaw gives (100, 50,
    // 0). Without a reference actor the result is the identity transform and Offset plays no part.
    return Relative ? Offset * Relative->GetActorTransform() : FTransform();
}

void UDialogueNodePlayLevelSequence::EndSequence()
{
    if (SequencePlayer)
    {
        // Unbound first, so the player can't call back into a node that has already been cleaned
        // up and trigger the output again.
        SequencePlayer->OnFinished.RemoveAll(this);
    }
    if (TransformOriginActor)
    {
        TransformOriginActor->Destroy();
        TransformOriginActor = nullptr;
    }
    if (bHideOtherActors)
    {
        for (AActor* Actor : TemporarilyHiddenActors)
        {
            // An actor may have been destroyed while the sequence was playing.
            if (IsValid(Actor))
            {
                Actor->SetActorHiddenInGame(false);
            }
        }
        TemporarilyHiddenActors.clear();
    }
}

void UDialogueNodePlayLevelSequence::OnPlaybackFinished()
{
    // Cleanup comes before the output, so the next node finds the hidden actors visible again.
    EndSequence();
    TriggerFirstOutput(true);
}

// Jumps to the end time and leaves cleanup and output to OnPlaybackFinished. Nothing happens if
// the sequence isn't playing or has no end time.
void UDialogueNodePlayLevelSequence::SkipNode()
{
    if (SequencePlayer && SequencePlayer->IsPlaying())
    {
        if (const std::optional<FFrameTime> End = SequencePlayer->GetEndTime())
        {
            SequencePlayer->SetPlaybackPosition(*End);
        }
    }
}
