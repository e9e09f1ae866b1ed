// The anti-gravity mode: its entry and end, the frame's tick with the surface update it launches, the edge
// planes the movement asks, the prompts, the hand-overs to the other powers, the visuals and the stored state.
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/Player/PlayerInputConfig.h"
#include "Components/CombatComponentBase.h"
#include "Framework/Actor.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/MaterialInterface.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/Pawn.h"
#include "Framework/TextureRenderTarget2D.h"
#include "Framework/World.h"
#include "GameFramework/QuillstonePlayerControllerBase.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "UI/QuillstoneHUDBase.h"
#include "VantrelAbilityTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "VantrelStringTableLoader.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UQSCharacterAntiGravComponent, "Quillstone", [](auto& C) {
    C.template Interface<IOstraCollisionDetectorInterface>();
    QS_PROPERTY(C, GravityDirectionInterpolator);
    QS_PROPERTY(C, AntiGravMaxFloorDistance);
    QS_PROPERTY(C, AntiGravNormalPredictionDistance);
    QS_PROPERTY(C, WallPredictionRate);
    QS_PROPERTY(C, WallContactMaxDistance);
    QS_PROPERTY(C, WallContactMinStride);
    QS_PROPERTY(C, WallMinStepDownHeight);
    QS_PROPERTY(C, WallMinSlopeDownHeight);
    QS_PROPERTY(C, OutsideCornerDistance);
    QS_PROPERTY(C, InsideCornerDistance);
    QS_PROPERTY(C, GroundCornerDistance);
    QS_PROPERTY(C, GroundTestFlags);
    QS_PROPERTY(C, CornerTestFlags);
    QS_PROPERTY(C, LedgeTestFlags);
    QS_PROPERTY(C, LedgeTransitionAngle);
    QS_PROPERTY(C, LedgeTransitionDistance);
    QS_PROPERTY(C, LedgeTransitionRange);
    QS_PROPERTY(C, AntiGravMaxSlopeHeight);
    QS_PROPERTY(C, TransitionPlayRate);
    QS_PROPERTY(C, FloorRadius);
    QS_PROPERTY(C, LedgeProbeRadius);
    QS_PROPERTY(C, bEnableTransitions);
    QS_PROPERTY(C, bEnableLedgeTransitionTest);
    QS_PROPERTY(C, bEnableCornerTransitionTest);
    QS_PROPERTY(C, AntiGravToClawRideMontage);
    QS_PROPERTY(C, NoiseRenderTarget);
    QS_PROPERTY(C, NoiseMaterial);
    QS_PROPERTY(C, AntiGravFX);
    QS_PROPERTY(C, AntiGravFXTargetMeshType);
    QS_PROPERTY(C, AntiGravMaterialIndex);
    QS_PROPERTY(C, MaterialParam_AntiGravOn);
    QS_PROPERTY(C, MaterialParam_AntiGravWeight);
    QS_PROPERTY(C, GameplayEffects);
    QS_PROPERTY(C, TransitionGameplayEffects);
    QS_PROPERTY(C, AntiGravFXComponent);
})

using namespace OstraGeom;

namespace
{
using QuillstoneShared::AcrossPlane;
using QuillstoneShared::Up;

FHitResult ToHitResult(const FOstraGeomRecordView& View)
{
    // The view carries a single normal, which fills both normal fields. Component, trace ends and
    // time stay at their defaults, so a hit stored this way only brings back the five fields of
    // the view.
    FHitResult Hit;
    Hit.Location = View.Location;
    Hit.ImpactPoint = View.ImpactPoint;
    Hit.Normal = View.Normal;
    Hit.ImpactNormal = View.Normal;
    Hit.bBlockingHit = View.bBlockingHit;
    Hit.bStartPenetrating = View.bStartPenetrating;
    return Hit;
}

FOstraGeomRecordView ToRecordView(const FHitResult& Hit)
{
    return {Hit.Location, Hit.ImpactPoint, Hit.Normal, Hit.bBlockingHit, Hit.bStartPenetrating};
}

bool IsCornerType(EQuillstoneAntiGravTransitionType Type)
{
    // This relies on the order of the enum: a value placed between ClosestValid and InsideCeiling
    // counts as a corner, and one moved out of that range no longer does.
    return Type >= EQuillstoneAntiGravTransitionType::ClosestValid && Type <= EQuillstoneAntiGravTransitionType::InsideCeiling;
}

// Moves Current towards Target by the fraction Speed x DeltaTime of the way (all of it at 1 or more, or without a
// speed).
FVector InterpolateTowardsSnappingClose(const FVector& Current, const FVector& Target, float DeltaTime, float Speed)
{
    if (Speed <= 0.0f)
    {
        return Target;
    }
    const FVector Distance = Target - Current;
    // Below a distance of 0.0001 the target itself is returned, so the approach ends on it instead
    // of creeping closer for ever.
    if (Distance.SizeSquared() < 1e-8)
    {
        return Target;
    }
    // With a DeltaTime of 0.02 and a Speed of 10, a fifth of the remaining way is covered. The
    // clamp keeps a long frame from overshooting.
    return Current + Distance * std::clamp(double(DeltaTime) * double(Speed), 0.0, 1.0);
}

// Serves as the test whether a direction is set at all, component by component and without a
// square root.
bool AnyAbove(const FVector& V, double Limit) { return std::abs(V.X) > Limit || std::abs(V.Y) > Limit || std::abs(V.Z) > Limit; }

// The rotation whose Z axis is Z and whose X axis is X across it.
FRotator RotationFromZX(const FVector& Z, const FVector& X)
{
    const FVector Forward = AcrossPlane(X, Z);
    // The order of the cross product matters: Z (0, 0, 1) and Forward (1, 0, 0) give Right (0, 1,
    // 0). Swapped, the three axes would mirror instead of rotate.
    const FVector Right = Z.Cross(Forward);
    return FQuat::FromAxes(Forward, Right, Z).Rotator();
}

// Sphere of radius R at Start moved by Delta against the plane through Point with unit normal N (the side the
// sphere comes from is N's): the time of contact in [0, 1], or -1.
double SweepSphereAgainstPlane(const FVector& Start, const FVector& Delta, double R, const FVector& Point, FVector N)
{
    double Distance = (Start - Point).Dot(N);
    // Turning the normal towards the start makes the plane block from both sides.
    if (Distance < 0.0)
    {
        N = -N;
        Distance = -Distance;
    }
    const double Along = N.Dot(Delta);
    // Moving along the plane or away from it is no contact. This comes before the overlap test, so
    // a sphere that already touches the plane can still leave it.
    if (std::abs(Along) <= 1e-8 || Along > 0.0)
    {
        return -1.0;
    }
    if (Distance <= R)
    {
        return 0.0;
    }
    // The centre has to come within R of the plane. With Distance 50, R 30 and Along -40 the time
    // is (30 - 50) / -40 = 0.5. A time above 1 lies beyond this move.
    const double Time = (R - Distance) / Along;
    return Time <= 1.0 ? Time : -1.0;
}
} // namespace

UQSCharacterAntiGravComponent::UQSCharacterAntiGravComponent() { PrimaryComponentTick.bCanEverTick = true; }

UQSCharacterAntiGravComponent::~UQSCharacterAntiGravComponent()
{
    // The launched task captures this component by pointer, so it has to finish before the members
    // are destroyed.
    if (SurfaceTask.IsValid())
    {
        SurfaceTask.Wait();
    }
}

UOstraCharacterMovement* UQSCharacterAntiGravComponent::GetOwnerMovement() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->FindComponentByClass<UOstraCharacterMovement>() : nullptr;
}

UAbilitySystemComponent* UQSCharacterAntiGravComponent::GetOwnerAbilities() const
{
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner(), true);
}

UQSCharacterShadowstepComponent* UQSCharacterAntiGravComponent::GetShadowstepComponent() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->FindComponentByClass<UQSCharacterShadowstepComponent>() : nullptr;
}

UQSCharacterClawRideComponent* UQSCharacterAntiGravComponent::GetClawRideComponent() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->FindComponentByClass<UQSCharacterClawRideComponent>() : nullptr;
}

