/*
 * Runs a weapon actor from its owner's combat state and turns blade motion into hit events. The
 * combat component announces state changes, which place the hit collider and switch the block
 * detector. Every tick SweepSwing records the blade pose, asks PlanSwingSweeps to cut the turn
 * since the last pose into capsule sweeps, and raises what they meet as begin-overlap events on
 * the hit collider. The block detector is the reference for the blade's pose, and BeginPlay must
 * have measured its half height before any sweep is meaningful.
 */
#include "Weapons/WeaponBase.h"
#include "Components/PlayerCombatComponent.h"
#include "Framework/DebugDraw.h"
#include "Framework/StaticMesh.h"
#include "Items/ItemWeaponDataAsset.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Pawn.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAITags.h"
#include "Framework/CollisionQueries.h"
#include "Framework/World.h"
#include "VantrelCombatConsoleVariables.h"

#include <cmath>

QS_IMPLEMENT_CLASS(AWeaponBase, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, BaseMesh);
    QS_PROPERTY(C, HitCollider);
    QS_PROPERTY(C, BlockDetectionCollider);
    QS_PROPERTY(C, OwningCombatComponent);
    QS_PROPERTY(C, OffenseType);
    QS_PROPERTY(C, WeaponType);
    QS_PROPERTY(C, SheathedWeaponTypeScales);
    QS_PROPERTY(C, GuardStrength);
    QS_PROPERTY(C, bDifficultToParry);
    QS_PROPERTY(C, bCanKnockDown);
    QS_PROPERTY(C, EnemyDefensePenalty);
    QS_PROPERTY(C, bTestIgnoreParryVsUnarmed);
    QS_PROPERTY(C, WeaponSoundSlot);
    QS_PROPERTY(C, WeaponDataAsset);
    QS_PROPERTY(C, HitColliderCapsule);
    QS_PROPERTY(C, WeaponSoundTag);
    QS_PROPERTY(C, CapsuleOffset);
    QS_PROPERTY(C, bIsOwnerDuringAttack);
})

AWeaponBase::AWeaponBase()
{
    // Each frame's tick sweeps the swing since the last one: without it an attack meets nothing it did not start in.
    PrimaryActorTick.bCanEverTick = true;
    // The mesh is the root and the colliders hang from it, so they follow the weapon wherever it
    // is attached.
    BaseMesh = CreateDefaultSubobject<UStaticMeshComponent>("WeaponMesh");
    SetRootComponent(BaseMesh);
    HitCollider = CreateDefaultSubobject<UCapsuleComponent>("HitCollider");
    HitCollider->SetupAttachment(BaseMesh);
    BlockDetectionCollider = CreateDefaultSubobject<UCapsuleComponent>("BlockDetector");
    BlockDetectionCollider->SetupAttachment(BaseMesh);
    // The weapon rides on its owner: its colliders find what they touch and never push a character aside (the
    // swing sweeps still stop at a raised guard).
    HitCollider->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Overlap);
    BlockDetectionCollider->SetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Ignore);
    // Channel 18: the player's capsule is of that object type, not a pawn.
    BlockDetectionCollider->SetCollisionResponseToChannel(ECollisionChannel::ECC_GameTraceChannel5, ECollisionResponse::ECR_Ignore);
    WeaponSoundSlot = CreateDefaultSubobject<USceneComponent>("WeaponSoundSlot");
    WeaponSoundSlot->SetupAttachment(BaseMesh);
}

FVector AWeaponBase::GetSheathedWeaponScale(EItemWeaponSubtype Subtype) const
{
    // A subtype without an entry keeps its normal size, as the fallback scale is 1 on each axis.
    const auto Found = SheathedWeaponTypeScales.find(Subtype);
    return Found != SheathedWeaponTypeScales.end() ? Found->second : FVector(1.0, 1.0, 1.0);
}

FGameplayTag AWeaponBase::GetWeaponKindTag() const
{
    // Any type other than Fist or Claw is tagged as a sword.
    switch (WeaponType)
    {
    case EWeaponType::Fist: return TAG_OstraAI_Weapon_Fists;
    case EWeaponType::Claw: return TAG_OstraAI_Weapon_Claws;
    default: return TAG_OstraAI_Weapon_Sword;
    }
}

