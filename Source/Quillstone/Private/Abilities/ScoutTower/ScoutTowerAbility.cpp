/*
 * Carries the player by shadowstep onto a tower tip and later back to where they stood. An enter
 * event starts the ability, which saves the starting transform and anti-gravity state, steps up,
 * and waits on the tip with movement off until a leave event starts the step down. Both steps
 * report to the same ended handler, which reads CurrentDirection to tell arrival from landing.
 * EndAbility can come at any stage of the trip, so flags and handles record what is still in force
 * and has to be undone.
 */
#include "Abilities/ScoutTower/ScoutTowerAbility.h"
#include "Towers/TowerTipActor.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "VantrelAbilityTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UScoutTowerAbility, "Quillstone")

namespace
{
// The capsule channels the steps pass through: two traversal channels, world static and world dynamic.
constexpr ECollisionChannel TowerChannels[] = {ECollisionChannel(19), ECollisionChannel(18), ECollisionChannel::ECC_WorldStatic,
                                               ECollisionChannel::ECC_WorldDynamic};

FOstraGeomRecordView SurfaceOf(const FHitResult& Hit) { return {Hit.Location, Hit.ImpactPoint, Hit.Normal, Hit.bBlockingHit, Hit.bStartPenetrating}; }
} // namespace

UScoutTowerAbility::UScoutTowerAbility()
{
    AbilityTags.AddTag(TAG_Abilities_ScoutTower);
    AbilityTriggers.push_back(FAbilityTriggerData{TAG_Traversal_ScoutTower_Enter, EGameplayAbilityTriggerSource::GameplayEvent});
}

AQuillstonePlayerCharacter* UScoutTowerAbility::GetPlayer() const { return Cast<AQuillstonePlayerCharacter>(GetAvatarActorFromActorInfo()); }

UQSCharacterShadowstepComponent* UScoutTowerAbility::GetShadowstep() const
{
    const AQuillstonePlayerCharacter* Player = GetPlayer();
    return Player ? Player->ShadowstepComponent : nullptr;
}

void UScoutTowerAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    ATowerTipActor* Tower = TriggerEventData ? Cast<ATowerTipActor>(TriggerEventData->OptionalObject.Get()) : nullptr;
    if (!Tower)
    {
        K2_EndAbility();
        return;
    }
    TowerTip = Tower;
    WarpTargetTransform = Tower->WarpTarget ? Tower->WarpTarget->GetComponentTransform() : Tower->GetActorTransform();
    AQuillstonePlayerCharacter* Player = GetPlayer();
    const USceneComponent* Root = Player ? Player->GetRootComponent() : nullptr;
    // Has to be read before the step up moves the player, because it is the destination and facing
    // of the step down.
    StartTransform = Root ? Root->GetComponentTransform() : FTransform();
    AntiGravStateAtStart = FAntiGravState();
    AntiGravStateAtStart.Store(Player);
    StartTowerShadowstep(EScoutTowerDirection::Entering);
    SetTowerCapsuleResponses(false);
}