bool UQSCharacterAntiGravComponent::IsWalkableNormal(const FVector& Normal) const
{
    const UOstraCharacterMovement* Movement = GetOwnerMovement();
    // Compares the world-space normal: a floor has Z 1, a wall about 0 and a ceiling -1. The
    // fallback of 0.71 corresponds to a slope of about 45 degrees, and a normal exactly at the
    // limit is not walkable.
    return Normal.Z > double(Movement ? Movement->GetWalkableFloorZ() : 0.71f);
}

void UQSCharacterAntiGravComponent::BeginPlay()
{
    UActorComponent::BeginPlay();
    Activate(false);
    const UWorld* World = GetWorld();
    const UGameInstance* Instance = World ? World->GetGameInstance() : nullptr;
    if (const auto* Loader = Instance ? Instance->GetSubsystem<UVantrelStringTableLoader>() : nullptr)
    {
        StringTableId = Loader->GetTraversalStringTable().TableId;
    }
    if (auto* Time = Instance ? Instance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        // The delegate only reports later changes, so the current phase is read once here.
        bNightPhase = Time->GetCurrentDayPhase() == EDayPhase::Night;
        DayPhaseHandle = Time->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateUObject(this, &UQSCharacterAntiGravComponent::OnDayPhaseChanged));
        // The bound time system is remembered, as is the combat component below, so that EndPlay
        // unbinds from the very objects this method bound to.
        TimeSystem = Time;
    }
    const AActor* Owner = GetOwner();
    if (auto* Combat = Owner ? Owner->FindComponentByClass<UCombatComponentBase>() : nullptr)
    {
        HitHandle = Combat->Events.OnHitReceived.AddUObject(this, &UQSCharacterAntiGravComponent::OnHitReceived);
        HitSource = Combat;
    }
}

void UQSCharacterAntiGravComponent::EndPlay(EEndPlayReason Reason)
{
    {
        // The guard ends with this block, before the wait. The update takes the same lock, so
        // waiting while holding it would block both sides for ever. With the flag set, no later
        // tick can launch another update.
        std::lock_guard Guard(Lock);
        bStopLaunches = true;
    }
    // The update in flight holds this component, its lock and its processor: it ends before they go.
    if (SurfaceTask.IsValid())
    {
        SurfaceTask.Wait();
    }
    if (auto* Time = Cast<UTimeSystemInterface>(TimeSystem.Get()))
    {
        Time->RemoveOnDayPhaseChanged(DayPhaseHandle);
    }
    DayPhaseHandle.Reset();
    if (auto* Combat = Cast<UCombatComponentBase>(HitSource.Get()))
    {
        Combat->Events.OnHitReceived.Remove(HitHandle);
    }
    HitHandle.Reset();
    UnbindShadowstepEnd();
    UnbindClawRideEnd();
    UActorComponent::EndPlay(Reason);
}

void UQSCharacterAntiGravComponent::OnDayPhaseChanged(EDayPhase Phase)
{
    bNightPhase = Phase == EDayPhase::Night;
    // Only the change to day ends a running mode. Other phases just update the flag that
    // EnterAntiGravMode checks.
    if (bAntiGravModeEnabled && Phase == EDayPhase::Day)
    {
        CancelAntiGravAbility();
    }
}

void UQSCharacterAntiGravComponent::OnHitReceived(AActor* Instigator)
{
    // Hits without an instigator do not end the mode.
    if (Instigator)
    {
        CancelAntiGravAbility();
    }
}

void UQSCharacterAntiGravComponent::CancelAntiGravAbility()
{
    // Only the ability is cancelled from here; the mode flag, gravity and visuals are reset by
    // StopAntiGravMode.
    if (!bAntiGravModeEnabled)
    {
        return;
    }
    if (UAbilitySystemComponent* Abilities = GetOwnerAbilities())
    {
        const FGameplayTagContainer Tags(TAG_Abilities_AntiGrav);
        Abilities->CancelAbilities(&Tags);
    }
}

void UQSCharacterAntiGravComponent::EnterAntiGravMode(const FOstraGeomRecordView& Surface, const FVector& Normal)
{
    if (bAntiGravModeEnabled)
    {
        return;
    }
    AActor* Owner = GetOwner();
    const UAbilitySystemComponent* OwnerAbilities = GetOwnerAbilities();
    // Entry is refused silently outside the night unless the owner has the vampire tag, so callers
    // have to look at bAntiGravModeEnabled afterwards.
    if (!bNightPhase && !(OwnerAbilities && OwnerAbilities->HasMatchingGameplayTag(TAG_Player_IsVampire)))
    {
        return;
    }
    // Lock guards what the game thread shares with the surface update. Its holders call each
    // other, as BeginSurfaceTransition calls this method and StopAntiGravMode, so it has to allow
    // repeated locking by one thread.
    std::lock_guard Guard(Lock);
    bAntiGravModeEnabled = true;
    // Forces an update even when the character stands still, and keeps StartClawRide waiting until
    // that update has examined the wall.
    bFirstUpdatePending = true;
    Status = EQSAntiGravModeStatus::Ready;
    UOstraCharacterMovement* Movement = GetOwnerMovement();
    const FVector Gravity = Movement ? Movement->GetGravityDirection() : FVector(0, 0, -1);
    // The up direction from before the mode is kept for FAntiGravState::Store. It has to be read
    // before the tick turns gravity towards the surface.
    PreviousUpDirection = -Gravity;
    SurfaceHit = Surface;
    // The three normals start equal and then part: RawTargetNormal is what the last accepted
    // prediction measured, TargetNormal is its smoothed form, and AntiGravNormal is the one that
    // gravity follows.
    AntiGravNormal = Normal;
    TargetNormal = Normal;
    RawTargetNormal = Normal;
    SurfaceType = ClassifySurface(Normal, Movement ? Movement->GetWalkableFloorZ() : 0.71f);
    if (Movement)
    {
        Movement->AddMovementModifier(this, this);
        Movement->SetAntiGravityMode(true);
    }
    if (Owner)
    {
        UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Owner, TAG_Abilities_AntiGrav, FGameplayEventData());
    }
    const std::vector<TSubclassOf<UGameplayEffect>> Effects = GameplayEffects;
    ApplyAntiGravEffects(Effects);
    BlendInAntiGravVisuals();
    OnAntiGravWalkingActivated.Broadcast();
}

void UQSCharacterAntiGravComponent::StopAntiGravMode()
{
    std::lock_guard Guard(Lock);
    if (!bAntiGravModeEnabled)
    {
        return;
    }
    // Cleared before the abilities are cancelled below, so a call that comes back into this method
    // from there returns at the check above.
    bAntiGravModeEnabled = false;
    Status = EQSAntiGravModeStatus::Undefined;
    AntiGravNormal = Up;
    if (UOstraCharacterMovement* Movement = GetOwnerMovement())
    {
        Movement->RemoveMovementModifier(this);
        Movement->SetAntiGravityMode(false);
    }
    // With the mode off and the planes gone, the prompt update computes state 0 and takes a shown
    // prompt off the HUD.
    EdgePlanes.clear();
    UpdateTransitionPrompt();
    BlendOutAntiGravVisuals();
    RemoveAntiGravEffects();
    if (UAbilitySystemComponent* Abilities = GetOwnerAbilities())
    {
        const FGameplayTagContainer Tags(TAG_Abilities_AntiGrav);
        Abilities->CancelAbilities(&Tags);
    }
}

