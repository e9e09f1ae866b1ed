/*
 * Plays one montage at a time on a pawn and ties its side effects (cinematic mode, loose tags,
 * disabled collisions) to their reversal. Play records what it changed, and both ways out, the
 * montage's end delegate and Stop, go through Undo, which reverts exactly that. Only the end
 * delegate runs the completion callback; Stop, which the destructor and a new Play also call,
 * discards it.
 */
#include "Actors/MontagePlayer.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FMontagePlayerSettings, "VantrelSystem", [](auto& S) {
    QS_PROPERTY(S, bToggleCinematicMode);
    QS_PROPERTY(S, EnableInputAgainAfterSeconds);
    QS_PROPERTY(S, bLockCamera);
    QS_PROPERTY(S, bUseMotionWarping);
    QS_PROPERTY(S, bFly);
    QS_PROPERTY(S, bDisableCollisions);
    QS_PROPERTY(S, bTurnToTarget);
    QS_PROPERTY(S, TurnSpeed);
    QS_PROPERTY(S, BlendOutTimeWhenStopping);
})

FMontagePlayer::~FMontagePlayer() { Stop(); }

bool FMontagePlayer::Play(APawn* Pawn, USkeletalMeshComponent* Mesh, UAnimMontage* Montage, TDelegate<void()> OnCompleted)
{
    // Ends the previous montage first, so its changes are undone before new ones are recorded,
    // even if this call then fails.
    Stop();
    UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
    // Montage_Play returns the length, and 0 when it could not start. Nothing on the pawn has been
    // changed yet, so failing needs no undo.
    if (!Pawn || !Montage || !Anim || Anim->Montage_Play(Montage) <= 0.0f)
    {
        return false;
    }
    bPlaying = true;
    PlayingPawn = Pawn;
    PlayingMesh = Mesh;
    PlayingMontage = Montage;
    Completion = std::move(OnCompleted);
    // Captures this, so the player must stay at its address while playing. The flag for an
    // interrupted montage is ignored: completion runs for that end too.
    FOnMontageEnded Ended = FOnMontageEnded::CreateLambda([this](UAnimMontage*, bool) {
        if (!bPlaying)
        {
            return;
        }
        // Moved to a local before Undo, because the callback may start another montage, which sets
        // a new Completion, or destroy this player. Nothing touches a member after it runs.
        const TDelegate<void()> Done = std::move(Completion);
        Completion.Unbind();
        Undo();
        Done.ExecuteIfBound();
    });
    Anim->Montage_SetEndDelegate(Ended, Montage);
    if (Settings.bToggleCinematicMode)
    {
        if (auto* Controller = Cast<APlayerController>(Pawn->GetController()))
        {
            Controller->SetCinematicMode(true, false, false, true, true);
            bCinematic = true;
        }
    }
    if (auto* Abilities = Cast<IAbilitySystemInterface>(Pawn); Abilities && Abilities->GetAbilitySystemComponent())
    {
        // A copy, so that later edits to Tags cannot unbalance the removal: loose tags are
        // counted, and Undo must take off what was added here.
        AppliedTags = Tags;
        Abilities->GetAbilitySystemComponent()->AddLooseGameplayTags(AppliedTags);
    }
    if (Settings.bDisableCollisions)
    {
        Pawn->SetActorEnableCollision(false);
        bCollisionsOff = true;
    }
    return true;
}

void FMontagePlayer::Stop()
{
    if (!bPlaying)
    {
        return;
    }
    Completion.Unbind();
    USkeletalMeshComponent* Mesh = PlayingMesh.Get();
    if (UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr)
    {
        FOnMontageEnded None;
        // Cleared before Montage_Stop, so the stop cannot call back into a player that may be in
        // its destructor.
        Anim->Montage_SetEndDelegate(None, PlayingMontage);
        Anim->Montage_Stop(Settings.BlendOutTimeWhenStopping, PlayingMontage);
    }
    Undo();
}

void FMontagePlayer::Undo()
{
    bPlaying = false;
    // The pawn may have been destroyed in the meantime; the records below are cleared either way.
    APawn* Pawn = PlayingPawn.Get();
    if (Pawn && bCinematic)
    {
        if (auto* Controller = Cast<APlayerController>(Pawn->GetController()))
        {
            Controller->SetCinematicMode(false, false, false, true, true);
        }
    }
    if (auto* Abilities = Cast<IAbilitySystemInterface>(Pawn); Abilities && Abilities->GetAbilitySystemComponent() && !AppliedTags.IsEmpty())
    {
        Abilities->GetAbilitySystemComponent()->RemoveLooseGameplayTags(AppliedTags);
    }
    if (Pawn && bCollisionsOff)
    {
        Pawn->SetActorEnableCollision(true);
    }
    AppliedTags = FGameplayTagContainer();
    bCinematic = false;
    bCollisionsOff = false;
    PlayingPawn.Reset();
    PlayingMesh.Reset();
    PlayingMontage = nullptr;
}