// Sets up and starts either leg of the trip. Without a player or a shadowstep component it returns
// after recording the direction, so no step starts and neither the tower nor OnShadowstepStarted
// is told.
void UScoutTowerAbility::StartTowerShadowstep(EScoutTowerDirection Direction)
{
    CurrentDirection = Direction;
    AQuillstonePlayerCharacter* Player = GetPlayer();
    UQSCharacterShadowstepComponent* Shadowstep = GetShadowstep();
    if (!Player || !Shadowstep)
    {
        return;
    }
    Shadowstep->bLeavingTower = Direction == EScoutTowerDirection::Leaving;
    FVector Up = FVector::UpVector();
    FVector Destination;
    FRotator Facing;
    FOstraGeomRecordView Surface;
    FGameplayTag Transition;
    if (Direction == EScoutTowerDirection::Entering)
    {
        // The handle check keeps this to one subscription. It stays bound through the wait on the
        // tip, because the end of the step down has to arrive through it as well.
        if (!ShadowstepEndedHandle.IsValid())
        {
            ShadowstepEndedHandle = Shadowstep->GetEvents().OnShadowstepEnded.AddUObject(this, &UScoutTowerAbility::OnShadowstepEnded);
            BoundShadowstep = Shadowstep;
        }
        Shadowstep->GetEvents().OnShadowstepWarpTargetOverride.BindUObject(this, &UScoutTowerAbility::GetWarpTarget);
        const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
        // Two half heights above the warp target: a scaled half height of 88 puts the destination
        // 176 units up.
        Destination = WarpTargetTransform.GetTranslation() + FVector(0.0, 0.0, 2.0 * (Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f));
        Facing = WarpTargetTransform.Rotator();
        Transition = TAG_Traversal_ShadowstepToTower;
    }
    else
    {
        // The step down moves the player from here on.
        bStoppedOnTip = false;
        if (UAbilitySystemComponent* Abilities = GetAbilitySystemComponentFromActorInfo())
        {
            // Once the step down has begun, a further leave event must not start it again.
            Abilities->GenericGameplayEventCallbacks(TAG_Traversal_ScoutTower_Leave).Remove(LeaveEventHandle);
        }
        LeaveEventHandle.Reset();
        Destination = StartTransform.GetTranslation();
        Facing = StartTransform.Rotator();
        Transition = TAG_Traversal_Shadowstep_Ground;
        // A player who began on a wall or ceiling goes back to that surface instead of the ground.
        // The saved hit and normal are handed to the transition, and the class of the normal picks
        // the wall or the ceiling landing. The 0.71 threshold is used only when there is no
        // movement component.
        if (AntiGravStateAtStart.bWasEnabled)
        {
            Surface = SurfaceOf(AntiGravStateAtStart.AntiGravSurfaceHit);
            Up = AntiGravStateAtStart.Normal;
            const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
            const float WalkableFloorZ = Movement ? Movement->GetWalkableFloorZ() : 0.71f;
            Transition = UQSCharacterAntiGravComponent::ClassifySurface(Up, WalkableFloorZ) == EQuillstoneAntiGravSurfaceType::Wall
                             ? TAG_Traversal_Shadowstep_AntiGravLand
                             : TAG_Traversal_Shadowstep_CeilingLand;
        }
    }
    Shadowstep->StartPowerTransition(true, nullptr, Shadowstep->DefaultShadowstepMontage, Destination, Facing, Surface, Up,
                                     ComputeShadowstepPlayRate(Destination), false, Transition);
    ATowerTipActor* Tower = TowerTip.Get();
    if (Direction == EScoutTowerDirection::Entering && Tower)
    {
        Tower->OnEnterTower();
    }
    OnShadowstepStarted(Direction, Tower);
}

// The rate is the inverse of the travel time in seconds at ShadowstepVelocityMps, so longer trips
// play more slowly. The factor 0.01 turns centimetres into metres: at 20 m/s a trip of 1000 units
// gives 20 / 10 = 2, and one of 4000 units gives 0.5.
float UScoutTowerAbility::ComputeShadowstepPlayRate(const FVector& Destination) const
{
    const AActor* Avatar = GetAvatarActorFromActorInfo();
    const UQSCharacterShadowstepComponent* Shadowstep = GetShadowstep();
    const USceneComponent* Root = Avatar ? Avatar->GetRootComponent() : nullptr;
    const double Distance = ((Root ? Root->GetComponentLocation() : FVector::ZeroVector()) - Destination).Size();
    // Already there: the step's own pace (the transition treats an unusable rate as 1 anyway).
    if (!Shadowstep || Distance <= 1e-4)
    {
        return 1.0f;
    }
    return float(Shadowstep->ShadowstepVelocityMps / (Distance * 0.01));
}

void UScoutTowerAbility::OnShadowstepEnded(bool bWasInterrupted)
{
    ATowerTipActor* Tower = TowerTip.Get();
    OnShadowstepFinished(CurrentDirection, Tower);
    if (CurrentDirection == EScoutTowerDirection::Leaving)
    {
        // The binding and the tower are released before K2_EndAbility. EndAbility then finds the
        // tower in its default state and bStoppedOnTip already cleared by the step down, and
        // leaves both the tower and the movement mode alone.
        UnbindShadowstep();
        if (Tower)
        {
            Tower->SetState(ETowerState::Default);
            Tower->OnPlayerLandedAfterTower();
        }
        K2_EndAbility();
        return;
    }
    // The override belongs to the step up; left bound, it would still be in place during the step
    // down. The owner check spares a binding that another object has made since.
    if (UQSCharacterShadowstepComponent* Shadowstep = GetShadowstep(); Shadowstep && Shadowstep->GetEvents().OnShadowstepWarpTargetOverride.IsBoundToObject(this))
    {
        Shadowstep->GetEvents().OnShadowstepWarpTargetOverride.Unbind();
    }
    // Subscribed only on arrival, so this ability does not act on a leave event sent during the
    // step up. The handle check prevents a second subscription.
    if (UAbilitySystemComponent* Abilities = GetAbilitySystemComponentFromActorInfo(); Abilities && !LeaveEventHandle.IsValid())
    {
        LeaveEventHandle = Abilities->GenericGameplayEventCallbacks(TAG_Traversal_ScoutTower_Leave).AddUObject(this, &UScoutTowerAbility::OnTowerLeaveEvent);
    }
    if (AQuillstonePlayerCharacter* Player = GetPlayer(); Player && Player->GetCharacterMovement())
    {
        // MOVE_None holds the player on the tip, where they would otherwise fall. The flag tells
        // EndAbility that this mode still has to be undone.
        Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_None);
        bStoppedOnTip = true;
    }
}