// Has two jobs. While the mode runs, it moves the character onto the given surface, or ends the
// mode if that surface is walkable. Otherwise it enters the mode and, for a shadowstep or claw
// ride start, waits in the Transition status for the other power to finish.
void UQSCharacterAntiGravComponent::BeginSurfaceTransition(const FOstraGeomRecordView& Surface, const FVector& Normal,
                                                           EQuillstoneAntiGravStartTransitionType StartType)
{
    std::lock_guard Guard(Lock);
    UOstraCharacterMovement* Movement = GetOwnerMovement();
    const float WalkableFloorZ = Movement ? Movement->GetWalkableFloorZ() : 0.71f;
    const bool bWalkable = IsWalkableNormal(Normal);
    if (bAntiGravModeEnabled)
    {
        if (bWalkable)
        {
            StopAntiGravMode();
            return;
        }
        SurfaceHit = Surface;
        AntiGravNormal = Normal;
        Status = EQSAntiGravModeStatus::Ready;
        SurfaceType = ClassifySurface(Normal, WalkableFloorZ);
        return;
    }
    const UAbilitySystemComponent* Abilities = GetOwnerAbilities();
    // Walkable ground never starts the mode, and neither does an owner without an ability system
    // or with the blocking tag.
    if (!Abilities || Abilities->HasMatchingGameplayTag(TAG_Traversal_Blocked) || bWalkable)
    {
        return;
    }
    EnterAntiGravMode(Surface, Normal);
    // EnterAntiGravMode may have refused. With start type None there is no other power to wait
    // for, so the status stays Ready.
    if (!bAntiGravModeEnabled || StartType == EQuillstoneAntiGravStartTransitionType::None)
    {
        return;
    }
    const EQuillstoneAntiGravSurfaceType NewSurface = ClassifySurface(Normal, WalkableFloorZ);
    if (StartType == EQuillstoneAntiGravStartTransitionType::Shadowstep)
    {
        const UQSCharacterShadowstepComponent* Shadowstep = GetShadowstepComponent();
        // Waiting only makes sense while the shadowstep is really in its transition, as its end
        // event is what sets the status back to Ready.
        if (!Shadowstep || !Shadowstep->IsInPowerTransition())
        {
            return;
        }
        BindShadowstepEnd();
        // A shadowstep start is recorded as coming from the ground, a claw ride start as coming
        // from the kind of surface it ends on.
        Transition.FromSurface = EQuillstoneAntiGravSurfaceType::Ground;
    }
    else
    {
        BindClawRideEnd();
        Transition.FromSurface = NewSurface;
    }
    Transition.TargetHit = Surface;
    Transition.TargetNormal = Normal;
    Transition.ToSurface = NewSurface;
    Transition.Type = EQuillstoneAntiGravTransitionType::NoTransition;
    Transition.StartType = StartType;
    // While this status lasts, the tick launches no surface updates and the edge planes do not
    // block movement. The end handlers set it back.
    Status = EQSAntiGravModeStatus::Transition;
}

// --- hand-overs ---

void UQSCharacterAntiGravComponent::BindShadowstepEnd()
{
    UQSCharacterShadowstepComponent* Shadowstep = GetShadowstepComponent();
    // An existing binding to the same component is kept, so the end event does not call the
    // handler twice. For a different component the old binding is removed first.
    if (!Shadowstep || (BoundShadowstep.Get() == Shadowstep && ShadowstepEndHandle.IsValid()))
    {
        return;
    }
    UnbindShadowstepEnd();
    ShadowstepEndHandle = Shadowstep->GetEvents().OnShadowstepEnded.AddUObject(this, &UQSCharacterAntiGravComponent::OnTransitionFinished);
    BoundShadowstep = Shadowstep;
}

void UQSCharacterAntiGravComponent::UnbindShadowstepEnd()
{
    if (UQSCharacterShadowstepComponent* Shadowstep = BoundShadowstep.Get())
    {
        Shadowstep->GetEvents().OnShadowstepEnded.Remove(ShadowstepEndHandle);
    }
    ShadowstepEndHandle.Reset();
    BoundShadowstep.Reset();
}

void UQSCharacterAntiGravComponent::BindClawRideEnd()
{
    UQSCharacterClawRideComponent* Ride = GetClawRideComponent();
    // Works like the shadowstep binding: one binding at a time, tied to the component it was made
    // on.
    if (!Ride || (BoundClawRide.Get() == Ride && ClawRideEndHandle.IsValid()))
    {
        return;
    }
    UnbindClawRideEnd();
    ClawRideEndHandle = Ride->GetEvents().OnTransitionEnd.AddUObject(this, &UQSCharacterAntiGravComponent::OnClawRideTransitionEnd);
    BoundClawRide = Ride;
}

void UQSCharacterAntiGravComponent::UnbindClawRideEnd()
{
    if (UQSCharacterClawRideComponent* Ride = BoundClawRide.Get())
    {
        Ride->GetEvents().OnTransitionEnd.Remove(ClawRideEndHandle);
    }
    ClawRideEndHandle.Reset();
    BoundClawRide.Reset();
}

void UQSCharacterAntiGravComponent::OnTransitionFinished(bool bWasInterrupted)
{
    std::lock_guard Guard(Lock);
    // Corner steps and drops set the start type to None, so only a hand-over marked as Shadowstep
    // announces its end here.
    if (Transition.StartType == EQuillstoneAntiGravStartTransitionType::Shadowstep)
    {
        OnAntiGravTransitionEnded.Broadcast();
    }
    UnbindShadowstepEnd();
    // An interrupted step leaves the character on no known surface, so the mode ends instead of
    // resuming.
    if (bWasInterrupted)
    {
        StopAntiGravMode();
        return;
    }
    if (!bAntiGravModeEnabled)
    {
        // The transition stopped the mode at its start (onto ground): nothing to resume.
        return;
    }
    Status = EQSAntiGravModeStatus::Ready;
    // The next prediction smooths from the normal in use now, not from a target computed before
    // the step. The surface hit is likewise taken from the transition's target.
    TargetNormal = AntiGravNormal;
    SurfaceHit = Transition.TargetHit;
}

void UQSCharacterAntiGravComponent::OnClawRideTransitionEnd(bool bWasInterrupted, bool bIsClawRiding)
{
    std::lock_guard Guard(Lock);
    UnbindClawRideEnd();
    // When the claw ride has taken over, this mode must let go of movement and gravity. It resumes
    // only after an uninterrupted end without riding.
    if (bIsClawRiding)
    {
        StopAntiGravMode();
        return;
    }
    if (!bWasInterrupted && bAntiGravModeEnabled)
    {
        Status = EQSAntiGravModeStatus::Ready;
        TargetNormal = AntiGravNormal;
        SurfaceHit = Transition.TargetHit;
        OnAntiGravTransitionEnded.Broadcast();
    }
}

void UQSCharacterAntiGravComponent::RequestCancelAntiGrav()
{
    std::lock_guard Guard(Lock);
    // Settled means that no update is pending and no other power is moving the character.
    const bool bSettled = Status == EQSAntiGravModeStatus::Ready || Status == EQSAntiGravModeStatus::AntiGravableSurface;
    UQSCharacterShadowstepComponent* Shadowstep = GetShadowstepComponent();
    const AActor* Owner = GetOwner();
    // Only a ceiling is left this way; walls go through StartClawRide.
    if (!bAntiGravModeEnabled || !bSettled || SurfaceType != EQuillstoneAntiGravSurfaceType::Ceiling || !Shadowstep || !Owner)
    {
        return;
    }
    const auto* Capsule = Owner->FindComponentByClass<UCapsuleComponent>();
    const double HalfHeight = Capsule ? double(Capsule->GetScaledCapsuleHalfHeight()) : 0.0;
    // Hanging from a ceiling, the body extends downwards from the feet. The step goes down by the
    // full capsule height, 180 units for a half height of 90, and turns the character upright with
    // its forward direction kept as far as it is horizontal.
    const FVector Target = Owner->GetActorLocation() - Up * (2.0 * HalfHeight);
    BindShadowstepEnd();
    Shadowstep->StartPowerTransition(true, nullptr, Shadowstep->DefaultShadowstepMontage, Target, RotationFromZX(Up, Owner->GetActorForwardVector()),
                                     FOstraGeomRecordView(), Up, 0.35f, true, FGameplayTag());
    Transition.StartType = EQuillstoneAntiGravStartTransitionType::Shadowstep;
    Transition.Type = EQuillstoneAntiGravTransitionType::NoTransition;
    Status = EQSAntiGravModeStatus::Transition;
}

