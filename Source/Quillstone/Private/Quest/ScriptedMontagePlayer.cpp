/*
 * Plays one montage on a character while holding temporary changes to it, such as tags, cinematic
 * mode, flying, collision and a warp target. Start applies what the request asks for and records
 * what must be undone; End goes by those records to restore the character. In between, one timer
 * may release cinematic mode early and another turns the character tick by tick. The montage
 * finishing only fires OnMontageFinished; the other changes stay until End is called.
 */
#include "Quest/ScriptedMontagePlayer.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UScriptedMontagePlayer, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Player);
    QS_PROPERTY(C, Montage);
    QS_PROPERTY(C, BlendOutTime);
    QS_PROPERTY(C, AddedLooseTags);
})

void UScriptedMontagePlayer::BlockJump()
{
    // One block per run, released by End. Without a Player that implements the interface nothing
    // is recorded, so this has to come after Start has set Player.
    if (bJumpBlocked)
    {
        return;
    }
    if (auto* Abilities = Cast<ICharacterAbilitiesInterface>(Player.Get()))
    {
        Abilities->SetJumpBlocked(true);
        bJumpBlocked = true;
    }
}

bool UScriptedMontagePlayer::Start(ACharacter& Character, UAnimMontage& InMontage, const FScriptedMontageRequest& Request)
{
    USkeletalMeshComponent* Mesh = Character.GetMesh<USkeletalMeshComponent>();
    UAnimInstance* Animation = Mesh ? Mesh->GetAnimInstance() : nullptr;
    // Fails before anything is changed, so there is nothing to undo and OnMontageFinished stays
    // bound.
    if (!Animation)
    {
        return false;
    }
    Player = &Character;
    BlendOutTime = Request.BlendOutTime;
    if (UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(&Character, true); Abilities && !Request.Tags.IsEmpty())
    {
        Abilities->AddLooseGameplayTags(Request.Tags);
        AddedLooseTags = Request.Tags;
    }
    auto* Controller = Character.GetController<APlayerController>();
    if (Request.bToggleCinematicMode && Controller)
    {
        Controller->SetCinematicMode(true, false, true, true, Request.bLockCamera);
        bCinematicModeSet = true;
        // Kept because switching the mode off has to pass the same turning flag that switched it
        // on.
        bCinematicAffectsTurning = Request.bLockCamera;
        if (Request.EnableInputAgainAfterSeconds > 0.0f)
        {
            TWeakObjectPtr<APlayerController> WeakController(Controller);
            // Ends cinematic mode while the montage may still play. Clearing bCinematicModeSet
            // keeps End from switching it off a second time.
            Character.GetWorld()->GetTimerManager().SetTimer(Timer, FTimerDelegate::CreateWeakLambda(this, [this, WeakController] {
                if (APlayerController* Held = WeakController.Get(); Held && bCinematicModeSet)
                {
                    Held->SetCinematicMode(false, false, true, true, bCinematicAffectsTurning);
                }
                bCinematicModeSet = false;
            }),
                                                             Request.EnableInputAgainAfterSeconds, false);
        }
    }
    if (UCharacterMovementComponent* Movement = Character.GetCharacterMovement(); Request.bFly && Movement)
    {
        // An empty saved mode means movement was not touched, and End restores only a filled one.
        // The collision flag below works the same way.
        SavedMovementMode = Movement->MovementMode;
        Movement->SetMovementMode(EMovementMode::MOVE_Flying);
    }
    if (Request.bDisableCollisions)
    {
        SavedCollisionEnabled = Character.GetActorEnableCollision();
        Character.SetActorEnableCollision(false);
    }
    if (const AActor* Target = Request.TurnToTarget.Get(); Request.bUseMotionWarping && Target)
    {
        if (auto* Warping = Character.FindComponentByClass<UMotionWarpingComponent>())
        {
            // The transform is taken once, before the montage plays; a target that moves later is
            // not followed here.
            Warping->AddOrUpdateWarpTargetFromTransform(WarpTargetName, Target->GetActorTransform());
            WarpingComponent = Warping;
        }
    }
    if (AActor* Target = Request.TurnToTarget.Get(); Request.bTurnToTarget && Target)
    {
        TurnTarget = Target;
        TurnSpeed = Request.TurnSpeed;
        TurnStep();
    }
    // A length of zero or less means the montage did not start. End takes back what was applied
    // above and also unbinds OnMontageFinished, so a caller that tries again must bind it again.
    if (Animation->Montage_Play(&InMontage) <= 0.0f)
    {
        End();
        return false;
    }
    Montage = &InMontage;
    // The callback is looked up when the montage ends, so one bound after Start still runs.
    FOnMontageEnded Ended = FOnMontageEnded::CreateWeakLambda(this, [this](UAnimMontage*, bool) { OnMontageFinished.ExecuteIfBound(); });
    Animation->Montage_SetEndDelegate(Ended, &InMontage);
    return true;
}

