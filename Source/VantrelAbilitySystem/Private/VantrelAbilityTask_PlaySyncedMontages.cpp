/*
 * Plays one montage on the ability's avatar and another on a second character at the same rate,
 * lining the second character up with a bone of the first. The static factory only stores the
 * parameters; Activate places the target, starts its montage, then starts the owner's through the
 * ability system component. The owner's montage alone decides the outcome: its blend-out
 * broadcasts completion or interruption and ends the task. Notifies from both montages are
 * forwarded, filtered by the instance ids recorded at the start. OnDestroy undoes the bindings,
 * the mutual collision ignoring and the warp target.
 */
#include "VantrelAbilityTask_PlaySyncedMontages.h"
#include "VantrelAbilitySystemBlueprintLibrary.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/CollisionQueries.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelAbilityTask_PlaySyncedMontages, "VantrelAbilitySystem", [](auto& C) {
    QS_PROPERTY(C, OwnerCharacter);
    QS_PROPERTY(C, OwnerMontage);
    QS_PROPERTY(C, TargetCharacter);
    QS_PROPERTY(C, TargetMontage);
})

namespace
{
const FName CameraBone("camera_04");
const FName RootBone("root");
const FName WarpTargetName("WarpTargetCamera04");
// The floor under the bone: sweeps start this far above it and end this far below.
constexpr double SweepReach = 30.0;
constexpr double FloorOffset = 2.15;
// Pawns under the bone are looked through this many times more.
constexpr int32 MaxPawnRetries = 5;
} // namespace

// One event shared by every task of this class, created on the first call. It fires only when
// Activate is given a target section name.
TMulticastDelegate<void(FAnimMontageInstance*, FName)>& UVantrelAbilityTask_PlaySyncedMontages::OnTargetMontageSectionJumped()
{
    static TMulticastDelegate<void(FAnimMontageInstance*, FName)> Event;
    return Event;
}

UVantrelAbilityTask_PlaySyncedMontages* UVantrelAbilityTask_PlaySyncedMontages::PlaySyncedMontages(UGameplayAbility* OwningAbility, FName TaskInstanceName,
                                                                                                   UAnimMontage* InOwnerMontage, ACharacter* InTargetCharacter,
                                                                                                   UAnimMontage* InTargetMontage, float Rate,
                                                                                                   bool bStopWhenAbilityEnds, EBoneSyncType BoneSyncType,
                                                                                                   FName OwnerSectionName, FName TargetSectionName)
{
    // The fields are filled in before the task is handed back, because Activate reads them all. A
    // null task is returned as it is.
    auto* Task = NewAbilityTask<UVantrelAbilityTask_PlaySyncedMontages>(OwningAbility, TaskInstanceName);
    if (Task)
    {
        Task->OwnerMontage = InOwnerMontage;
        Task->TargetCharacter = InTargetCharacter;
        Task->TargetMontage = InTargetMontage;
        Task->Rate = Rate;
        Task->bStopWhenAbilityEnds = bStopWhenAbilityEnds;
        Task->BoneSyncType = BoneSyncType;
        Task->OwnerSectionName = OwnerSectionName;
        Task->TargetSectionName = TargetSectionName;
    }
    return Task;
}

UAnimInstance* UVantrelAbilityTask_PlaySyncedMontages::GetOwnerAnimInstance() const
{
    const UGameplayAbility* Ability = GetAbility();
    return Ability ? Ability->GetCurrentActorInfo().GetAnimInstance() : nullptr;
}