// Returns true when the wall was left by either a claw ride or a drop to the ground. On false
// nothing has started, and the tick then ends the mode itself when stamina has run out.
bool UQSCharacterAntiGravComponent::StartClawRide()
{
    std::lock_guard Guard(Lock);
    const bool bSettled = Status == EQSAntiGravModeStatus::Ready || Status == EQSAntiGravModeStatus::AntiGravableSurface;
    UQSCharacterClawRideComponent* Ride = GetClawRideComponent();
    UAbilitySystemComponent* Abilities = GetOwnerAbilities();
    // bFreeBelow and RawTargetNormal come from the surface update, so a pending first update also
    // blocks the ride.
    if (!bAntiGravModeEnabled || !bSettled || SurfaceType != EQuillstoneAntiGravSurfaceType::Wall || bFirstUpdatePending || !Ride || !Abilities)
    {
        return false;
    }
    bool bCanRide = false;
    for (const FGameplayAbilitySpec& Spec : Abilities->GetActivatableAbilities())
    {
        const UGameplayAbility* Ability = Spec.GetPrimaryInstance();
        // Asks the ability itself, so its own conditions also decide whether the ride is offered.
        // One usable spec is enough.
        if (Ability && Ability->AbilityTags.HasTag(TAG_Abilities_ClawRide) && Ability->CanActivateAbility(Spec.Handle, &Abilities->GetAbilityActorInfo()))
        {
            bCanRide = true;
            break;
        }
    }
    if (!bCanRide)
    {
        return false;
    }
    // Something blocks the way down the wall, so the character steps to the ground instead of
    // riding into it.
    if (!bFreeBelow)
    {
        DropToGround();
        return true;
    }
    BindClawRideEnd();
    // The raw normal is passed on because the smoothed one may still lag behind the real wall.
    Ride->StartFromAntiGrav(SurfaceHit.Location, RawTargetNormal);
    Transition.StartType = EQuillstoneAntiGravStartTransitionType::ClawRide;
    Transition.Type = EQuillstoneAntiGravTransitionType::NoTransition;
    Status = EQSAntiGravModeStatus::Transition;
    return true;
}

void UQSCharacterAntiGravComponent::DropToGround()
{
    std::lock_guard Guard(Lock);
    UQSCharacterShadowstepComponent* Shadowstep = GetShadowstepComponent();
    const AActor* Owner = GetOwner();
    if (!Shadowstep || !Owner)
    {
        return;
    }
    const auto* Capsule = Owner->FindComponentByClass<UCapsuleComponent>();
    // A record's location is the centre of the swept sphere, while the step needs the capsule's
    // centre. With half height 90 and radius 30 that lies 60 units higher.
    const double Lift = Capsule ? double(Capsule->GetScaledCapsuleHalfHeight() - Capsule->GetScaledCapsuleRadius()) : 0.0;
    // TestWallContact sets this index only when the way below is not free, which StartClawRide has
    // checked before it calls this method.
    const FHitResult& Ground = Geom.GetTraceRecord(GroundRecordIndex).Hit;
    // Without ground in reach, the end of the downward trace serves as the base.
    const FVector Base = Ground.bBlockingHit ? Ground.Location : Ground.TraceEnd;
    BindShadowstepEnd();
    // Using the wall normal as the forward direction makes the character land with its back to the
    // wall.
    Shadowstep->StartPowerTransition(true, nullptr, Shadowstep->DefaultShadowstepMontage, Base + Up * Lift,
                                     RotationFromZX(Up, TargetNormal), Geom.GetRecord(GroundRecordIndex), Up, 1.0f, true,
                                     TAG_Traversal_Shadowstep_GroundCorner);
    Transition.StartType = EQuillstoneAntiGravStartTransitionType::None;
    Status = EQSAntiGravModeStatus::Transition;
}

void UQSCharacterAntiGravComponent::StartCandidateTransition()
{
    UQSCharacterShadowstepComponent* Shadowstep = GetShadowstepComponent();
    const AActor* Owner = GetOwner();
    if (!Shadowstep || !Owner)
    {
        return;
    }
    // The request is used up as the step begins, so one request turns one corner.
    bTransitionRequested = false;
    // The start point, normal and facing are saved before the step changes them.
    Transition.StartPoint = Geom.GetRecord(0).Location;
    Transition.StartNormal = AntiGravNormal;
    Transition.StartActorForward = Owner->GetActorForwardVector();
    const auto* Capsule = Owner->FindComponentByClass<UCapsuleComponent>();
    const double Lift = Capsule ? double(Capsule->GetScaledCapsuleHalfHeight() - Capsule->GetScaledCapsuleRadius()) : 0.0;
    // The target is a sphere centre on the new surface. The lift along that surface's own normal
    // gives the capsule centre, so the same formula serves walls, ceilings and ground.
    const FVector Target = Transition.TargetPoint + Transition.TargetNormal * Lift;
    // These two kinds lead onto ground, and the flag is handed to the shadowstep along with the
    // target.
    const bool bStops = Transition.Type == EQuillstoneAntiGravTransitionType::OutsideRoof || Transition.Type == EQuillstoneAntiGravTransitionType::InsideGround;
    BindShadowstepEnd();
    // Running from here on: the shadowstep tags the step by the kind of the transition as it starts it. A
    // transition onto ground stops the mode in that start and leaves the status off.
    Status = EQSAntiGravModeStatus::Transition;
    Shadowstep->StartPowerTransition(true, nullptr, Shadowstep->DefaultShadowstepMontage, Target,
                                     RotationFromZX(Transition.TargetNormal, Transition.TargetFacing), Geom.GetRecord(Geom.Num() - 1),
                                     Transition.TargetNormal, TransitionPlayRate, bStops, FGameplayTag());
    Transition.StartType = EQuillstoneAntiGravStartTransitionType::None;
    // Has the surface examined again after the step, even if the character does not move by then.
    bUpdateRequested = true;
}

// --- the frame ---

void UQSCharacterAntiGravComponent::TickComponent(float InDeltaTime, ELevelTick TickType)
{
    UActorComponent::TickComponent(InDeltaTime, TickType);
    UOstraCharacterMovement* Movement = GetOwnerMovement();
    if (bAntiGravModeEnabled)
    {
        // If an update is already running, the tick waits here until it has finished, so the
        // results read below are complete.
        std::lock_guard Guard(Lock);
        UpdateTransitionPrompt();
        const UAbilitySystemComponent* Abilities = GetOwnerAbilities();
        // Without stamina a character on the ceiling simply falls. On other surfaces a claw ride
        // or a drop is tried first, and the mode only stops when neither is possible.
        if (Abilities && Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetStaminaAttribute()) <= 0.0f)
        {
            if (SurfaceType == EQuillstoneAntiGravSurfaceType::Ceiling)
            {
                StopAntiGravMode();
                if (Movement)
                {
                    Movement->SetMovementMode(EMovementMode::MOVE_Falling);
                }
            }
            else if (!StartClawRide())
            {
                StopAntiGravMode();
            }
            return;
        }
        switch (Status)
        {
        // The frame ends here while an update is still to run or another power moves the
        // character. Gravity keeps the direction it was last given.
        case EQSAntiGravModeStatus::Busy:
        case EQSAntiGravModeStatus::Transition: return;
        case EQSAntiGravModeStatus::NotAntiGravableSurface:
        case EQSAntiGravModeStatus::NoSurfaceHit: StopAntiGravMode(); return;
        case EQSAntiGravModeStatus::AntiGravableSurface:
        {
            // An ordinary corner is taken only on request, whereas an inside corner that meets the
            // ground is taken by itself.
            const bool bTake = (bTransitionRequested && IsCornerType(Transition.Type)) ||
                               (Transition.Type == EQuillstoneAntiGravTransitionType::InsideGround && Transition.bGroundCorner);
            if (bEnableTransitions && bTake)
            {
                StartCandidateTransition();
            }
            else
            {
                if (bEnableTransitions)
                {
                    // A request that found no corner is dropped here, so it cannot fire later at
                    // some other corner.
                    bTransitionRequested = false;
                }
                // Record 0 is the update's first trace, the one onto the current surface. This
                // call puts the smoothed normal into use and sets the status back to Ready, or
                // ends the mode if the surface has become walkable.
                BeginSurfaceTransition(Geom.GetRecord(0), TargetNormal, EQuillstoneAntiGravStartTransitionType::None);
            }
            break;
        }
        default: break;
        }
        if (!bAntiGravModeEnabled)
        {
            // The move onto the updated surface found walkable ground: the mode ended above.
        }
        else
        {
            // A request made since the last update needs a fresh search for corners before it can
            // be answered.
            if (bTransitionRequested)
            {
                bUpdateRequested = true;
            }
            const float InputYaw = Movement ? Movement->GetInputAngle() : 0.0f;
            const FVector GravityForward = FRotator(0, InputYaw, 0).RotateVector(FVector(1, 0, 0));
            // The movement brought the input into its gravity frame with the gravity-to-world rotation: the
            // inverse takes the direction back.
            InputDirection = Movement ? Movement->GetWorldToGravityTransform().RotateVector(GravityForward) : GravityForward;
            // Velocity and DeltaTime are copied into members because the update reads them later,
            // on another thread.
            Velocity = Movement ? Movement->Velocity : FVector();
            DeltaTime = InDeltaTime;
            const bool bMoving = Velocity.X != 0.0 || Velocity.Y != 0.0;
            const bool bInput = Movement && Movement->HasMovementInput();
            // A character at rest without input keeps its last result and costs no traces. A
            // status of Transition means that a corner step was started just above.
            if (Status != EQSAntiGravModeStatus::Transition && (bUpdateRequested || bMoving || bInput || bFirstUpdatePending))
            {
                LaunchSurfaceUpdate();
            }
        }
    }
    if (Movement)
    {
        // When the mode has ended, this puts gravity back to world down.
        Movement->SetGravityDirection(bAntiGravModeEnabled ? -AntiGravNormal : FVector(0, 0, -1));
    }
    UpdateAntiGravVisuals(InDeltaTime);
}