void UScoutTowerAbility::OnTowerLeaveEvent(const FGameplayEventData*)
{
    StartTowerShadowstep(EScoutTowerDirection::Leaving);
    if (ATowerTipActor* Tower = TowerTip.Get())
    {
        Tower->OnLeaveTower();
    }
}

// Overlap lets the capsule pass through geometry on these channels during the trip. Restoring
// writes Block to each of them, since the earlier responses are not stored. The flag it keeps
// tells EndAbility whether there is anything to restore.
void UScoutTowerAbility::SetTowerCapsuleResponses(bool bRestore)
{
    const AQuillstonePlayerCharacter* Player = GetPlayer();
    UCapsuleComponent* Capsule = Player ? Player->GetCapsuleComponent() : nullptr;
    if (!Capsule)
    {
        return;
    }
    for (const ECollisionChannel Channel : TowerChannels)
    {
        Capsule->SetCollisionResponseToChannel(Channel, bRestore ? ECollisionResponse::ECR_Block : ECollisionResponse::ECR_Overlap);
    }
    bCapsuleResponsesChanged = !bRestore;
}

void UScoutTowerAbility::UnbindShadowstep()
{
    // Works on the component that was bound rather than the avatar's current one, so the handle is
    // removed from the delegate that issued it. Calling this twice is harmless, as the first call
    // clears both the handle and the reference; a normal landing does so, here and again from
    // EndAbility.
    if (UQSCharacterShadowstepComponent* Shadowstep = BoundShadowstep.Get())
    {
        Shadowstep->GetEvents().OnShadowstepEnded.Remove(ShadowstepEndedHandle);
        if (Shadowstep->GetEvents().OnShadowstepWarpTargetOverride.IsBoundToObject(this))
        {
            Shadowstep->GetEvents().OnShadowstepWarpTargetOverride.Unbind();
        }
    }
    ShadowstepEndedHandle.Reset();
    BoundShadowstep.Reset();
}

void UScoutTowerAbility::EndAbility(bool bWasCancelled)
{
    // A second end does nothing, so the cleanup below cannot touch a tower or player that has
    // moved on to something else.
    if (!IsActive())
    {
        return;
    }
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponentFromActorInfo();
    Super::EndAbility(bWasCancelled);
    // An end by cancel leaves no binding behind that could step an ended ability.
    UnbindShadowstep();
    if (Abilities && LeaveEventHandle.IsValid())
    {
        Abilities->GenericGameplayEventCallbacks(TAG_Traversal_ScoutTower_Leave).Remove(LeaveEventHandle);
    }
    LeaveEventHandle.Reset();
    // Ended before the landing (cancelled on the way up or on the tip): the tower is free again and the player moves,
    // rather than staying perched under the tower's block.
    if (ATowerTipActor* Tower = TowerTip.Get(); Tower && Tower->State == ETowerState::InUse)
    {
        Tower->SetState(ETowerState::Default);
    }
    // The flag is set only between arrival and the start of the step down, so an end on the tip
    // gives movement back while an end during either step keeps the current mode.
    if (AQuillstonePlayerCharacter* Player = GetPlayer(); bStoppedOnTip && Player && Player->GetCharacterMovement())
    {
        Player->GetCharacterMovement()->SetDefaultMovementMode();
    }
    bStoppedOnTip = false;
    TowerTip.Reset();
    if (bCapsuleResponsesChanged)
    {
        SetTowerCapsuleResponses(true);
    }
}