UAnimInstance* UVantrelAbilityTask_PlaySyncedMontages::GetTargetAnimInstance() const
{
    const USkeletalMeshComponent* Mesh = TargetCharacter ? TargetCharacter->GetMesh() : nullptr;
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

// These delegates report every montage on the anim instance, not just the task's own, so the two
// handlers compare instance ids before forwarding anything.
void UVantrelAbilityTask_PlaySyncedMontages::BindNotifies(UAnimInstance* AnimInstance)
{
    AnimInstance->OnPlayMontageNotifyBegin.AddUObject(this, &UVantrelAbilityTask_PlaySyncedMontages::OnNotifyBeginReceived);
    AnimInstance->OnPlayMontageNotifyEnd.AddUObject(this, &UVantrelAbilityTask_PlaySyncedMontages::OnNotifyEndReceived);
}

// Accepts null because OnDestroy calls it even when a character or its mesh is gone, or when
// nothing was ever bound.
void UVantrelAbilityTask_PlaySyncedMontages::UnbindNotifies(UAnimInstance* AnimInstance)
{
    if (AnimInstance)
    {
        AnimInstance->OnPlayMontageNotifyBegin.RemoveAll(this);
        AnimInstance->OnPlayMontageNotifyEnd.RemoveAll(this);
    }
}

// Works from the montage asset rather than the live pose, since Activate calls it before either
// montage is playing. TargetCharacter must not be null; Activate has checked that by then.
void UVantrelAbilityTask_PlaySyncedMontages::PlaceTargetInstantly() const
{
    FTransform Placement = UVantrelAbilitySystemBlueprintLibrary::GetBoneWorldTransformFromMontage(OwnerCharacter, OwnerMontage, CameraBone, 0.0, RootBone);
    const UCapsuleComponent* Capsule = TargetCharacter->GetCapsuleComponent();
    const float Radius = Capsule ? Capsule->GetScaledCapsuleRadius() : 0.0f;
    const float HalfHeight = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f;
    // The sweep uses the target's own collision channel, so it stops at what would block that
    // character. Without a capsule it becomes a zero-radius sweep on the pawn channel.
    const ECollisionChannel Channel = Capsule ? Capsule->GetCollisionObjectType() : ECollisionChannel::ECC_Pawn;
    const FVector Bone = Placement.GetTranslation();
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(TargetCharacter);
    Params.AddIgnoredActor(OwnerCharacter);
    FHitResult Hit;
    const UWorld* World = TargetCharacter->GetWorld();
    // With the bone at Z 100 the sphere travels from 130 down to 70. A null world leaves bBlocked
    // false, which also keeps the loop below from using the pointer.
    bool bBlocked = World && World->SweepSingleByChannel(Hit, Bone + FVector(0, 0, SweepReach), Bone - FVector(0, 0, SweepReach), FQuat::Identity(),
                                                          Channel, FCollisionShape::MakeSphere(Radius), Params);
    // A pawn standing at the spot must not count as floor. Each pass ignores the pawn just hit and
    // sweeps again, so there are at most six sweeps; a hit on anything else ends the loop at once.
    for (int32 Retry = 0; bBlocked && Retry < MaxPawnRetries && Cast<APawn>(Hit.GetActor()); ++Retry)
    {
        Params.AddIgnoredActor(Hit.GetActor());
        bBlocked = World->SweepSingleByChannel(Hit, Bone + FVector(0, 0, SweepReach), Bone - FVector(0, 0, SweepReach), FQuat::Identity(), Channel,
                                               FCollisionShape::MakeSphere(Radius), Params);
    }
    FVector Location = Bone;
    // When nothing was hit, or the last retry still found a pawn, the bone's own height is kept.
    if (bBlocked && Hit.bBlockingHit && !Cast<APawn>(Hit.GetActor()))
    {
        Location.Z = Hit.ImpactPoint.Z + FloorOffset;
    }
    // The actor's location is the centre of its capsule, so the floor height is raised by the half
    // height. A floor at Z 100 and a half height of 90 give 100 + 2.15 + 90 = 192.15.
    Location.Z += HalfHeight;
    Placement.SetTranslation(Location);
    // Instant also takes over the bone's rotation; the other mode that gets here moves the target
    // and leaves its facing alone.
    if (BoneSyncType == EBoneSyncType::Instant)
    {
        TargetCharacter->SetActorTransform(Placement);
    }
    else
    {
        TargetCharacter->SetActorLocation(Location);
    }
}

// Set on both capsules, because each one's ignore list covers only its own movement. Activate
// turns it on and OnDestroy turns it off; with either character missing it does nothing.
void UVantrelAbilityTask_PlaySyncedMontages::SetCharactersIgnoreEachOther(bool bIgnore) const
{
    if (!OwnerCharacter || !TargetCharacter)
    {
        return;
    }
    if (auto* Capsule = OwnerCharacter->FindComponentByClass<UCapsuleComponent>())
    {
        Capsule->IgnoreActorWhenMoving(TargetCharacter, bIgnore);
    }
    if (auto* Capsule = TargetCharacter->FindComponentByClass<UCapsuleComponent>())
    {
        Capsule->IgnoreActorWhenMoving(OwnerCharacter, bIgnore);
    }
}

void UVantrelAbilityTask_PlaySyncedMontages::Activate()
{
    UGameplayAbility* Ability = GetAbility();
    UAnimInstance* OwnerAnim = GetOwnerAnimInstance();
    OwnerCharacter = Ability ? Cast<ACharacter>(Ability->GetAvatarActorFromActorInfo()) : nullptr;
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    // Ends before anything is placed, played or bound, and without a broadcast.
    if (!Ability || !OwnerAnim || !OwnerCharacter || !OwnerMontage || !TargetCharacter || !TargetMontage || !Abilities)
    {
        EndTask();
        return;
    }
    if (BoneSyncType == EBoneSyncType::Instant || BoneSyncType == EBoneSyncType::InstantOnlyTranslation)
    {
        PlaceTargetInstantly();
    }
    if (UAnimInstance* TargetAnim = GetTargetAnimInstance())
    {
        // A returned length of zero means the montage did not start. That does not stop the task:
        // the owner's montage is still played, and the target's id stays unset so its notifies are
        // not matched.
        if (TargetAnim->Montage_Play(TargetMontage, Rate, EMontagePlayReturnType::MontageLength, 0.0f, true) > 0.0f)
        {
            FAnimMontageInstance* Instance = TargetAnim->GetActiveInstanceForMontage(TargetMontage);
            TargetMontageInstanceId = Instance ? Instance->GetInstanceID() : -1;
            BindNotifies(TargetAnim);
            if (!TargetSectionName.IsNone())
            {
                TargetAnim->Montage_JumpToSection(TargetSectionName);
                // Sent after the jump, so listeners receive an instance that is already in the new
                // section.
                OnTargetMontageSectionJumped().Broadcast(TargetAnim->GetActiveMontageInstance(), TargetSectionName);
            }
        }
    }
    SetCharactersIgnoreEachOther(true);
    // Going through the component makes this ability the animating one, which StopPlayingMontage
    // later requires before it will stop anything.
    if (Abilities->PlayMontage(Ability, Ability->GetCurrentActivationInfo(), OwnerMontage, Rate, OwnerSectionName, 0.0f) > 0.0f)
    {
        FAnimMontageInstance* Instance = OwnerAnim->GetActiveInstanceForMontage(OwnerMontage);
        OwnerMontageInstanceId = Instance ? Instance->GetInstanceID() : -1;
        CancelledHandle = Ability->OnGameplayAbilityCancelled.AddUObject(this, &UVantrelAbilityTask_PlaySyncedMontages::OnAbilityCancelled);
        FOnMontageBlendedInEnded BlendedIn = FOnMontageBlendedInEnded::CreateUObject(this, &UVantrelAbilityTask_PlaySyncedMontages::OnMontageBlendedIn);
        // Both montage delegates attach to the running instance, so they can be set only after the
        // montage has started.
        OwnerAnim->Montage_SetBlendedInDelegate(BlendedIn, OwnerMontage);
        FOnMontageBlendingOutStarted BlendingOut = FOnMontageBlendingOutStarted::CreateUObject(this, &UVantrelAbilityTask_PlaySyncedMontages::OnMontageBlendingOut);
        OwnerAnim->Montage_SetBlendingOutDelegate(BlendingOut, OwnerMontage);
        BindNotifies(OwnerAnim);
        return;
    }
    // Reached only when the owner's montage did not start. Ending the task runs OnDestroy, which
    // removes the target's bindings and the collision ignoring set above.
    OnCancelled.Broadcast(NAME_None);
    EndTask();
}

// The warp target is taken once the owner's montage has fully blended in, so the bone is read from
// the montage's pose and not from a mix with the previous one.
void UVantrelAbilityTask_PlaySyncedMontages::OnMontageBlendedIn(UAnimMontage*)
{
    if (BoneSyncType != EBoneSyncType::MotionWarping || !TargetCharacter || !OwnerCharacter)
    {
        return;
    }
    auto* Warping = TargetCharacter->FindComponentByClass<UMotionWarpingComponent>();
    const USkeletalMeshComponent* Mesh = OwnerCharacter->GetMesh();
    if (!Warping || !Mesh)
    {
        return;
    }
    FTransform Target = Mesh->GetSocketTransform(CameraBone);
    // Multiplying on the right turns about the bone's own up axis: an upright bone with yaw 30
    // gives a target with yaw 120.
    Target.SetRotation(Target.GetRotation() * FRotator(0.0, 90.0, 0.0).Quaternion());
    Warping->AddOrUpdateWarpTargetFromTransform(WarpTargetName, Target);
}

void UVantrelAbilityTask_PlaySyncedMontages::OnMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted)
{
    UGameplayAbility* Ability = GetAbility();
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    // The animating ability is cleared only while this montage is still the ability's current one;
    // otherwise a montage started since would lose its owner.
    if (Ability && Abilities && Ability->GetCurrentMontage() == OwnerMontage && Montage == OwnerMontage)
    {
        Abilities->ClearAnimatingAbility(Ability);
    }
    (bInterrupted ? OnInterrupted : OnCompleted).Broadcast(NAME_None);
    EndTask();
}

