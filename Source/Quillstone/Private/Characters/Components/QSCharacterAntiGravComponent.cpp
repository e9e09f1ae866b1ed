#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Actor.h"
#include "Framework/MaterialInterface.h"
#include "Framework/NiagaraComponent.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilityTags.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UQSCharacterAntiGravComponent, "Quillstone", [](auto& C) {
    C.template Interface<IOstraCollisionDetectorInterface>();
    QS_PROPERTY(C, AntiGravMaxSlopeHeight);
    QS_PROPERTY(C, FloorRadius);
    QS_PROPERTY(C, LedgeProbeRadius);
    QS_PROPERTY(C, GroundCornerDistance);
    QS_PROPERTY(C, GroundTestFlags);
    QS_PROPERTY(C, GameplayEffects);
    QS_PROPERTY(C, AntiGravFXTargetMeshType);
    QS_PROPERTY(C, AntiGravMaterialIndex);
    QS_PROPERTY(C, MaterialParam_AntiGravOn);
    QS_PROPERTY(C, AntiGravFX);
    QS_PROPERTY(C, AntiGravFXComponent);
})

using namespace OstraGeom;

namespace
{
const FVector Up = FVector::UpVector();

FHitResult ToHitResult(const FOstraGeomRecordView& View)
{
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

// The point of the infinite line through A and B nearest to P.
FVector NearestOnLine(const FVector& A, const FVector& B, const FVector& P)
{
    const FVector AB = B - A;
    const double LengthSq = AB.SizeSquared();
    return LengthSq > 0.0 ? A + AB * ((P - A).Dot(AB) / LengthSq) : A;
}
} // namespace

EQuillstoneAntiGravSurfaceType UQSCharacterAntiGravComponent::GetAntiGravSurfaceType(const FVector& Normal, float WalkableFloorZ)
{
    return ClassifySurface(Normal, WalkableFloorZ);
}

bool UQSCharacterAntiGravComponent::FindAntiGravSurface(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index, FVector& OutLocation,
                                                        FVector& OutNormal, EQuillstoneAntiGravSurfaceType& OutSurfaceType, FVector* OutRawNormal,
                                                        const FVector* Other) const
{
    if (!Geom.FindSurfaceNormalSimple(Capsule, Index, OutLocation, OutNormal, AntiGravMaxSlopeHeight) &&
        !Geom.FindSurfaceNormal(Capsule, Index, OutLocation, OutNormal, Other))
    {
        return false;
    }
    if (OutRawNormal)
    {
        *OutRawNormal = OutNormal;
    }
    OutSurfaceType = GetAntiGravSurfaceType(OutNormal, Geom.WalkableFloorZ);
    switch (OutSurfaceType)
    {
    case EQuillstoneAntiGravSurfaceType::Wall:
    {
        const FVector Flat(OutNormal.X, OutNormal.Y, 0.0);
        if (Flat.SizeSquared() > 1e-8)
        {
            OutNormal = Flat / Flat.Size();
        }
        else
        {
            OutNormal = Flat;
        }
        break;
    }
    case EQuillstoneAntiGravSurfaceType::Ceiling: OutNormal = FVector(0, 0, -1); break;
    case EQuillstoneAntiGravSurfaceType::Ground: OutNormal = Up; break;
    }
    return true;
}

bool UQSCharacterAntiGravComponent::CheckAntiGravFloor(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index, FVector& InOutLocation,
                                                       FVector& InOutNormal) const
{
    FVector Location = InOutLocation;
    FVector Normal = InOutNormal;
    EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Wall;
    if (!FindAntiGravSurface(Geom, Capsule, Index, Location, Normal, Type) || Type != EQuillstoneAntiGravSurfaceType::Ground ||
        !Geom.TestStandingRoom(Capsule, Location, Normal, AntiGravMaxSlopeHeight, 3))
    {
        return false;
    }
    InOutLocation = Location;
    InOutNormal = Normal;
    return true;
}

bool UQSCharacterAntiGravComponent::TestRoofEdge(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FAntiGravCornerTestParams& Params,
                                                 const FVector& Point, const FVector& Direction, FVector& OutLocation, FVector& OutNormal) const
{
    if (Direction.Dot(Up) != 0.0)
    {
        return false;
    }
    const double R = Capsule.Radius;
    const double M = AntiGravMaxSlopeHeight;
    const FVector S1 = Point + (Up - Direction) * R;
    if (Geom.Trace(S1, S1 - Up * (2.0 * R + M), FCollisionShape::MakeSphere(1.0f)))
    {
        return false;
    }
    const float HalfHeight = float(2.0 * R + M) * 0.5f;
    const FVector Middle = S1 - Up * double(HalfHeight);
    if (!Geom.Trace(Middle, Middle + Direction * (2.0 * R), FCollisionShape::MakeCapsule(1.0f, HalfHeight)))
    {
        return false;
    }
    const FVector I = Geom.GetRecord(Geom.Num() - 1).ImpactPoint;
    const double F = Params.OutsideDistance;
    const FVector Q = I + Direction * (double(LedgeProbeRadius) + R + 1.0) + Up * (2.0 * R + F);
    Geom.Trace(Q, Q - Up * (2.0 * R + F + M), FCollisionShape::MakeSphere(Capsule.Radius));
    return CheckAntiGravFloor(Geom, Capsule, Geom.Num() - 1, OutLocation, OutNormal);
}

int32 UQSCharacterAntiGravComponent::TestAntiGravLanding(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FVector& Point,
                                                         const FVector& Normal, int32 Index, const FOstraGeomFloorTestParams& Params,
                                                         const FVector& ReferenceDirection, std::vector<int32>& OutBlocked,
                                                         FVector* OutObstacleDirection) const
{
    OutBlocked.clear();
    if (!Params.Flags.bSlopeDownTest && !Params.Flags.bSlopeUpTest)
    {
        return 0;
    }
    const double R = Capsule.Radius;
    const double H = Capsule.HalfHeight;
    const double M = Half(Capsule);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    const FVector Low = Point + Normal * 2.0;
    const FVector High = Point + Normal * (2.0 + 2.0 * M);
    Geom.Trace(High, Low, Sphere);
    const bool bBlockedDown = Geom.GetRecord(Geom.Num() - 1).bBlockingHit;
    Geom.Trace(Low, High, Sphere);
    const bool bBlockedUp = Geom.GetRecord(Geom.Num() - 1).bBlockingHit;
    if (bBlockedDown || bBlockedUp)
    {
        OutBlocked.push_back(-1);
        return 1;
    }
    FVector X, Y;
    if (std::abs(std::abs(Normal.Dot(ReferenceDirection)) - 1.0) > 0.0001)
    {
        X = UnitOrZero(ReferenceDirection.Cross(Normal));
        Y = Normal.Cross(X);
    }
    else
    {
        BestAxisVectors(Normal, X, Y);
    }
    const std::array<FVector, 8> Directions = {X, -X, Y, -Y, (X + Y) * Diagonal, (X + Y) * -Diagonal, (Y - X) * Diagonal, (Y - X) * -Diagonal};
    const double Lp = Params.ProbeRadius;
    const double Rf = Params.FloorRadius;
    const float G = Params.Depth;
    const FVector Base = Geom.GetRecord(Index).Location - Normal * R;
    if (OutObstacleDirection)
    {
        *OutObstacleDirection = FVector();
    }
    int32 Blocked = 0;
    for (const FVector& D : Directions)
    {
        const FVector Q = Point + Normal * (2.0 * M + R + Lp + 1.0) + D * (Lp + Rf);
        Geom.Trace(Q, Q - Normal * (2.0 * H + double(G) + 2.0), FCollisionShape::MakeSphere(float(Lp)));
        const int32 Probe = Geom.Num() - 1;
        FOstraGeomTraceRecord& Record = *Geom.GetMutableTraceRecord(Probe);
        bool bBlocked = false;
        if (Record.Hit.bStartPenetrating)
        {
            bBlocked = true;
            OutBlocked.push_back(-1);
        }
        else
        {
            const float Height = Record.Hit.bBlockingHit ? float((Record.Hit.ImpactPoint - Base).Dot(Normal)) : -G;
            Record.FloorHeight = Height;
            bBlocked = (Params.Flags.bSlopeDownTest && Height < 1.0f - G) || (Params.Flags.bSlopeUpTest && Height > G - 1.0f);
            if (bBlocked)
            {
                OutBlocked.push_back(Probe);
            }
        }
        if (bBlocked)
        {
            ++Blocked;
            if (OutObstacleDirection)
            {
                *OutObstacleDirection += D;
            }
        }
    }
    return Blocked;
}

EQuillstoneAntiGravTransitionType UQSCharacterAntiGravComponent::TestAntiGravCorner(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule,
                                                                                    const FAntiGravCornerTestParams& Params, const FVector& Point,
                                                                                    const FVector& Normal, const FVector& Direction,
                                                                                    FAntiGravTransitionCandidate& OutTransition) const
{
    const double R = Capsule.Radius;
    const double M = Half(Capsule);
    const double P = Params.OutsideDistance;
    const double Q = Params.InsideDistance;
    const FVector S = Point + Normal * (2.0 * M);
    const bool bHit = Geom.Trace(S, S + Direction * std::max(R + P, Q), FCollisionShape::MakeSphere(Capsule.Radius));
    const int32 Sweep = Geom.Num() - 1;
    const FOstraGeomRecordView Hit = Geom.GetRecord(Sweep);
    if (bHit && R + double(Geom.GetHitDistanceOr(Sweep, 0.0f)) < Q)
    {
        const FVector Away = -Direction;
        FVector Location;
        FVector NewNormal;
        EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Wall;
        if (!FindAntiGravSurface(Geom, Capsule, Sweep, Location, NewNormal, Type, nullptr, &Away) || NewNormal.Dot(Normal) > double(Geom.WalkableFloorZ))
        {
            return EQuillstoneAntiGravTransitionType::Failure;
        }
        OutTransition.TargetPoint = Location;
        OutTransition.TargetNormal = NewNormal;
        OutTransition.TargetRecordIndex = Sweep;
        OutTransition.TargetFacing = FindBetweenNormals(Normal, NewNormal).RotateVector(Direction);
        std::vector<int32> BlockedProbes;
        const FOstraGeomFloorTestParams Landing{FloorRadius, LedgeProbeRadius, AntiGravMaxSlopeHeight,
                                                FOstraGeomFloorTestFlags::FromBits(Params.Flags.ToBits() & 3)};
        const bool bClear = TestAntiGravLanding(Geom, Capsule, Hit.Location, NewNormal, Sweep, Landing, OutTransition.TargetFacing, BlockedProbes) == 0 ||
                            Geom.TestStandingRoom(Capsule, Hit.Location, NewNormal, AntiGravMaxSlopeHeight, 3);
        if (!bClear)
        {
            // The search for the nearest valid point from a blocked probe comes with the mode's own transitions;
            // until then nothing is found.
            return EQuillstoneAntiGravTransitionType::Failure;
        }
        switch (Type)
        {
        case EQuillstoneAntiGravSurfaceType::Ground: return EQuillstoneAntiGravTransitionType::InsideGround;
        case EQuillstoneAntiGravSurfaceType::Wall: return EQuillstoneAntiGravTransitionType::InsideCorner;
        case EQuillstoneAntiGravSurfaceType::Ceiling: return EQuillstoneAntiGravTransitionType::InsideCeiling;
        }
    }
    // Outside corners (P > 0) come with the mode's own transitions.
    return EQuillstoneAntiGravTransitionType::Failure;
}

bool UQSCharacterAntiGravComponent::TestOutsideRoof(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FAntiGravCornerTestParams& Params,
                                                    const FVector& Point, const FVector& WallNormal, FAntiGravTransitionCandidate& OutTransition) const
{
    OutTransition.TargetFacing = -WallNormal;
    if (WallNormal.Dot(Up) != 0.0)
    {
        return false;
    }
    const double R = Capsule.Radius;
    const double M = Half(Capsule);
    const double F = Params.OutsideDistance;
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    const FVector S = Point + WallNormal * (2.0 * M);
    const FVector Top = S + Up * (R + F);
    Geom.Trace(S, Top, Sphere);
    if (Geom.GetRecord(Geom.Num() - 1).bBlockingHit)
    {
        return false;
    }
    const FHitResult A = Geom.GetTraceRecord(Geom.Num() - 1).Hit;
    Geom.Trace(Top, Top - WallNormal * (2.0 * R + 2.0 * M + 1.0), Sphere);
    const FHitResult B = Geom.GetTraceRecord(Geom.Num() - 1).Hit;
    FHitResult Counted = B;
    if (!B.bBlockingHit)
    {
        Geom.Trace(B.TraceEnd, B.TraceEnd - Up * (R + F), Sphere);
        Counted = Geom.GetTraceRecord(Geom.Num() - 1).Hit;
        if (!Counted.bBlockingHit)
        {
            return false;
        }
    }
    if (Counted.bStartPenetrating)
    {
        return false;
    }
    const FVector G = Counted.Location;
    const float HalfHeight = float((A.TraceEnd - A.TraceStart).Size()) * 0.5f + Capsule.Radius - 1.0f;
    const FVector Middle = (A.TraceStart + A.TraceEnd) * 0.5;
    if (!Geom.Trace(Middle, Middle - WallNormal * (B.TraceEnd - B.TraceStart).Size(), FCollisionShape::MakeCapsule(1.0f, HalfHeight)))
    {
        return false;
    }
    const FVector E = Geom.GetRecord(Geom.Num() - 1).ImpactPoint;
    if ((G - E).Dot(WallNormal) >= 0.0 || (G - E).Size() < R)
    {
        return false;
    }
    const FVector Start = NearestOnLine(B.TraceStart, B.TraceEnd, E) - WallNormal * (double(LedgeProbeRadius) + R + 1.0);
    Geom.Trace(Start, Start - Up * (R + F), Sphere);
    OutTransition.TargetRecordIndex = Geom.Num() - 1;
    return CheckAntiGravFloor(Geom, Capsule, Geom.Num() - 1, OutTransition.TargetPoint, OutTransition.TargetNormal);
}

EQuillstoneAntiGravTransitionType UQSCharacterAntiGravComponent::TestAimTransition(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index,
                                                                                   const FAntiGravAimTransitionParams& Params,
                                                                                   const FVector& TargetLocation, const FVector& TargetNormal,
                                                                                   FAntiGravTransitionCandidate& OutTransition) const
{
    if (TestOutsideRoof(Geom, Capsule, {Params.RoofSnappingDistance, 0.0f, Params.RoofCornerTestFlags}, TargetLocation, TargetNormal, OutTransition))
    {
        return EQuillstoneAntiGravTransitionType::OutsideRoof;
    }
    FAntiGravTransitionCandidate Ground;
    if (TestAntiGravCorner(Geom, Capsule, {0.0f, Params.GroundCornerDistance + 1.0f, Params.GroundTestFlags}, TargetLocation, TargetNormal,
                           FVector(0, 0, -1), Ground) == EQuillstoneAntiGravTransitionType::InsideGround)
    {
        OutTransition = Ground;
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    std::vector<int32> Blocked;
    const FOstraGeomFloorTestParams Landing{FloorRadius, LedgeProbeRadius, AntiGravMaxSlopeHeight,
                                            FOstraGeomFloorTestFlags::FromBits(Params.AimTestFlags.ToBits() & 3)};
    return TestAntiGravLanding(Geom, Capsule, TargetLocation, TargetNormal, Index, Landing, Up, Blocked) == 0 ? EQuillstoneAntiGravTransitionType::NoTransition
                                                                                                            : EQuillstoneAntiGravTransitionType::Failure;
}

UOstraCharacterMovement* UQSCharacterAntiGravComponent::GetOwnerMovement() const
{
    const AActor* Owner = GetOwner();
    return Owner ? Owner->FindComponentByClass<UOstraCharacterMovement>() : nullptr;
}

void UQSCharacterAntiGravComponent::EnterAntiGravMode(const FOstraGeomRecordView& Surface, const FVector& Normal)
{
    if (bAntiGravModeEnabled)
    {
        return;
    }
    AActor* Owner = GetOwner();
    if (!bForceAntiGravMode)
    {
        const auto* Vampire = Owner ? Cast<ICharacterVampireStateProvider>(Owner) : nullptr;
        if (!Vampire || !Vampire->IsVampire())
        {
            return;
        }
    }
    bAntiGravModeEnabled = true;
    bFirstUpdatePending = true;
    Status = EQSAntiGravModeStatus::Ready;
    UOstraCharacterMovement* Movement = GetOwnerMovement();
    const FVector Gravity = Movement ? Movement->GetGravityDirection() : FVector(0, 0, -1);
    PreviousUpDirection = -Gravity;
    SurfaceHit = Surface;
    AntiGravNormal = Normal;
    TargetNormal = Normal;
    RawTargetNormal = Normal;
    SurfaceType = GetAntiGravSurfaceType(Normal, Movement ? Movement->GetWalkableFloorZ() : 0.71f);
    if (Movement)
    {
        Movement->AddMovementModifier(this, this);
        Movement->bAntiGravityMode = true;
    }
    if (Owner)
    {
        UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Owner, TAG_Abilities_AntiGrav, FGameplayEventData());
    }
    const std::vector<TSubclassOf<UGameplayEffect>> Effects = GameplayEffects;
    ApplyAntiGravEffects(Effects);
    BlendInAntiGravVisuals();
}

void UQSCharacterAntiGravComponent::StopAntiGravMode()
{
    if (!bAntiGravModeEnabled)
    {
        return;
    }
    bAntiGravModeEnabled = false;
    Status = EQSAntiGravModeStatus::Undefined;
    AntiGravNormal = Up;
    if (UOstraCharacterMovement* Movement = GetOwnerMovement())
    {
        Movement->RemoveMovementModifier(this);
        Movement->bAntiGravityMode = false;
    }
    RemoveAntiGravEffects();
}

void UQSCharacterAntiGravComponent::BeginSurfaceTransition(const FOstraGeomRecordView& Surface, const FVector& Normal,
                                                           EQuillstoneAntiGravStartTransitionType StartType)
{
    UOstraCharacterMovement* Movement = GetOwnerMovement();
    const float WalkableFloorZ = Movement ? Movement->GetWalkableFloorZ() : 0.71f;
    const bool bWalkable = Normal.Z > double(WalkableFloorZ);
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
        SurfaceType = GetAntiGravSurfaceType(Normal, WalkableFloorZ);
        return;
    }
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner(), true);
    if (!Abilities || Abilities->HasMatchingGameplayTag(TAG_Traversal_Blocked) || bWalkable)
    {
        return;
    }
    EnterAntiGravMode(Surface, Normal);
    // The shadowstep and claw-ride hand-overs of a running transition come with those powers.
    (void)StartType;
}