// Copies what the update needs from the owner, its capsule and its movement, so the task works on
// values from one moment. Without a capsule only the location and directions are refreshed.
void UQSCharacterAntiGravComponent::TakeCapture()
{
    const AActor* Owner = GetOwner();
    const auto* Capsule = Owner ? Owner->FindComponentByClass<UCapsuleComponent>() : nullptr;
    const UOstraCharacterMovement* Movement = GetOwnerMovement();
    Capture.World = GetWorld();
    Capture.WalkableFloorZ = Movement ? Movement->GetWalkableFloorZ() : 0.71f;
    if (Capsule)
    {
        Capture.Query = FOstraGeomQuerySetup::FromCapsule(Capsule);
        Capture.Capsule = FCollisionShape::MakeCapsule(Capsule->GetScaledCapsuleRadius(), Capsule->GetScaledCapsuleHalfHeight());
        Capture.CapsuleLocation = Capsule->GetComponentLocation();
        Capture.CapsuleUp = Capsule->GetUpVector();
    }
    else if (Owner)
    {
        Capture.CapsuleLocation = Owner->GetActorLocation();
    }
    Capture.OwnerForward = Owner ? Owner->GetActorForwardVector() : FVector(1, 0, 0);
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    Capture.OwnerFacing = Root ? Root->GetComponentQuat().RotateVector(FVector(1, 0, 0)) : FVector(1, 0, 0);
}

void UQSCharacterAntiGravComponent::LaunchSurfaceUpdate()
{
    // At most one update is in flight. The return comes before the flags are cleared, so a
    // requested update is not lost but tried again in a later tick.
    if (bStopLaunches || bTaskInFlight.load())
    {
        return;
    }
    bUpdateRequested = false;
    bFirstUpdatePending = false;
    // Set before the launch, because the update overwrites it with its result. The tick still
    // holds the lock, so the task cannot start its work before the capture is complete.
    Status = EQSAntiGravModeStatus::Busy;
    TakeCapture();
    bTaskInFlight = true;
    SurfaceTask = FTasks::Launch([this] {
        RunSurfaceUpdate();
        // Cleared after the update has released the lock. A tick that falls in between already
        // sees the results but launches nothing new yet.
        bTaskInFlight = false;
    });
}

// Runs on a task thread under the lock. It finds the surface under the feet, predicts the normal
// ahead, tests the way down the wall, looks for a transition and renews the edge planes. The steps
// share one growing list of trace records and refer to each other's traces by index, so their
// order matters.
void UQSCharacterAntiGravComponent::RunSurfaceUpdate()
{
    std::lock_guard Guard(Lock);
    const FCollisionShape& Shape = Capture.Capsule;
    const double R = Shape.Radius;
    const double L = double(Shape.HalfHeight) - R;
    // The normal from before the prediction is kept, because the old edge planes are pruned
    // against it further down.
    const FVector N0 = TargetNormal;
    Geom.Reset(Capture.World, Capture.WalkableFloorZ);
    Geom.Configure(Capture.Query);
    Geom.TraceChannel = ECollisionChannel(27);
    Transition.Type = EQuillstoneAntiGravTransitionType::NoTransition;
    Transition.bGroundCorner = false;

    const FVector Top = Capture.CapsuleLocation + Capture.CapsuleUp * L;
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Shape.Radius);
    // Sweeps from the capsule's upper sphere centre to the lower one and beyond it. With half
    // height 90, radius 30 and a floor distance of 20, that is 120 + 20 units. Starting at the top
    // still finds the surface when the feet are slightly inside it.
    Geom.Trace(Top, Top - AntiGravNormal * (2.0 * L + double(AntiGravMaxFloorDistance) + 0.0001), Sphere);
    const FHitResult Surface = Geom.GetTraceRecord(Geom.Num() - 1).Hit;
    FVector P;
    if (Surface.bBlockingHit && !Surface.bStartPenetrating)
    {
        P = Surface.Location;
    }
    else if (Surface.bStartPenetrating)
    {
        // A sweep that starts inside geometry has no usable location, so the last known surface
        // point is used.
        P = SurfaceHit.Location;
    }
    else
    {
        // No surface in reach: the next tick reads this status and stops the mode.
        Status = EQSAntiGravModeStatus::NoSurfaceHit;
        return;
    }
    Status = EQSAntiGravModeStatus::AntiGravableSurface;
    const FVector D = UnitOrZero(Velocity);
    // A character at rest is probed in the direction it faces.
    const FVector Ahead = AnyAbove(D, 0.0001) ? D : Capture.OwnerForward;
    PredictSurfaceNormal(P, Ahead);
    TestWallContact(P, TargetNormal);
    FindSurfaceTransition(P, TargetNormal);
    // Old planes are pruned before new ones are added, so a plane found in this update survives at
    // least until the next one.
    PruneEdgePlanes(P, N0, D, WallContactMaxDistance);
    // The planes are searched ahead of the character: 600 units per second, a step of 0.02 s and a
    // rate of 2 look 24 units ahead.
    UpdateEdgePlanes(P + Velocity * double(DeltaTime) * double(WallPredictionRate), TargetNormal, D);
}

void UQSCharacterAntiGravComponent::PredictSurfaceNormal(const FVector& P, const FVector& Direction)
{
    const FCollisionShape& Shape = Capture.Capsule;
    const FVector N = TargetNormal;
    const FVector Ahead = P + Direction * (double(AntiGravNormalPredictionDistance) + 1.0);
    // The sweep starts well above the surface and ends below it, so it meets rises as well as
    // dips. With no hit ahead the normal stays as it is.
    if (!Geom.Trace(Ahead + N * (2.0 * double(Half(Shape))), Ahead - N * double(AntiGravMaxSlopeHeight), FCollisionShape::MakeSphere(Shape.Radius)))
    {
        return;
    }
    FVector Location;
    FVector Snapped;
    FVector Raw;
    EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Wall;
    // A surface that bends too far from the current normal is ignored. At a limit of 0.71 that
    // means more than about 45 degrees, so a right-angled corner, with a dot product of 0, is left
    // to the corner tests.
    if (!GetSnappedSurfaceNormal(Geom, Shape, Geom.Num() - 1, Location, Snapped, Type, &Raw) || !(Snapped.Dot(N) > double(Geom.WalkableFloorZ)))
    {
        return;
    }
    // A blend of two unit vectors is shorter than 1: halfway between two that are 40 degrees apart
    // the length is about 0.94. It therefore has to be normalized again.
    TargetNormal = InterpolateTowardsSnappingClose(N, Snapped, DeltaTime, GravityDirectionInterpolator).GetSafeNormal();
    RawTargetNormal = Raw;
}