FVector AWeaponBase::GetHitDirectionForVFX() const
{
    const USceneComponent* Root = GetRootComponent();
    return Root ? Root->GetForwardVector() : FVector::ForwardVector();
}

// The state flag alone is not enough: a hidden mesh or a hit collider with collision off also
// means no attack.
bool AWeaponBase::GetIsWeaponDuringAttack() const
{
    return bIsOwnerDuringAttack && BaseMesh && BaseMesh->IsVisible() && HitCollider &&
           HitCollider->GetCollisionEnabled() != ECollisionEnabled::NoCollision;
}

void AWeaponBase::SetOwningPawn(APawn* InOwningPawn)
{
    if (OwningPawn.Get() != InOwningPawn)
    {
        OwningPawn = InOwningPawn;
    }
}

bool AWeaponBase::IsStubAINpc(const UCombatComponentBase* Component) const
{
    // A player component is never counted as a stub, even if it reports stub AI.
    return Component && Component->UsesStubAI() && !Cast<UPlayerCombatComponent>(Component);
}

// Moves the state subscription to a new owner. Null, a stub AI component and the present owner are
// ignored, so passing null does not detach the weapon.
void AWeaponBase::SetOwningCombatComponent(UCombatComponentBase* Component)
{
    if (!Component || IsStubAINpc(Component) || Component == OwningCombatComponent)
    {
        return;
    }
    // BoundComponent records where the handle was really registered. OwningCombatComponent is also
    // an exposed property and may be set without a binding, so it cannot serve for the removal.
    if (UCombatComponentBase* Previous = BoundComponent.Get())
    {
        Previous->Events.OnCombatStateChangedNative.Remove(StateChangedHandle);
    }
    OwningCombatComponent = Component;
    BoundComponent = Component;
    // Weakly bound: the binding ends with either side.
    StateChangedHandle = Component->Events.OnCombatStateChangedNative.AddUObject(this, &AWeaponBase::OnOwnerStateChanged);
}

void AWeaponBase::EndPlay(EEndPlayReason Reason)
{
    if (UCombatComponentBase* Bound = BoundComponent.Get())
    {
        Bound->Events.OnCombatStateChangedNative.Remove(StateChangedHandle);
    }
    BoundComponent.Reset();
    Super::EndPlay(Reason);
}

void AWeaponBase::BeginPlay()
{
    Super::BeginPlay();
    // Both colliders start switched off, so a weapon neither hits nor blocks before its owner's
    // state calls for it.
    HitCollider->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    BlockDetectionCollider->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    if (const auto* Detector = Cast<UCapsuleComponent>(BlockDetectionCollider))
    {
        // The resting half height comes from the block detector, with scale included, and is the
        // base for CapsuleOffset and for the swing sweeps.
        BaseHalfHeight = Detector->GetScaledCapsuleHalfHeight();
    }
    HitColliderCapsule = Cast<UCapsuleComponent>(HitCollider);
    if (OwningCombatComponent && !IsStubAINpc(OwningCombatComponent))
    {
        // The event tells only of later changes, so the state the owner is already in is applied
        // by hand.
        OnOwnerStateChanged(OwningCombatComponent->CurrentState);
    }
}

// Gives the pose the hit collider should take: the block detector's, shifted along its up axis by
// CapsuleOffset, with the hit collider's own scale kept.
FTransform AWeaponBase::GetBladePlacement() const
{
    FTransform Placement = BlockDetectionCollider->GetComponentTransform();
    Placement.Translation = Placement.Translation + BlockDetectionCollider->GetUpVector() * double(CapsuleOffset);
    Placement.Scale3D = HitCollider->GetComponentScale();
    return Placement;
}