void UVantrelAbilityTask_PlaySyncedMontages::OnAbilityCancelled()
{
    // StopPlayingMontage detaches the blend-out delegate, so the interruption is broadcast here
    // instead, and only if something was really stopped.
    if (bStopWhenAbilityEnds && StopPlayingMontage())
    {
        OnInterrupted.Broadcast(NAME_None);
    }
}

// Returns true only when it has asked the component to stop the montage. It refuses if another
// ability is animating by now or a different montage is current, so a newer animation is left
// running.
bool UVantrelAbilityTask_PlaySyncedMontages::StopPlayingMontage()
{
    UGameplayAbility* Ability = GetAbility();
    UAnimInstance* OwnerAnim = GetOwnerAnimInstance();
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    if (!Ability || !OwnerAnim || !Abilities || Abilities->GetAnimatingAbility() != Ability)
    {
        return false;
    }
    UAnimMontage* Current = Abilities->GetCurrentMontage();
    if ((OwnerMontage && OwnerMontage != Current) || (!OwnerMontage && Current))
    {
        return false;
    }
    FAnimMontageInstance* Instance = OwnerMontage ? OwnerAnim->GetActiveInstanceForMontage(OwnerMontage) : OwnerAnim->GetActiveMontageInstance();
    if (Instance)
    {
        // Stopped here: the blend-out is no completion of the task.
        Instance->OnMontageBlendingOutStarted = FOnMontageBlendingOutStarted();
    }
    Abilities->CurrentMontageStop(-1.0f);
    return true;
}