// Finds out whether the way down the wall is free. A first sweep looks at the wall further below,
// and a second follows the path the character would take down there. Only when that path is
// blocked is the ground searched as well.
void UQSCharacterAntiGravComponent::TestWallContact(const FVector& P, const FVector& N)
{
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capture.Capsule.Radius);
    bFreeBelow = true;
    const double T = 2.0 * double(Half(Capture.Capsule));
    // For a wall facing +X, with P at (30, 0, 500) and T 180, the sweep starts at (210, 0, 320)
    // and runs back towards the wall.
    const FVector Start = P + (N - Up) * T;
    Geom.Trace(Start, Start - N * (T + double(AntiGravMaxSlopeHeight)), Sphere);
    const FHitResult First = Geom.GetTraceRecord(Geom.Num() - 1).Hit;
    if (First.bStartPenetrating)
    {
        bFreeBelow = false;
    }
    else
    {
        // A hit no more than one unit behind the current contact counts as the wall going on, or
        // stepping out, below. The path then ends there, and otherwise it goes straight down.
        const bool bInFront = First.bBlockingHit && (First.Location - P).Dot(N) > -1.0;
        const FVector End = (bInFront ? First.Location : P - Up * T) + N * 12.0;
        // Both ends are moved 12 units off the wall, so the sweep does not catch on the wall it
        // runs along.
        Geom.Trace(P + N * 12.0, End, Sphere);
        const FHitResult& Second = Geom.GetTraceRecord(Geom.Num() - 1).Hit;
        if (Second.bBlockingHit || Second.bStartPenetrating)
        {
            bFreeBelow = false;
        }
    }
    if (bFreeBelow)
    {
        return;
    }
    const FVector From = P + N * (T / 2.0);
    Geom.Trace(From, From - Up * T, Sphere);
    // Kept for DropToGround, which reads this record after a blocked result.
    GroundRecordIndex = Geom.Num() - 1;
}

void UQSCharacterAntiGravComponent::FindSurfaceTransition(const FVector& P, const FVector& N)
{
    const FCollisionShape& Shape = Capture.Capsule;
    // Starts as a copy of the current candidate, so fields that no test writes keep their values.
    FAntiGravTransitionCandidate Found = Transition;
    EQuillstoneAntiGravTransitionType Type = EQuillstoneAntiGravTransitionType::Failure;
    if (bEnableCornerTransitionTest)
    {
        // The tests run in order of priority, and a later one runs only while the type is still
        // Failure: ground corner, corner towards the input, corner towards the facing, then ledge.
        if (TestGroundCorner(Geom, Shape, P, N, GroundCornerDistance, GroundTestFlags, Found))
        {
            Found.bGroundCorner = true;
            Type = EQuillstoneAntiGravTransitionType::InsideGround;
        }
        const FAntiGravCornerTestParams Corners{OutsideCornerDistance, InsideCornerDistance, CornerTestFlags};
        if (Type == EQuillstoneAntiGravTransitionType::Failure)
        {
            Type = TestCorner(Geom, Shape, P, N, InputDirection, Corners, Found);
        }
        if (Type == EQuillstoneAntiGravTransitionType::Failure)
        {
            Type = TestCorner(Geom, Shape, P, N, Capture.OwnerFacing, Corners, Found);
        }
    }
    if (Type == EQuillstoneAntiGravTransitionType::Failure && bEnableLedgeTransitionTest)
    {
        Type = TestLedgeTransition(Geom, Shape, P, N, 0, LedgeTransitionRange, LedgeTestFlags, InputDirection, Found);
    }
    if (Type == EQuillstoneAntiGravTransitionType::Failure)
    {
        Type = EQuillstoneAntiGravTransitionType::NoTransition;
    }
    Found.Type = Type;
    if (IsCornerType(Type))
    {
        const int32 Record = Found.TargetRecordIndex;
        const UPrimitiveComponent* Component = Geom.GetTraceRecord(Record).Hit.GetComponent();
        // A corner whose target has surface data is refused if the hit has no component or owner,
        // or if the surface is marked as forbidden. A target without surface data is accepted.
        if (Geom.GetSurfaceMetaData(Record) && (!Component || !Component->GetOwner() || Geom.IsForbiddenAntiGravSurface(Record)))
        {
            Found.Type = EQuillstoneAntiGravTransitionType::NoTransition;
        }
    }
    Transition = Found;
}

// --- edge planes ---

void UQSCharacterAntiGravComponent::UpdateEdgePlanes(const FVector& Q, const FVector& N, const FVector& D)
{
    const FCollisionShape& Shape = Capture.Capsule;
    const double L = double(Shape.HalfHeight) - double(Shape.Radius);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Shape.Radius);
    // At rest the predicted point equals the current one, so the update's first trace already
    // holds its floor. Only a moving character needs a trace of its own, and without floor there
    // it adds no planes.
    int32 Floor = 0;
    FVector F0 = Capture.OwnerForward;
    if (AnyAbove(D, 0.0001))
    {
        if (!Geom.Trace(Q + N * L, Q - N * double(AntiGravMaxSlopeHeight), Sphere))
        {
            return;
        }
        Floor = Geom.Num() - 1;
        F0 = D;
    }
    int32 RoofRecord = -1;
    FVector RoofNormal;
    // A roof edge already found as the transition is used again. Otherwise it is searched upwards,
    // unless the character is heading down; the inside distance of 0 limits that search to outside
    // corners.
    if (Transition.Type == EQuillstoneAntiGravTransitionType::OutsideRoof)
    {
        RoofRecord = Transition.TargetRecordIndex;
        RoofNormal = Transition.TargetRawNormal;
    }
    else if (F0.Z > -0.0001)
    {
        FAntiGravTransitionCandidate Roof;
        if (TestCorner(Geom, Shape, Q, N, Up, {OutsideCornerDistance, 0.0f, CornerTestFlags}, Roof) == EQuillstoneAntiGravTransitionType::OutsideRoof)
        {
            RoofRecord = Roof.TargetRecordIndex;
            RoofNormal = Roof.TargetRawNormal;
        }
    }
    if (RoofRecord >= 0 && Geom.Trace(Q + N * L, Geom.GetRecord(RoofRecord).ImpactPoint, Sphere))
    {
        const FOstraGeomRecordView Hit = Geom.GetRecord(Geom.Num() - 1);
        AddEdgePlane({Hit.ImpactPoint, Hit.Normal, AcrossPlane(RoofNormal, N)}, N, WallContactMinStride);
    }
    const FVector F = AcrossPlane(F0, N);
    const FVector S = N.Cross(F);
    const FOstraGeomFloorTestParams Params{FloorRadius, LedgeProbeRadius, WallMinStepDownHeight, {true, false}};
    // Probes ahead, along both diagonals and to both sides. Nothing is probed behind, where planes
    // from earlier updates may still stand.
    for (const FVector& Direction : {F, (F + S) * Diagonal, (F - S) * Diagonal, S, -S})
    {
        int32 Probe = -1;
        if (!Geom.ProbeFloorEdge(Shape, Q, N, Floor, Params, Direction, Probe))
        {
            continue;
        }
        const FOstraGeomTraceRecord& Record = Geom.GetTraceRecord(Probe);
        // A probe may have taken its normal from another record, and the plane then uses the
        // normal of that source.
        const int32 Holder = Record.Flags.Has(EOstraGeomRecordFlag::OwnSurfaceNormal) || Record.NormalSourceIndex == -1 ? Probe : Record.NormalSourceIndex;
        // Puts the plane's point FloorRadius away from Q, in the direction in which the probe went
        // out.
        const FVector Point = Q + AcrossPlane(Record.Hit.TraceStart - Q, N) * double(FloorRadius);
        AddEdgePlane({Point, Geom.GetRecord(Holder).Normal, Geom.GetEdgeNormal(Probe)}, N, WallContactMinStride);
    }
}

// Keeps the list small by skipping a plane when the stored ones already offer both a point within
// MinStride and nearly the same edge direction.
void UQSCharacterAntiGravComponent::AddEdgePlane(const FAntiGravEdgePlane& Plane, const FVector& N, float MinStride)
{
    bool bNear = false;
    bool bAlike = false;
    for (const FAntiGravEdgePlane& Existing : EdgePlanes)
    {
        const FVector Apart = Existing.Point - Plane.Point;
        // The part along the surface normal is taken out, so only the distance within the surface
        // counts.
        bNear = bNear || (Apart - N * Apart.Dot(N)).Size() < double(MinStride);
        // A dot product this high means that the edge directions differ by less than about one
        // degree.
        bAlike = bAlike || Existing.EdgeDirection.Dot(Plane.EdgeDirection) > 0.9998470;
    }
    if (bNear && bAlike)
    {
        return;
    }
    EdgePlanes.push_back(Plane);
}