void AWeaponBase::OnOwnerStateChanged(ECombatState NewState)
{
    // Entering Active snaps the hit collider to the blade and sets the flag but leaves its
    // collision setting as it is. Any other state switches that collision off.
    if (NewState == ECombatState::Active)
    {
        const FTransform Placement = GetBladePlacement();
        HitCollider->SetWorldLocationAndRotation(Placement.Translation, Placement.Rotation.Rotator());
        bIsOwnerDuringAttack = true;
    }
    else
    {
        HitCollider->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        bIsOwnerDuringAttack = false;
    }
    // The detector can be touched only while the owner is Blocking; every other state, Active
    // included, turns it off.
    BlockDetectionCollider->SetCollisionEnabled(NewState == ECombatState::Blocking ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
}

void AWeaponBase::ResetHitColliderHalfHeight()
{
    // The offset has to go together with the height, or the next placement would still shift the
    // collider.
    CapsuleOffset = 0.0f;
    if (HitColliderCapsule)
    {
        HitColliderCapsule->SetCapsuleHalfHeight(BaseHalfHeight);
        HitColliderCapsule->UpdateOverlaps();
    }
    HitCollider->SetWorldLocationAndRotation(BlockDetectionCollider->GetComponentLocation(), BlockDetectionCollider->GetComponentRotation());
}

void AWeaponBase::SetNewHitColliderHalfHeight(float NewHalfHeight)
{
    // Growing the capsule and shifting its centre by the same amount lengthens the blade at the
    // tip alone. At unit scale, a base of 50 and a new value of 80 give an offset of 30: the lower
    // end stays at 30 - 80 = -50 and the upper one moves from 50 to 110. The shift takes effect
    // when GetBladePlacement is next used.
    CapsuleOffset = NewHalfHeight - BaseHalfHeight;
    if (HitColliderCapsule)
    {
        HitColliderCapsule->SetCapsuleHalfHeight(NewHalfHeight);
        HitColliderCapsule->UpdateOverlaps();
    }
}

void AWeaponBase::ResetSwingHistory()
{
    PreviousBladeBase = CurrentBladeBase;
    PreviousBladeDirection = CurrentBladeDirection;
    // Zero means no side chosen yet, so the next wide swing is free to pick one.
    WideSwingSign = 0.0f;
}

void AWeaponBase::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (OwningPawn.IsValid())
    {
        SweepSwing();
    }
    // Drawn after the sweep, so the capsule shown is at this frame's final place.
    if (HitColliderCapsule && HitCollider->GetCollisionEnabled() != ECollisionEnabled::NoCollision && CVarDebugHitboxes.GetValueOnGameThread())
    {
        DrawDebugCapsule(GetWorld(), HitColliderCapsule->GetComponentLocation(), HitColliderCapsule->GetScaledCapsuleHalfHeight(),
                         HitColliderCapsule->GetScaledCapsuleRadius(), HitColliderCapsule->GetComponentQuat(), FColor{255, 0, 0, 255});
    }
}

bool AWeaponBase::GetOwnerEnhancedAttackValue(float& OutValue) const
{
    // The output is cleared first, so a false return for other weapon types or a missing owner
    // leaves 0 and not an old value.
    OutValue = 0.0f;
    if ((WeaponType != EWeaponType::Sword && WeaponType != EWeaponType::Claw) || !OwningCombatComponent)
    {
        return false;
    }
    return OwningCombatComponent->IsEnhancedAttackVisualizationEnabled(OutValue);
}

void AWeaponBase::SetWeaponAppearance(const UItemWeaponDataAsset* Item)
{
    // A null item, or one whose mesh is not a static mesh, clears the component's mesh, and the
    // material loop then does not run.
    UStaticMesh* Mesh = Item ? Cast<UStaticMesh>(Item->GetWeaponMesh().Get()) : nullptr;
    BaseMesh->SetStaticMesh(Mesh);
    // Materials another item's look left on the component go; each slot is drawn with the new mesh's own.
    BaseMesh->EmptyOverrideMaterials();
    for (int32 Slot = 0; Mesh && Slot < int32(Mesh->GetStaticMaterials().size()); ++Slot)
    {
        BaseMesh->SetMaterial(Slot, Mesh->GetMaterial(Slot));
    }
    const std::optional<FWeaponAppearance> Appearance = Item ? Item->GetAppearanceData() : std::nullopt;
    // Without a valid override the present sound tag stays, including one set by an earlier item.
    if (Appearance && Appearance->SoundOverride.IsValid())
    {
        WeaponSoundTag = Appearance->SoundOverride;
    }
}