void UQSCharacterAntiGravComponent::RemoveAntiGravEffects()
{
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner(), true);
    if (!Abilities)
    {
        return;
    }
    FGameplayEffectQuery Query;
    Query.EffectSource = this;
    Abilities->RemoveActiveEffects(Query, -1);
}

void UQSCharacterAntiGravComponent::ApplyAntiGravEffects(const std::vector<TSubclassOf<UGameplayEffect>>& Effects)
{
    RemoveAntiGravEffects();
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner(), true);
    if (!Abilities)
    {
        return;
    }
    FGameplayEffectContextHandle Context = Abilities->MakeEffectContext();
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
    if (Current == 0.0f && Mesh)
    {
        if (UMaterialInstanceDynamic* Material = Mesh->CreateDynamicMaterialInstance(AntiGravMaterialIndex))
        {
            Material->SetScalarParameterValue(MaterialParam_AntiGravOn, 1.0f);
        }
    }
    const bool bEffectLive = AntiGravFXComponent && !AntiGravFXComponent->IsBeingDestroyed() && !AntiGravFXComponent->IsInPool() && AntiGravFXComponent->IsActive();
    if (AntiGravFX && !bEffectLive)
    {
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
        Component->StopAntiGravMode();
        if (Movement)
        {
            Movement->SetGravityDirection(GravityDirection);
        }
        Component->EnterAntiGravMode(Surface, Normal);
        return;
    }
    if (Movement)
    {
        Movement->SetGravityDirection(GravityDirection);
    }
    Component->BeginSurfaceTransition(Surface, Normal, EQuillstoneAntiGravStartTransitionType::None);
}

UQSCharacterAntiGravComponent* FindAntiGravComponent(const AActor* Actor)
{
    return Actor ? Actor->FindComponentByClass<UQSCharacterAntiGravComponent>() : nullptr;
}