// Turns part of the way, then books itself for the next tick until the facing is reached or the
// character, target or world is gone. The target's position is read again each step, so a moving
// target is followed until then.
void UScriptedMontagePlayer::TurnStep()
{
    TurnTimer = FTimerHandle();
    AActor* Character = Player.Get();
    const AActor* Target = TurnTarget.Get();
    UWorld* World = Character ? Character->GetWorld() : nullptr;
    if (!Target || !World)
    {
        return;
    }
    const FVector Towards = Target->GetActorLocation() - Character->GetActorLocation();
    FRotator Facing = Character->GetActorRotation();
    // Normalizing picks the shorter way round: from a yaw of -170 to 170 the raw difference is
    // 340, which becomes -20.
    const double Remaining = FRotator::NormalizeAxis(Towards.Rotation().Yaw - Facing.Yaw);
    // Within half a degree the turn is done.
    constexpr double DoneDegrees = 0.5;
    if (TurnSpeed <= 0.0f || std::abs(Remaining) <= DoneDegrees)
    {
        Facing.Yaw = Towards.Rotation().Yaw;
        Character->SetActorRotation(Facing);
        return;
    }
    // Each step covers a share of what is left, so the turn slows near the end: at 0.02 seconds
    // and a speed of 5 the share is 0.1, and 90 degrees gives a step of 9, then 8.1. The clamp
    // keeps a long frame from turning past the target.
    const double Part = std::clamp(double(World->GetDeltaSeconds()) * TurnSpeed, 0.0, 1.0);
    Facing.Yaw += Remaining * Part;
    Character->SetActorRotation(Facing);
    TurnTimer = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] { TurnStep(); }));
}

// Each step checks its own record and whether its object still exists, so this also works after a
// Start that failed halfway, after the player is gone, and when called twice.
void UScriptedMontagePlayer::End()
{
    AActor* PlayerActor = Player.Get();
    auto* Character = Cast<ACharacter>(PlayerActor);
    USkeletalMeshComponent* Mesh = Character ? Character->GetMesh<USkeletalMeshComponent>() : nullptr;
    // 1. The montage and the character's movement.
    if (Character)
    {
        UAnimInstance* Animation = Mesh ? Mesh->GetAnimInstance() : nullptr;
        if (UAnimMontage* Started = Montage.Get(); Started && Animation)
        {
            Animation->Montage_Stop(BlendOutTime, Started);
        }
        UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
        if (SavedMovementMode && Movement)
        {
            Movement->SetMovementMode(*SavedMovementMode);
        }
        if (SavedCollisionEnabled)
        {
            Character->SetActorEnableCollision(*SavedCollisionEnabled);
        }
    }
    // 2. The timers, the turn and the warp target.
    UWorld* World = PlayerActor ? PlayerActor->GetWorld() : GetWorld();
    // Without the player this object's own world serves, so the timers can still be cleared.
    if (World)
    {
        World->GetTimerManager().ClearTimer(Timer);
        World->GetTimerManager().ClearTimer(TurnTimer);
    }
    Timer = FTimerHandle();
    TurnTimer = FTimerHandle();
    TurnTarget.Reset();
    if (UMotionWarpingComponent* Warping = WarpingComponent.Get())
    {
        Warping->RemoveWarpTarget(WarpTargetName);
    }
    WarpingComponent.Reset();
    // 3. The ability tags: one count each; the component tells its listeners when a tag disappears.
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(PlayerActor, true);
    for (FGameplayTag& Tag : AddedAbilityTags)
    {
        if (Abilities && Tag.IsValid())
        {
            Abilities->RemoveLooseGameplayTag(Tag);
        }
        // Emptied so that a second End does not take off another count.
        Tag = FGameplayTag();
    }
    // 4. Jumping; the player may be gone by now, and the block went with it.
    if (bJumpBlocked)
    {
        if (auto* Jumping = Cast<ICharacterAbilitiesInterface>(PlayerActor))
        {
            Jumping->SetJumpBlocked(false);
        }
        bJumpBlocked = false;
    }
    // 5. Cinematic mode.
    if (bCinematicModeSet)
    {
        const auto* Pawn = Cast<APawn>(PlayerActor);
        if (auto* Controller = Pawn ? Pawn->GetController<APlayerController>() : nullptr)
        {
            Controller->SetCinematicMode(false, false, true, true, bCinematicAffectsTurning);
        }
        bCinematicModeSet = false;
    }
    // 6. The mesh's ticking and the loose tags.
    if (SavedAnimTickOption && Mesh)
    {
        Mesh->VisibilityBasedAnimTickOption = *SavedAnimTickOption;
    }
    if (Abilities && !AddedLooseTags.IsEmpty())
    {
        Abilities->RemoveLooseGameplayTags(AddedLooseTags);
    }
    // 7. Forget it all.
    Player.Reset();
    Montage.Reset();
    SavedMovementMode.reset();
    SavedCollisionEnabled.reset();
    SavedAnimTickOption.reset();
    AddedLooseTags = FGameplayTagContainer();
    // An end report from the stopped montage that arrives after this finds no callback.
    OnMontageFinished.Unbind();
}