namespace
{
// Degrees between two unit vectors; unlike CombatCameraMath::AngleBetween it does not normalise them first.
double AngleBetweenUnitVectors(const FVector& A, const FVector& B)
{
    // Rounding can push the dot product of unit vectors slightly past 1, where acos gives NaN; the
    // clamp prevents that. A zero vector has dot product 0 and so counts as 90 degrees from
    // everything.
    return FMath::RadiansToDegrees(std::acos(std::clamp(A.Dot(B), -1.0, 1.0)));
}
double SignOf(double Value) { return Value > 0.0 ? 1.0 : (Value < 0.0 ? -1.0 : 0.0); }
} // namespace

void AWeaponBase::SweepSwing()
{
    const FTransform MeshTransform = BaseMesh->GetComponentTransform();
    // The pose is recorded before the state check below, so the first Active frame sweeps from the
    // frame before it and not from where the last attack ended.
    PreviousBladeBase = CurrentBladeBase;
    PreviousBladeDirection = CurrentBladeDirection;
    CurrentBladeDirection = BlockDetectionCollider->GetUpVector();
    // The base is the detector's centre moved back by half the blade's length. PlanSwingSweeps
    // adds that length again along each direction to find the capsule centres.
    CurrentBladeBase = MeshTransform.Translation + MeshTransform.Rotation.RotateVector(BlockDetectionCollider->GetRelativeLocation()) -
                       CurrentBladeDirection * double(BaseHalfHeight);

    // This test applies to owners with a usable combat component. For a weapon with none, or with
    // a stub AI one, the collider's collision setting alone decides whether it sweeps.
    if (OwningCombatComponent && !IsStubAINpc(OwningCombatComponent) && OwningCombatComponent->CurrentState != ECombatState::Active)
    {
        WideSwingSign = 0.0f;
        return;
    }
    UWorld* World = GetWorld();
    if (World && HitCollider->GetCollisionEnabled() != ECollisionEnabled::NoCollision)
    {
        FCollisionQueryParams Params;
        // The wielder and the weapon itself lie in the path of the swing and would otherwise be
        // hit first.
        Params.AddIgnoredActor(OwningPawn.Get());
        Params.AddIgnoredActor(HitCollider->GetOwner());
        const FVector Scale = HitCollider->GetComponentScale();
        // The radius follows the smaller of the X and Y scales: a radius of 10 at scale (2, 1, 1)
        // stays 10. Without a capsule both sizes are 0.
        const float Radius = HitColliderCapsule ? HitColliderCapsule->GetUnscaledCapsuleRadius() * float(std::min(Scale.X, Scale.Y)) : 0.0f;
        const float HalfHeight = HitColliderCapsule ? HitColliderCapsule->GetUnscaledCapsuleHalfHeight() * float(Scale.Z) : 0.0f;
        const FCollisionShape Shape = FCollisionShape::MakeCapsule(Radius, HalfHeight);
        FSwingSweep Sweeps[20];
        const int32 Count = PlanSwingSweeps(PreviousBladeBase, PreviousBladeDirection, CurrentBladeBase, CurrentBladeDirection,
                                            OwningPawn->GetActorQuat().RotateVector(FVector::UpVector()), BaseHalfHeight, WideSwingSign, Sweeps);
        for (int32 Index = 0; Index < Count; ++Index)
        {
            // Each blocking hit is raised once; the actor it names is then ignored for the rest of this frame. A hit
            // without an actor, or with one ignored already, ends the repeats (it would be met again for ever).
            FHitResult Hit;
            while (World->SweepSingleByChannel(Hit, Sweeps[Index].Start, Sweeps[Index].End, Sweeps[Index].Rotation, ECollisionChannel::ECC_WorldDynamic,
                                               Shape, Params) &&
                   Hit.bBlockingHit)
            {
                AActor* HitActor = Hit.GetActor();
                if (!HitActor || Params.IsIgnored(HitActor))
                {
                    break;
                }
                Params.AddIgnoredActor(HitActor);
                // Sweep hits go out through the overlap event, so a listener handles them and real
                // overlaps in the same place; the true marks them as coming from a sweep and Hit
                // carries the details.
                HitCollider->OnComponentBeginOverlap.Broadcast(HitCollider, HitActor, Hit.Component.Get(), 0, true, Hit);
            }
        }
    }
    const FTransform Placement = GetBladePlacement();
    FHitResult MoveHit;
    // MoveComponent takes an offset, hence the subtraction. The move is itself swept and brings
    // the collider to the current pose, beyond the last planned sweep.
    HitCollider->MoveComponent(Placement.Translation - HitCollider->GetComponentLocation(), Placement.Rotation, true, &MoveHit);
}