void UQSCharacterAntiGravComponent::PruneEdgePlanes(const FVector& P, const FVector& N, const FVector& D, float MaxDistance)
{
    std::erase_if(EdgePlanes, [&](const FAntiGravEdgePlane& Plane) {
        const FVector Offset = P - Plane.Point;
        const FVector V = Offset - N * Offset.Dot(N);
        const double Side = -Plane.Normal.Dot(V);
        const double Moving = -Plane.Normal.Dot(D);
        // Equal signs mean that the character is moving away from the plane, on whichever side it
        // is. With plane normal +X, the character 50 units out on +X and moving along +X, both
        // values are negative. At rest Moving is 0 and no plane is removed.
        const bool bAway = (Side > 0.0 && Moving > 0.0) || (Side < 0.0 && Moving < 0.0);
        return bAway && V.Size() > double(MaxDistance);
    });
}

bool UQSCharacterAntiGravComponent::TestMove(const FVector& Start, const FVector& End, const FQuat& Rotation, const FVector& Delta,
                                             UOstraCharacterMovement* Movement, FHitResult& OutHit)
{
    (void)End;
    (void)Rotation;
    const UPrimitiveComponent* Moved = Movement ? Movement->UpdatedPrimitive : nullptr;
    // Without a moved primitive the sweep is done for a single point.
    const FCollisionShape Shape = Moved ? Moved->GetCollisionShape() : FCollisionShape::MakeSphere(0.0f);
    return SweepEdgePlanes(Shape, Start, Delta, OutHit);
}

bool UQSCharacterAntiGravComponent::SweepEdgePlanes(const FCollisionShape& Shape, const FVector& Start, const FVector& Delta, FHitResult& OutHit) const
{
    // The surface update changes this list on another thread. The lock also keeps the pointer to
    // the best plane valid until the hit is filled in.
    std::lock_guard Guard(Lock);
    // Corner steps and hand-overs cross these edges on purpose, so the planes do not block during
    // them.
    if (Status == EQSAntiGravModeStatus::Transition)
    {
        return false;
    }
    const double R = Shape.Radius;
    double Best = 1.0;
    const FAntiGravEdgePlane* Hit = nullptr;
    for (const FAntiGravEdgePlane& Plane : EdgePlanes)
    {
        const double Across = (Start - Plane.Point).Dot(Plane.Normal);
        // For a radius of 30, planes more than 31 units in front of the character's back side are
        // skipped; closer ones are still tested from behind.
        if (Across < 0.0 && Across < -(R + 1.0))
        {
            // Well behind the plane: it does not hold the character back there.
            continue;
        }
        const double Time = SweepSphereAgainstPlane(Start, Delta, R, Plane.Point, Plane.Normal);
        // The earliest contact wins. As Best starts at 1, a contact exactly at the end of the move
        // does not count.
        if (Time >= 0.0 && Time < Best)
        {
            Best = Time;
            Hit = &Plane;
        }
    }
    if (!Hit)
    {
        return false;
    }
    // The reported normal points to the side the move came from, so the movement is pushed back
    // that way.
    const FVector Facing = (Start - Hit->Point).Dot(Hit->Normal) >= 0.0 ? Hit->Normal : -Hit->Normal;
    OutHit = FHitResult();
    OutHit.bBlockingHit = true;
    OutHit.Time = float(Best);
    OutHit.TraceStart = Start;
    OutHit.TraceEnd = Start + Delta;
    // The hit describes where the sphere's centre stops: with a move of 40 units and a time of 0.5
    // it has gone 20. The impact point lies one radius further, on the plane.
    OutHit.Location = Start + Delta * Best;
    OutHit.ImpactPoint = OutHit.Location - Facing * R;
    OutHit.Normal = Facing;
    OutHit.ImpactNormal = Facing;
    OutHit.Distance = float(Delta.Size() * Best);
    return true;
}

FVector UQSCharacterAntiGravComponent::GetAnchorLocation() const
{
    std::lock_guard Guard(Lock);
    const AActor* Owner = GetOwner();
    const auto* Capsule = Owner ? Owner->FindComponentByClass<UCapsuleComponent>() : nullptr;
    // Goes from the sphere centre in SurfaceHit to the capsule centre along the surface normal:
    // half height 90 and radius 30 give 60 + 2.15.
    const double Lift = Capsule ? double(Capsule->GetScaledCapsuleHalfHeight() - Capsule->GetScaledCapsuleRadius()) + 2.15 : 2.15;
    return SurfaceHit.Location + AntiGravNormal * Lift;
}

// --- prompts ---

void UQSCharacterAntiGravComponent::UpdateTransitionPrompt()
{
    const UAbilitySystemComponent* Abilities = GetOwnerAbilities();
    bool bShadowstepFree = true;
    if (Abilities)
    {
        for (const FGameplayAbilitySpec& Spec : Abilities->GetActivatableAbilities())
        {
            const UGameplayAbility* Ability = Spec.GetPrimaryInstance();
            // A running shadowstep hides the prompts, since the offered actions would need it or
            // collide with it.
            if (Spec.IsActive() && Ability && Ability->AbilityTags.HasTag(TAG_Abilities_Shadowstep))
            {
                bShadowstepFree = false;
                break;
            }
        }
    }
    // States 1 and 2 offer the claw ride, 3 and 4 the way down from a ceiling, and 5 only the
    // corner; 2 and 4 add the corner as a second prompt. State 0 shows nothing and stays in place
    // unless the mode is on and settled.
    uint8 NewState = 0;
    const bool bSettled = Status == EQSAntiGravModeStatus::Ready || Status == EQSAntiGravModeStatus::AntiGravableSurface;
    if (bAntiGravModeEnabled && bSettled && bShadowstepFree)
    {
        const bool bRideAllowed =
            !(Abilities && (Abilities->HasMatchingGameplayTag(TAG_Traversal_ClawRide_ForceEnd) || Abilities->HasMatchingGameplayTag(TAG_CharDev_ClawRideDisabled)));
        const bool bCorner = IsCornerType(Transition.Type);
        if (SurfaceType == EQuillstoneAntiGravSurfaceType::Ceiling)
        {
            NewState = bCorner ? 4 : 3;
        }
        else if (bRideAllowed)
        {
            NewState = bCorner ? 2 : 1;
        }
        else
        {
            NewState = bCorner ? 5 : 0;
        }
    }
    // The tick calls this again and again, so the HUD is only touched when the state changes.
    if (NewState == PromptState)
    {
        return;
    }
    PromptState = NewState;
    const auto* Pawn = Cast<APawn>(GetOwner());
    // Prompts belong to the player at this machine; pawns controlled elsewhere have no HUD to
    // write to.
    auto* Controller = Pawn && Pawn->IsLocallyControlled() ? Cast<AQuillstonePlayerControllerBase>(Pawn->GetController()) : nullptr;
    auto* HUD = Controller ? Cast<AQuillstoneHUDBase>(Controller->GetHUD()) : nullptr;
    if (!HUD)
    {
        return;
    }
    const UPlayerInputConfig* Input = Controller->PlayerInputConfig;
    const UInputAction* Crouch = Input ? Input->CrouchInputAction : nullptr;
    const UInputAction* Jump = Input ? Input->JumpInputAction : nullptr;
    auto Text = [this](const char* Key) { return FText::FromStringTable(StringTableId, Key); };
    const FActionPrompt None;
    switch (NewState)
    {
    case 1: HUD->SetInputPromptEnabled(true, {Crouch, 0}, Text("ClawRideStartFromLLD"), None, FText()); break;
    case 2: HUD->SetInputPromptEnabled(true, {Crouch, 0}, Text("ClawRideStartFromLLD"), {Jump, 0}, Text("AntiGravTurnCorner")); break;
    case 3: HUD->SetInputPromptEnabled(true, {Crouch, 0}, Text("ClawRideStartFromLLD_Human"), None, FText()); break;
    case 4: HUD->SetInputPromptEnabled(true, {Crouch, 0}, Text("ClawRideStartFromLLD_Human"), {Jump, 0}, Text("AntiGravTurnCorner")); break;
    case 5: HUD->SetInputPromptEnabled(true, {Jump, 0}, Text("AntiGravTurnCorner"), None, FText()); break;
    default: HUD->SetInputPromptEnabled(false, None, FText(), None, FText()); break;
    }
}

// --- effects, visuals and the stored state ---