void UVantrelAbilityTask_PlaySyncedMontages::OnNotifyBeginReceived(FName NotifyName, const FBranchingPointNotifyPayload& Payload)
{
    // An id of -1 means no instance was recorded, so it is ruled out before comparing.
    if ((OwnerMontageInstanceId != -1 && Payload.MontageInstanceID == OwnerMontageInstanceId) ||
        (TargetMontageInstanceId != -1 && Payload.MontageInstanceID == TargetMontageInstanceId))
    {
        OnNotifyBegin.Broadcast(NotifyName);
    }
}

void UVantrelAbilityTask_PlaySyncedMontages::OnNotifyEndReceived(FName NotifyName, const FBranchingPointNotifyPayload& Payload)
{
    if ((OwnerMontageInstanceId != -1 && Payload.MontageInstanceID == OwnerMontageInstanceId) ||
        (TargetMontageInstanceId != -1 && Payload.MontageInstanceID == TargetMontageInstanceId))
    {
        OnNotifyEnd.Broadcast(NotifyName);
    }
}

void UVantrelAbilityTask_PlaySyncedMontages::OnDestroy(bool bInOwnerFinished)
{
    if (UGameplayAbility* Ability = GetAbility())
    {
        // The handle is removed before the montage is stopped, so a later cancel cannot call into
        // a finished task.
        Ability->OnGameplayAbilityCancelled.Remove(CancelledHandle);
        // Applies when the ability itself is finishing. A task that ends on its own, as after a
        // blend-out, leaves the montage to run out.
        if (bInOwnerFinished && bStopWhenAbilityEnds)
        {
            StopPlayingMontage();
        }
        UnbindNotifies(GetOwnerAnimInstance());
    }
    CancelledHandle.Reset();
    OwnerMontageInstanceId = -1;
    UnbindNotifies(GetTargetAnimInstance());
    TargetMontageInstanceId = -1;
    SetCharactersIgnoreEachOther(false);
    // Only this mode adds a warp target, and the component would otherwise keep it after the task.
    if (BoneSyncType == EBoneSyncType::MotionWarping && TargetCharacter)
    {
        if (auto* Warping = TargetCharacter->FindComponentByClass<UMotionWarpingComponent>())
        {
            Warping->RemoveWarpTarget(WarpTargetName);
        }
    }
    Super::OnDestroy(bInOwnerFinished);
}
