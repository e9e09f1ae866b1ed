/*
 * Connects a placed level sequence to whatever triggers it, a dialogue or a quest, and runs the
 * fades around its end. For a dialogue, BeginPlay swaps in a dialogue player, which the started
 * event later sets going. For a quest, the start of playback begins a watch on sequence updates
 * that fades to black as the end nears, and completion schedules the fade back in. Completion and
 * cancellation are passed on through delegates.
 */
#include "InteractiveScene/InteractiveSceneObject.h"
#include "Cinematic/DialogueLevelSequencePlayer.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Cinematics/LevelSequence.h"
#include "Core/Color.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AInteractiveSceneObject, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, TriggerSource);
    QS_PROPERTY(C, LevelSequenceActor);
    QS_PROPERTY(C, bPerformFadeOutOnStart);
    QS_PROPERTY(C, StartFadeOutTime);
    QS_PROPERTY(C, bPerformFadeInOnStart);
    QS_PROPERTY(C, StartFadeInTime);
    QS_PROPERTY(C, bPerformFadeOutOnEnd);
    QS_PROPERTY(C, EndFadeOutTime);
    QS_PROPERTY(C, bPerformFadeInOnEnd);
    QS_PROPERTY(C, EndFadeInTime);
})

void AInteractiveSceneObject::BeginPlay()
{
    AActor::BeginPlay();
    if (TriggerSource != EInteractiveSceneTriggerSource::Dialogue || !LevelSequenceActor)
    {
        return;
    }
    // The dialogue plays the scene through a player of its own kind.
    if (ULevelSequencePlayer* Old = LevelSequenceActor->GetSequencePlayer())
    {
        // Done before the replacement, because afterwards the old player can no longer be reached
        // through the sequence actor.
        Old->OnSequenceUpdated.RemoveAll(this);
    }
    LevelSequenceActor->ReplaceSequencePlayer(UDialogueLevelSequencePlayer::StaticClass());
}

void AInteractiveSceneObject::EndPlay(EEndPlayReason Reason)
{
    StopWatchingForEndFade();
    if (UWorld* World = GetWorld())
    {
        // A delayed fade in that is still pending must not fire once play has ended.
        World->GetTimerManager().ClearTimer(EndFadeInTimer);
    }
    AActor::EndPlay(Reason);
}

ULevelSequence* AInteractiveSceneObject::GetInteractiveSceneLevelSequence() const
{
    return LevelSequenceActor ? LevelSequenceActor->GetSequence() : nullptr;
}

ULevelSequencePlayer* AInteractiveSceneObject::GetSequencePlayer() const
{
    return LevelSequenceActor ? LevelSequenceActor->GetSequencePlayer() : nullptr;
}

void AInteractiveSceneObject::OnInteractiveSceneStartedEvent()
{
    if (TriggerSource != EInteractiveSceneTriggerSource::Dialogue)
    {
        return;
    }
    // The cast yields null for a missing player or one of another kind, and then nothing is
    // started.
    if (auto* Player = Cast<UDialogueLevelSequencePlayer>(GetSequencePlayer()))
    {
        Player->StartDialoguePlayback();
    }
}

void AInteractiveSceneObject::OnInteractiveScenePlaybackStarted()
{
    if (!bPerformFadeOutOnEnd || TriggerSource != EInteractiveSceneTriggerSource::Quest)
    {
        return;
    }
    ULevelSequencePlayer* Player = GetSequencePlayer();
    if (!Player)
    {
        return;
    }
    // Playback can start more than once; dropping the earlier watch first keeps a single binding,
    // since only one handle is stored.
    StopWatchingForEndFade();
    WatchedPlayer = Player;
    SequenceUpdatedHandle =
        Player->OnSequenceUpdated.AddWeakLambda(this, [this](const ULevelSequencePlayer& Updated, FFrameTime, FFrameTime) { WatchForEndFade(Updated); });
    // A sequence no longer than the fade starts fading as it starts.
    WatchForEndFade(*Player);
}

// Runs on each sequence update until the time left is no more than EndFadeOutTime, then fades
// once. With EndFadeOutTime 2, an update with 2.5 s left does nothing; one with 1.9 s left starts
// a fade of 1.9 s, so that black is reached as the sequence ends and not after it.
void AInteractiveSceneObject::WatchForEndFade(const ULevelSequencePlayer& Player)
{
    const double Remaining = GetRemainingSeconds(Player);
    if (Remaining > EndFadeOutTime)
    {
        return;
    }
    // Unbound before the fade starts, or each later update would start it again.
    StopWatchingForEndFade();
    if (UFadeOverlay* Overlay = FindFadeOverlay(this))
    {
        Overlay->StartFade(1.0f, float(Remaining), FLinearColor::Black(), false);
    }
}

void AInteractiveSceneObject::StopWatchingForEndFade()
{
    // The player is held weakly, so one that is already gone is skipped and only the stored state
    // is cleared.
    if (ULevelSequencePlayer* Player = WatchedPlayer.Get())
    {
        Player->OnSequenceUpdated.Remove(SequenceUpdatedHandle);
    }
    WatchedPlayer.Reset();
    SequenceUpdatedHandle = FDelegateHandle();
}

void AInteractiveSceneObject::OnCompletedInteractiveSceneNotification()
{
    UWorld* World = GetWorld();
    if (bPerformFadeInOnEnd && TriggerSource == EInteractiveSceneTriggerSource::Quest && World)
    {
        // The fade in waits for EndFadeInDelay on a timer, while listeners hear of the completion
        // right away below.
        World->GetTimerManager().SetTimer(EndFadeInTimer, FTimerDelegate::CreateUObject(this, &AInteractiveSceneObject::StartEndFadeIn), EndFadeInDelay,
                                          false);
    }
    OnCompletedInteractiveScene.Broadcast();
}

void AInteractiveSceneObject::StartEndFadeIn()
{
    if (UFadeOverlay* Overlay = FindFadeOverlay(this))
    {
        Overlay->StartFade(0.0f, EndFadeInTime, FLinearColor::Black(), false);
    }
}

void AInteractiveSceneObject::OnCancelledInteractiveSceneNotification() { OnCancelledInteractiveScene.Broadcast(); }

UFadeOverlay* AInteractiveSceneObject::FindFadeOverlay(const UObject* WorldContext)
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(WorldContext);
    return Frontend ? Frontend->FadeOverlay : nullptr;
}

// Start plus duration minus current position, all in seconds, since a sequence need not start at
// frame 0. At 30 frames per second, with start frame 60, a duration of 5 s and current frame 150,
// this gives 2 + 5 - 5 = 2 s.
double AInteractiveSceneObject::GetRemainingSeconds(const ULevelSequencePlayer& Player)
{
    const FFrameRate Rate = Player.GetFrameRate();
    return Rate.AsSeconds(Player.GetStartTime()) + Player.GetDuration().AsSeconds() - Rate.AsSeconds(Player.GetCurrentTime());
}