void UQSCharacterAntiGravComponent::SetMaterialParameter(FName Name, float Value) const
{
    // An unset parameter name switches off this part of the visuals.
    if (Name.IsNone())
    {
        return;
    }
    const auto* Receiver = Cast<IAppearanceReceiver>(GetOwner());
    USkeletalMeshComponent* Mesh = Receiver ? Receiver->GetMeshComponentByBodyMeshType(AntiGravFXTargetMeshType) : nullptr;
    if (UMaterialInstanceDynamic* Material = Mesh ? Mesh->CreateDynamicMaterialInstance(AntiGravMaterialIndex) : nullptr)
    {
        Material->SetScalarParameterValue(Name, Value);
    }
}

void UQSCharacterAntiGravComponent::DestroyEffectComponent()
{
    if (AntiGravFXComponent)
    {
        AntiGravFXComponent->Deactivate();
        AntiGravFXComponent->DestroyComponent();
    }
    AntiGravFXComponent = nullptr;
}

void UQSCharacterAntiGravComponent::BlendOutAntiGravVisuals()
{
    // Starting from the current weight avoids a jump: stopped at 0.4 during the blend-in, the
    // weight runs from 0.4 down to 0.
    const float Current = VisualBlend.GetBlendedValue();
    VisualBlend = FAlphaBlend(AntiGravBlendOut.BlendTime);
    VisualBlend.SetBlendOption(AntiGravBlendOut.BlendOption);
    VisualBlend.SetValueRange(Current, 0.0f);
    VisualBlend.Reset();
    // With nothing to blend, the clean-up happens here. UpdateAntiGravVisuals returns early at
    // weight 0 without an effect component and would not switch the material off.
    if (Current == 0.0f)
    {
        SetMaterialParameter(MaterialParam_AntiGravOn, 0.0f);
        DestroyEffectComponent();
    }
}

void UQSCharacterAntiGravComponent::UpdateAntiGravVisuals(float InDeltaTime)
{
    // Idle only when the mode is off, the weight is down to 0 and no effect component is left to
    // destroy.
    if (!bAntiGravModeEnabled && VisualBlend.GetBlendedValue() <= 0.0f && !AntiGravFXComponent)
    {
        return;
    }
    VisualBlend.Update(InDeltaTime);
    if (NoiseRenderTarget && NoiseMaterial)
    {
        UKismetRenderingLibrary::DrawMaterialToRenderTarget(this, NoiseRenderTarget, NoiseMaterial);
    }
    SetMaterialParameter(MaterialParam_AntiGravWeight, VisualBlend.GetBlendedValue());
    // The material switch and the effect stay on until the blend has ended, so they do not vanish
    // while still visible.
    if (!bAntiGravModeEnabled && VisualBlend.IsComplete())
    {
        SetMaterialParameter(MaterialParam_AntiGravOn, 0.0f);
        DestroyEffectComponent();
    }
}

void UQSCharacterAntiGravComponent::StoreCurrentState()
{
    // Starts from an empty state, so nothing from an earlier store remains if the owner has no
    // such component.
    State = FAntiGravState();
    State.Store(GetOwner());
}

void UQSCharacterAntiGravComponent::RestoreLastStoredState() { State.Restore(GetOwner()); }

void UQSCharacterAntiGravComponent::RemoveAntiGravEffects()
{
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner(), true);
    if (!Abilities)
    {
        return;
    }
    FGameplayEffectQuery Query;
    // The effects are found by their source object, which ApplyAntiGravEffects sets to this
    // component. Effects from other sources stay, and -1 removes full stacks.
    Query.EffectSource = this;
    Abilities->RemoveActiveEffects(Query, -1);
}

void UQSCharacterAntiGravComponent::ApplyAntiGravEffects(const std::vector<TSubclassOf<UGameplayEffect>>& Effects)
{
    // The previous set goes first, so applying twice does not stack the effects.
    RemoveAntiGravEffects();
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner(), true);
    if (!Abilities)
    {
        return;
    }
    FGameplayEffectContextHandle Context = Abilities->MakeEffectContext();
    // Without this source object RemoveAntiGravEffects would not find the effects again.
    Context.AddSourceObject(this);
    for (const TSubclassOf<UGameplayEffect>& EffectClass : Effects)
    {
        const FGameplayEffectSpecHandle Spec = Abilities->MakeOutgoingSpec(EffectClass, 1.0f, Context);
        if (Spec.IsValid())
        {
            Abilities->ApplyGameplayEffectSpecToSelf(*Spec.Data);
        }
    }
}

void UQSCharacterAntiGravComponent::BlendInAntiGravVisuals()
{
    const float Current = VisualBlend.GetBlendedValue();
    VisualBlend = FAlphaBlend(AntiGravBlendIn.BlendTime);
    VisualBlend.SetBlendOption(AntiGravBlendIn.BlendOption);
    VisualBlend.SetValueRange(Current, 1.0f);
    VisualBlend.Reset();

    const auto* Receiver = Cast<IAppearanceReceiver>(GetOwner());
    USkeletalMeshComponent* Mesh = Receiver ? Receiver->GetMeshComponentByBodyMeshType(AntiGravFXTargetMeshType) : nullptr;
    // A weight above 0 means that a blend-out was still running, and the switch is then still on.
    if (Current == 0.0f && Mesh)
    {
        if (UMaterialInstanceDynamic* Material = Mesh->CreateDynamicMaterialInstance(AntiGravMaterialIndex))
        {
            Material->SetScalarParameterValue(MaterialParam_AntiGravOn, 1.0f);
        }
    }
    // When the mode is entered again during the blend-out, the effect that is still playing is
    // kept instead of starting a second one.
    const bool bEffectLive = AntiGravFXComponent && !AntiGravFXComponent->IsBeingDestroyed() && !AntiGravFXComponent->IsInPool() && AntiGravFXComponent->IsActive();
    if (AntiGravFX && !bEffectLive)
    {
        // The effect neither destroys itself nor returns to the pool by itself;
        // DestroyEffectComponent has to end it.
        AntiGravFXComponent = UNiagaraFunctionLibrary::SpawnSystemAttached(AntiGravFX, Mesh, NAME_None, FVector::ZeroVector(), FRotator::ZeroRotator(),
                                                                          EAttachLocation::KeepRelativeOffset, false, true,
                                                                          ENCPoolMethod::ManualRelease, true);
    }
}

void FAntiGravState::Store(AActor* Character)
{
    const UQSCharacterAntiGravComponent* Component = FindAntiGravComponent(Character);
    if (!Component)
    {
        return;
    }
    bWasEnabled = Component->GetAntiGravModeEnabled();
    AntiGravSurfaceHit = ToHitResult(Component->SurfaceHit);
    // Stores the gravity from before the mode was entered, not the one that points into the
    // surface.
    GravityDirection = -Component->PreviousUpDirection;
    Normal = Component->AntiGravNormal;
}

void FAntiGravState::Restore(AActor* Character)
{
    UQSCharacterAntiGravComponent* Component = FindAntiGravComponent(Character);
    if (!Component)
    {
        return;
    }
    if (!bWasEnabled)
    {
        Component->StopAntiGravMode();
        return;
    }
    UOstraCharacterMovement* Movement = Character->FindComponentByClass<UOstraCharacterMovement>();
    const FOstraGeomRecordView Surface = ToRecordView(AntiGravSurfaceHit);
    if (Component->GetAntiGravModeEnabled())
    {
        // EnterAntiGravMode does nothing while the mode is on, so it is stopped first to take the
        // stored surface.
        Component->StopAntiGravMode();
        if (Movement)
        {
            // Gravity has to be set before the entry, which reads it to remember the up direction
            // from before the mode.
            Movement->SetGravityDirection(GravityDirection);
        }
        Component->EnterAntiGravMode(Surface, Normal);
        return;
    }
    if (Movement)
    {
        Movement->SetGravityDirection(GravityDirection);
    }
    // With the mode off, the entry goes through the checks for the blocking tag and for walkable
    // ground, so the restore may leave it off.
    Component->BeginSurfaceTransition(Surface, Normal, EQuillstoneAntiGravStartTransitionType::None);
}

UQSCharacterAntiGravComponent* FindAntiGravComponent(const AActor* Actor)
{
    return Actor ? Actor->FindComponentByClass<UQSCharacterAntiGravComponent>() : nullptr;
}