// Cuts the turn between two blade poses into joined sweeps and returns how many it wrote. A flat
// turn of 120 degrees gives four, ending at steps 4, 8, 12 and 16, about 23, 49, 71 and 97 degrees
// along. A turn under 20 degrees gives none, however far the base has moved.
int32 PlanSwingSweeps(const FVector& PreviousBase, const FVector& PreviousDirection, const FVector& CurrentBase, const FVector& CurrentDirection,
                      const FVector& Up, float BaseHalfHeight, float& InOutWideSwingSign, FSwingSweep (&OutSweeps)[20])
{
    const FVector Previous = PreviousDirection.GetSafeNormal();
    const FVector Current = CurrentDirection.GetSafeNormal();
    // Beyond 60 degrees a straight blend would pass close to the pivot and leave the side of the
    // turn unclear, so the path goes through a middle direction.
    const bool bWide = AngleBetweenUnitVectors(Previous, Current) > 60.0;
    FVector Intermediate;
    if (bWide)
    {
        const FVector Mid = (Previous + Current) * 0.5;
        // Removing the part along Up lays the middle direction in the owner's horizontal plane.
        Intermediate = (Mid - Up * Mid.Dot(Up)).GetSafeNormal();
        // The sign is that of the Z part of the cross product, and tells which way the blade
        // turns. From (1, 0, 0) to (-0.5, 0.866, 0) the middle is (0.5, 0.866, 0) and the side is
        // 1. Had an earlier wide frame stored -1, the middle would flip to (-0.5, -0.866, 0), so
        // that one swing keeps its sense of turn.
        const double Side = SignOf(Previous.X * Intermediate.Y - Previous.Y * Intermediate.X);
        if (InOutWideSwingSign != 0.0f && double(InOutWideSwingSign) != Side)
        {
            Intermediate = -Intermediate;
        }
        // Worked out again because the middle direction may just have been flipped.
        InOutWideSwingSign = float(SignOf(Previous.X * Intermediate.Y - Previous.Y * Intermediate.X));
    }
    int32 Count = 0;
    FVector LastDirection = Previous;
    FVector LastCentre = PreviousBase + Previous * double(BaseHalfHeight);
    for (int32 Step = 0; Step < 20; ++Step)
    {
        // T runs from 0 to 0.95, so the final pose itself is never planned.
        const double T = 0.05 * Step;
        const FVector Base = FMath::Lerp(PreviousBase, CurrentBase, T);
        FVector Direction;
        if (!bWide)
        {
            Direction = FMath::Lerp(Previous, Current, T);
        }
        else if (Step <= 10)
        {
            // The wide path spends steps 0 to 10 reaching the middle direction and steps 11 to 19
            // leaving it, both in tenths.
            Direction = FMath::Lerp(Previous, Intermediate, 0.1 * Step);
        }
        else
        {
            Direction = FMath::Lerp(Intermediate, Current, 0.1 * (Step - 10));
        }
        Direction = Direction.GetSafeNormal();
        // The angle is measured from the last kept direction, so small steps add up until they
        // reach 20 degrees.
        if (AngleBetweenUnitVectors(Direction, LastDirection) < 20.0)
        {
            continue;
        }
        const FVector Centre = Base + Direction * double(BaseHalfHeight);
        // At most one entry is written per step, so 20 steps cannot overrun the 20 slots. Each
        // sweep starts at the centre where the last kept one ended, which leaves no gap over
        // skipped steps.
        OutSweeps[Count++] = {LastCentre, Centre, FQuat::FromXZ(FVector(), Direction)};
        LastCentre = Centre;
        LastDirection = Direction;
    }
    return Count;
}
