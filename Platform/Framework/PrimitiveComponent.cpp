/*
 * Ties a component's collision settings, shapes and movement to the world's collision scene, and
 * keeps the pairs of overlapping components with their begin and end events.
 * NotifyCollisionChanged carries a setter's change on to the scene, the overlaps and the
 * navigation data, in that order. A swept MoveComponent finds its end with ComputeSweptMove and
 * leaves what it touched in SweepTouches, which BeginComponentOverlap reads while the transform
 * update runs. An overlap is listed by both components of the pair, and one batch shared by all
 * components queues the overlap updates that event handlers cause.
 */
#include "Framework/PrimitiveComponent.h"
#include "Framework/PhysicalMaterial.h"

#include <cstring>
#include "Framework/Actor.h"
#include "Framework/AssetUserData.h"
#include "Framework/Pawn.h"
#include "Framework/ScopedMovementUpdate.h"
#include "Framework/CollisionProfile.h"
#include "Framework/NavigationSystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_STRUCT(FWalkableSlopeOverride, "Engine", [](auto& S) {
    QS_PROPERTY(S, WalkableSlopeBehavior);
    QS_PROPERTY(S, WalkableSlopeAngle);
})
QS_IMPLEMENT_CLASS(UAssetUserData, "Engine")
QS_IMPLEMENT_CLASS(UPrimitiveComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, bSelectable);
    QS_PROPERTY(C, bEvaluateWorldPositionOffset);
    QS_PROPERTY(C, WalkableSlopeOverride);
    QS_PROPERTY(C, CanCharacterStepUpOn);
    QS_PROPERTY(C, AssetUserData);
    QS_PROPERTY(C, bGenerateOverlapEvents);
    // CollisionResponses is not registered here; content reaches it through this name, which
    // OnRegister resolves to a profile.
    QS_PROPERTY(C, CollisionProfileName);
    QS_PROPERTY(C, PhysMaterialOverride);
    QS_PROPERTY(C, ObjectType);
    QS_PROPERTY(C, CollisionEnabled);
    QS_PROPERTY(C, bRenderCustomDepth);
    QS_PROPERTY(C, CustomDepthStencilValue);
    QS_PROPERTY(C, bReceivesDecals);
    QS_PROPERTY(C, bUseAttachParentBound);
    QS_PROPERTY(C, bDynamicObstacle);
    QS_PROPERTY(C, AreaClass);
    QS_PROPERTY(C, bFillCollisionUnderneathForNavmesh);
})

UPrimitiveComponent::UPrimitiveComponent() { bCanEverAffectNavigation = true; }

// Null while the component is unregistered, has no world, or its world has no collision scene, so
// one null check in a caller covers all three.
ICollisionScene* UPrimitiveComponent::GetScene() const
{
    UWorld* World = IsRegistered() ? GetWorld() : nullptr;
    return World ? World->GetCollisionScene() : nullptr;
}

void UPrimitiveComponent::NotifyCollisionChanged(bool bUpdateOverlaps)
{
    // The scene goes first because UpdateOverlaps queries it and would otherwise get answers for
    // the old setup. Navigation data is refreshed even without a collision scene.
    if (ICollisionScene* Scene = GetScene())
    {
        Scene->UpdateComponent(this);
        if (bUpdateOverlaps)
        {
            UpdateOverlaps();
        }
    }
    if (bCanEverAffectNavigation && IsRegistered())
    {
        FNavigationSystem::UpdateComponentData(*this);
    }
}

// CollisionProfileName stays as it is here and in the other setters of a single value. If it names
// a known profile, the next OnRegister writes that profile's values over the change.
void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel Channel)
{
    ObjectType = Channel;
    NotifyCollisionChanged();
}

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled NewEnabled)
{
    CollisionEnabled = NewEnabled;
    NotifyCollisionChanged();
}

// Writes the four values before the single notification, so overlap handlers never run against a
// half-changed setup, as they could if the separate setters were called in turn. ProfileName is
// stored without being looked up.
void UPrimitiveComponent::SetCollisionSetup(FName ProfileName, ECollisionEnabled Enabled, ECollisionChannel InObjectType,
                                            const FCollisionResponseContainer& Responses)
{
    CollisionProfileName = ProfileName;
    CollisionEnabled = Enabled;
    ObjectType = InObjectType;
    CollisionResponses = Responses;
    NotifyCollisionChanged();
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse Response)
{
    CollisionResponses.SetResponse(Channel, Response);
    NotifyCollisionChanged();
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse Response)
{
    CollisionResponses.SetAllChannels(Response);
    NotifyCollisionChanged();
}

void UPrimitiveComponent::SetCollisionProfileName(FName ProfileName)
{
    // Looked up before anything is written: an unknown name changes nothing, not even
    // CollisionProfileName.
    const FCollisionResponseTemplate* Profile = UCollisionProfile::Get()->FindProfile(ProfileName);
    if (!Profile)
    {
        QS_LOG(LogCollision, Warning, "%s: %s has no collision profile %s; its collision stays as it was", __func__, GetPathName().c_str(), ProfileName.ToString().c_str());
        return;
    }
    CollisionProfileName = ProfileName;
    ObjectType = Profile->ObjectType;
    CollisionEnabled = Profile->CollisionEnabled;
    CollisionResponses = Profile->ResponseToChannels;
    NotifyCollisionChanged();
}

// Takes the component out of the scene and adds it again, so that its bodies are made from the
// present shapes; NotifyCollisionChanged only updates the component in place. No overlap event is
// raised from here directly.
void UPrimitiveComponent::RecreatePhysicsState()
{
    bOverlapsUpdatedAtKnown = false; // new shapes: the next move or turn asks again
    if (ICollisionScene* Scene = GetScene())
    {
        Scene->RemoveComponent(this);
        Scene->AddComponent(this);
    }
    if (bCanEverAffectNavigation && IsRegistered())
    {
        FNavigationSystem::UpdateComponentData(*this);
    }
}

void UPrimitiveComponent::OnRegister()
{
    USceneComponent::OnRegister();
    // A profile named by content takes effect as the component enters its world.
    if (!CollisionProfileName.IsNone())
    {
        // Settled before AddComponent, so the scene takes the component in with the profile's
        // values. An unknown name keeps the present values and, unlike in SetCollisionProfileName,
        // logs nothing.
        if (const FCollisionResponseTemplate* Profile = UCollisionProfile::Get()->FindProfile(CollisionProfileName))
        {
            ObjectType = Profile->ObjectType;
            CollisionEnabled = Profile->CollisionEnabled;
            CollisionResponses = Profile->ResponseToChannels;
        }
    }
    if (ICollisionScene* Scene = GetScene())
    {
        Scene->AddComponent(this);
        UpdateOverlaps();
    }
    SceneProxy = CreateSceneProxy();
}

// A registered component gets its new proxy at once, so several changes in a row build several
// proxies. An unregistered one only counts the change and gets its proxy in OnRegister.
void UPrimitiveComponent::MarkRenderStateDirty()
{
    ++RenderStateDirtyCount;
    if (IsRegistered())
    {
        SceneProxy = CreateSceneProxy();
    }
}

// The given transform is ignored: the bounds are those at the component's current world transform.
FBox UPrimitiveComponent::CalcBounds(const FTransform&) const { return CalcWorldBounds(); }

// The profile name has to change along with CollisionEnabled, or OnRegister would bring back the
// collision of the old profile. Only fields are set, so an already registered component does not
// tell the scene.
void UPrimitiveComponent::MakeDebugDrawOnly()
{
    CollisionProfileName = UCollisionProfile::NoCollision_ProfileName;
    CollisionEnabled = ECollisionEnabled::NoCollision;
    bGenerateOverlapEvents = false;
    bCanEverAffectNavigation = false;
}

void UPrimitiveComponent::OnUnregister()
{
    SceneProxy.reset();
    AActor* Owner = GetOwner();
    // Ends the overlaps while the component is still in the scene. If the owner is being
    // destroyed, its own end events stay silent, but the components and actors it overlapped still
    // get theirs.
    ClearOverlaps(!(Owner && Owner->IsActorBeingDestroyed()));
    bOverlapsUpdatedAtKnown = false;
    if (ICollisionScene* Scene = GetScene())
    {
        Scene->RemoveComponent(this);
    }
    USceneComponent::OnUnregister();
}

void UPrimitiveComponent::OnUpdateTransform()
{
    USceneComponent::OnUpdateTransform();
    // A round body that turns on the spot touches what it touched before, so the overlap query is
    // saved; the scene and the navigation data still learn of the new transform.
    NotifyCollisionChanged(!OnlyTurnedInPlaceSinceOverlapUpdate());
}

// Compares the present transform with the one of the last overlap update, not of the last move, so
// many tiny turns cannot add up unnoticed. True needs at least one shape, all of them spheres or
// capsules that still fill the same space. Overlaps delivered by a movement scope always force the
// update.
bool UPrimitiveComponent::OnlyTurnedInPlaceSinceOverlapUpdate() const
{
    if (!bOverlapsUpdatedAtKnown || OverlapsFromScope)
    {
        return false;
    }
    const FTransform& Now = GetComponentTransform();
    const FTransform& Then = OverlapsUpdatedAt;
    const FVector ScaleNow = Now.GetScale3D();
    const FVector ScaleThen = Then.GetScale3D();
    // Compared exactly: any change of scale resizes the shapes, so the overlaps must be asked
    // again.
    if (ScaleNow.X != ScaleThen.X || ScaleNow.Y != ScaleThen.Y || ScaleNow.Z != ScaleThen.Z)
    {
        return false;
    }
    thread_local std::vector<FPhysShape> Shapes;
    Shapes.clear();
    GetBodyShapes(Shapes);
    // Far below what the overlap test tells apart, far above the rounding of a turn.
    constexpr double Same = 1e-9;
    for (const FPhysShape& Shape : Shapes)
    {
        if (Shape.Type != FPhysShape::EType::Sphere && Shape.Type != FPhysShape::EType::Capsule)
        {
            return false;
        }
        // A shape off the component's origin travels when the component turns: a sphere 50 away
        // moves about 71 on a quarter turn, which ends the shortcut.
        if (FVector::DistSquared(Now.TransformPosition(Shape.Local.GetLocation()), Then.TransformPosition(Shape.Local.GetLocation())) > Same * Same)
        {
            return false;
        }
        if (Shape.Type == FPhysShape::EType::Capsule)
        {
            const FVector AxisNow = (Now.GetRotation() * Shape.Local.GetRotation()).RotateVector(FVector::UpVector());
            const FVector AxisThen = (Then.GetRotation() * Shape.Local.GetRotation()).RotateVector(FVector::UpVector());
            // A capsule looks the same upside down, so an axis that points exactly the other way
            // counts as unchanged.
            if (FVector::DistSquared(AxisNow, AxisThen) > Same * Same && FVector::DistSquared(AxisNow, AxisThen * -1.0) > Same * Same)
            {
                return false;
            }
        }
    }
    return !Shapes.empty();
}

// OutHit is reset first, so a caller gets a clean miss for this segment even without a scene.
bool UPrimitiveComponent::LineTraceComponent(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionQueryParams& Params) const
{
    OutHit = FHitResult(Start, End);
    const ICollisionScene* Scene = GetScene();
    return Scene && Scene->LineTraceComponent(OutHit, this, Start, End, Params);
}

// OutMTD.Distance is written only on success, whereas Direction is handed straight to the scene;
// read neither after false.
bool UPrimitiveComponent::ComputePenetration(FMTDResult& OutMTD, const FCollisionShape& Shape, const FVector& Position, const FQuat& Rotation) const
{
    const ICollisionScene* Scene = GetScene();
    double Distance = 0.0;
    if (!Scene || !Scene->ComputePenetration(OutMTD.Direction, Distance, this, Shape, Position, Rotation))
    {
        return false;
    }
    OutMTD.Distance = float(Distance);
    return true;
}

bool UPrimitiveComponent::GetSquaredDistanceToCollision(const FVector& Point, float& OutSquaredDistance, FVector& OutClosestPoint) const
{
    const ICollisionScene* Scene = GetScene();
    // A negative value stands for failure, which lets a missing scene share the path of a failed
    // query. OutSquaredDistance then keeps its old value, while 0 is a valid answer.
    const double Squared = Scene ? Scene->GetSquaredDistanceToCollision(this, Point, OutClosestPoint) : -1.0;
    if (Squared < 0.0)
    {
        return false;
    }
    OutSquaredDistance = float(Squared);
    return true;
}

void UPrimitiveComponent::IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore)
{
    // Erasing first serves both directions: it ends the ignoring, and it keeps an actor ignored
    // twice from being listed twice, so a single call with false is enough to undo it.
    // IgnoreComponentWhenMoving works the same way.
    std::erase(MoveIgnoreActors, TWeakObjectPtr<AActor>(Actor));
    if (Actor && bShouldIgnore)
    {
        MoveIgnoreActors.emplace_back(Actor);
    }
}

void UPrimitiveComponent::IgnoreComponentWhenMoving(UPrimitiveComponent* Component, bool bShouldIgnore)
{
    std::erase(MoveIgnoreComponents, TWeakObjectPtr<UPrimitiveComponent>(Component));
    if (Component && bShouldIgnore)
    {
        MoveIgnoreComponents.emplace_back(Component);
    }
}

// Copies fields without notifying the scene, so on a registered component the new settings reach
// it with the next NotifyCollisionChanged. If the copied profile name is known, OnRegister applies
// that profile over the copied values.
void UPrimitiveComponent::CopyCollisionSettingsFrom(const UPrimitiveComponent& Other)
{
    CollisionProfileName = Other.CollisionProfileName;
    ObjectType = Other.ObjectType;
    CollisionEnabled = Other.CollisionEnabled;
    CollisionResponses = Other.CollisionResponses;
    bGenerateOverlapEvents = Other.bGenerateOverlapEvents;
    MoveIgnoreActors = Other.MoveIgnoreActors;
    MoveIgnoreComponents = Other.MoveIgnoreComponents;
}

FBox UPrimitiveComponent::CalcWorldBounds() const
{
    // Asked every few frames by focus and bounds queries: the list is this thread's spare.
    TThreadRecycledList<FPhysShape> Shapes;
    GetBodyShapes(Shapes);
    const FTransform World = GetComponentTransform();
    FBox Bounds;
    auto AddLocalBox = [&](const FTransform& Local, const FVector& Lo, const FVector& Hi) {
        for (int32 Corner = 0; Corner < 8; ++Corner)
        {
            // The three bits of Corner choose the low or high end of each axis: corner 5 is binary
            // 101, so it takes Hi.X, Lo.Y and Hi.Z. All eight corners are needed because a
            // rotation can make any of them the outermost.
            const FVector Point((Corner & 1) ? Hi.X : Lo.X, (Corner & 2) ? Hi.Y : Lo.Y, (Corner & 4) ? Hi.Z : Lo.Z);
            Bounds += World.TransformPosition(Local.TransformPosition(Point));
        }
    };
    for (const FPhysShape& Shape : Shapes)
    {
        switch (Shape.Type)
        {
        case FPhysShape::EType::Sphere:
            // The sphere is bounded by its turned box, so the result can be larger than the
            // sphere: radius 10 under a 45 degree yaw reaches about 14.1 along X and Y.
            AddLocalBox(Shape.Local, FVector(-Shape.Radius), FVector(Shape.Radius));
            break;
        case FPhysShape::EType::Capsule:
            AddLocalBox(Shape.Local, FVector(-Shape.Radius, -Shape.Radius, -Shape.HalfHeight), FVector(Shape.Radius, Shape.Radius, Shape.HalfHeight));
            break;
        case FPhysShape::EType::Box:
            AddLocalBox(Shape.Local, -Shape.HalfExtent, Shape.HalfExtent);
            break;
        case FPhysShape::EType::Convex:
        case FPhysShape::EType::TriangleMesh:
            for (const FVector& Vertex : Shape.Vertices)
            {
                Bounds += World.TransformPosition(Shape.Local.TransformPosition(Vertex));
            }
            break;
        // A plane has no end and adds nothing to the bounds.
        case FPhysShape::EType::Plane:
            break;
        }
    }
    // Without any bounded shape the result is a valid box of no size at the component's location.
    if (!Bounds.bIsValid)
    {
        Bounds += World.GetLocation();
    }
    return Bounds;
}

// Returns the first sphere, capsule or box among the body's shapes, scaled and then inflated;
// other kinds are passed over, and with none left the shape is a default one. Round shapes take
// the smallest scale that applies, as they cannot stretch: under scale (2, 1, 3) a sphere of
// radius 10 keeps 10, and a capsule of radius 10 and half height 30 becomes 10 by 90. Absolute
// values keep a mirrored component's sizes positive.
FCollisionShape UPrimitiveComponent::GetCollisionShape(float Inflation) const
{
    // Asked for by every sweep of a moving body: the list keeps its room on the asking thread.
    thread_local std::vector<FPhysShape> Shapes;
    Shapes.clear();
    GetBodyShapes(Shapes);
    const FVector Scale = GetComponentScale();
    const FVector Abs(std::abs(Scale.X), std::abs(Scale.Y), std::abs(Scale.Z));
    for (const FPhysShape& Shape : Shapes)
    {
        switch (Shape.Type)
        {
        case FPhysShape::EType::Sphere:
            return FCollisionShape::MakeSphere(float(Shape.Radius * std::min({Abs.X, Abs.Y, Abs.Z}))).Inflated(Inflation);
        case FPhysShape::EType::Capsule:
            return FCollisionShape::MakeCapsule(float(Shape.Radius * std::min(Abs.X, Abs.Y)), float(Shape.HalfHeight * Abs.Z)).Inflated(Inflation);
        case FPhysShape::EType::Box:
            return FCollisionShape::MakeBox(Shape.HalfExtent * Abs).Inflated(Inflation);
        default:
            break;
        }
    }
    return FCollisionShape();
}

// The ignore lists hold weak pointers that are resolved now, for each move, so entries for objects
// that are gone need no clean-up elsewhere.
FCollisionQueryParams UPrimitiveComponent::MakeMoveQueryParams() const
{
    FCollisionQueryParams Params(FName("MoveComponent"), false, GetOwner());
    Params.AddIgnoredComponent(this);
    for (const TWeakObjectPtr<AActor>& Ignored : MoveIgnoreActors)
        Params.AddIgnoredActor(Ignored.Get());
    for (const TWeakObjectPtr<UPrimitiveComponent>& Ignored : MoveIgnoreComponents)
        Params.AddIgnoredComponent(Ignored.Get());
    return Params;
}

// Finds where a sweep from Start along Delta ends, without moving anything. Params is taken by
// value because passes add components to ignore. OutHit is written only when something blocks, so
// the caller must have set it to a miss beforehand; OutTouches holds the touches of the last pass
// made.
FVector UPrimitiveComponent::ComputeSweptMove(const FVector& Start, const FQuat& Rotation, const FVector& Delta, FCollisionQueryParams Params,
                                              FHitResult* OutHit, std::vector<FHitResult>* OutTouches) const
{
    const UWorld* World = GetWorld();
    const FVector End = Start + Delta;
    if (OutTouches)
    {
        OutTouches->clear();
    }
    if (!World || !World->GetCollisionScene())
    {
        return End;
    }
    const FCollisionShape Shape = GetCollisionShape();
    const double Distance = Delta.Size();
    // The hit's time is pulled back so the shape stops clear of what it hit.
    const double TimeBack = std::clamp(0.1, 0.1 / Distance, 1.0 / Distance) + 0.001;
    thread_local std::vector<FHitResult> Hits;
    // A hit the shape starts inside and moves out of is passed through; then the sweep is asked again past it. Where
    // that is plain without the depth, the scene skips the depth search.
    Params.bPassBlocksLeaningOut = true;
    constexpr int32 MaxPasses = 4;
    for (int32 Pass = 0; Pass < MaxPasses; ++Pass)
    {
        World->SweepMultiByChannel(Hits, Start, End, Rotation, ObjectType, Shape, Params, FCollisionResponseParams(CollisionResponses));
        // Relies on the scene putting a blocking hit last: only the back element is checked, and
        // everything before it counts as a touch.
        if (Hits.empty() || !Hits.back().bBlockingHit)
        {
            if (OutTouches)
                OutTouches->assign(Hits.begin(), Hits.end());
            return End;
        }
        if (OutTouches)
            OutTouches->assign(Hits.begin(), Hits.end() - 1);
        FHitResult& Block = Hits.back();
        // A positive dot product means the move leads away from the surface the shape is stuck in.
        // Blocking it would hold the body there for good, so the component is ignored and the
        // sweep is repeated.
        if (Block.bStartPenetrating && Delta.Dot(Block.Normal) > 0.0)
        {
            Params.AddIgnoredComponent(Block.GetComponent());
            continue;
        }
        // For a move of 100, TimeBack is 0.01 + 0.001, so the shape stops 1.1 short of the
        // contact; for a move of 5 it is 0.101, about 0.5 short. The clamp keeps the gap between
        // 0.1 and 1 unit, plus a thousandth of the move, and never pulls back behind Start.
        Block.Time = std::clamp(Block.Time - TimeBack, 0.0, 1.0);
        Block.Distance = Block.Time * Distance;
        Block.Location = Start + Delta * Block.Time;
        if (OutHit)
        {
            *OutHit = Block;
        }
        return Block.Location;
    }
    // Each of the four passes met another block that the move leads out of, so the whole move is
    // allowed and OutHit stays a miss.
    return End;
}

// Moves by Delta and turns to NewRotation, stopping at the first block if bSweep is set. The sweep
// uses the rotation from before the move; the new one is applied at the place the sweep reached.
// The true return comes from USceneComponent::MoveComponent, so a blocked move is recognised by
// the hit, not by the result.
bool UPrimitiveComponent::MoveComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
    AActor* Owner = GetOwner();
    const FVector Start = GetComponentLocation();
    const FQuat InitialRotation = GetComponentQuat();
    // Filled before the early returns, so a refused, unswept or very short move reports a miss
    // rather than an old hit.
    if (OutHit)
    {
        *OutHit = FHitResult(Start, Start + Delta);
    }
    if (IsBeingDestroyed() || (Owner && Owner->IsActorBeingDestroyed()))
    {
        return false;
    }
    const UWorld* World = GetWorld();
    // A teleport, an unregistered component or one without query collision goes straight to its
    // target even when bSweep is set.
    const bool bTest = bSweep && Teleport == ETeleportType::None && World && World->GetCollisionScene() && IsRegistered() &&
                       CollisionEnabledHasQuery(CollisionEnabled);
    if (bSweep && Delta.SizeSquared() <= FMath::Square(MinMovementDistance))
    {
        return USceneComponent::MoveComponent(FVector(), NewRotation, false, nullptr, Teleport); // too short to sweep: only the turn
    }
    if (!bTest)
    {
        return USceneComponent::MoveComponent(Delta, NewRotation, false, nullptr, Teleport);
    }
    FHitResult LocalHit(Start, Start + Delta);
    FHitResult* Hit = OutHit ? OutHit : &LocalHit;
    const FVector NewLocation = ComputeSweptMove(Start, InitialRotation, Delta, MakeMoveQueryParams(), Hit, &SweepTouches);
    // The overlaps the move begins come from the sweep: they carry its touch.
    const bool bMoved = USceneComponent::MoveComponent(NewLocation - Start, NewRotation, false, nullptr, Teleport);
    // Cleared once the transform update has used them; left in place, they would mark overlaps
    // begun by a later, unswept change as coming from this sweep.
    SweepTouches.clear();
    // Inside a movement scope the hit is stored and EndScopedMovementUpdate dispatches it.
    // Otherwise it only goes back to the caller through OutHit.
    if (Hit->bBlockingHit && IsDeferringMovementUpdates())
    {
        GetCurrentScopedMovement()->AppendBlockingHit(*Hit);
    }
    return bMoved;
}

// Applies the result of a whole scope at once: one transform update for all its moves, then its
// blocking hits, so that hit handlers find the component at its final place.
void UPrimitiveComponent::EndScopedMovementUpdate(FScopedMovementUpdate& Scope)
{
    const bool bMoved = Scope.HasMoved();
    if (bMoved)
    {
        // Set only for the length of the transform update, where UpdateOverlaps takes the scope's
        // findings instead of querying. It must not outlast the call, as it points to the caller's
        // scope. Any other overlap state leaves it null.
        OverlapsFromScope = Scope.GetOverlapState() == EScopedOverlapState::IncludesOverlaps ? &Scope : nullptr;
        PropagateTransformUpdate();
        OverlapsFromScope = nullptr;
    }
    else if (Scope.GetOverlapState() == EScopedOverlapState::ForceUpdate && !Scope.SkipsOverlapUpdateUnlessMoved())
    {
        UpdateOverlaps();
    }
    for (const FHitResult& Hit : Scope.GetBlockingHits())
    {
        DispatchBlockingHit(Hit.GetActor(), Hit.GetComponent(), FVector(), Hit);
    }
}

// Works on the Z of the floor normal, where a smaller limit allows steeper slopes. With a limit of
// 0.71 and an angle of 60 degrees (cosine 0.5), Increase gives 0.5 and Decrease keeps 0.71; with
// 30 degrees (0.87), Increase keeps 0.71 and Decrease gives 0.87. So neither behaviour can act
// against its direction.
float FWalkableSlopeOverride::ModifyWalkableFloorZ(float InWalkableFloorZ) const
{
    const float AngleZ = float(std::cos(FMath::DegreesToRadians(WalkableSlopeAngle)));
    switch (WalkableSlopeBehavior)
    {
    case EWalkableSlopeBehavior::WalkableSlope_Increase:
        return std::min(InWalkableFloorZ, AngleZ);
    case EWalkableSlopeBehavior::WalkableSlope_Decrease:
        return std::max(InWalkableFloorZ, AngleZ);
    case EWalkableSlopeBehavior::WalkableSlope_Unwalkable:
        return 2.0f; // above every normal's Z
    case EWalkableSlopeBehavior::WalkableSlope_Default:
        break;
    }
    return InWalkableFloorZ;
}

bool UPrimitiveComponent::CanCharacterStepUp(const APawn* Pawn) const
{
    switch (CanCharacterStepUpOn)
    {
    case ECanBeCharacterBase::ECB_No:
        return false;
    case ECanBeCharacterBase::ECB_Owner:
        return GetOwner() != Pawn;
    case ECanBeCharacterBase::ECB_Yes:
        break;
    }
    return true;
}

// Impulses only add up here and move nothing by themselves: two of 100 leave 200. Velocity changes
// have their own sum.
void UPrimitiveComponent::AddImpulse(const FVector& Impulse, FName BoneName, bool bVelChange)
{
    (bVelChange ? AccumulatedVelocityChange : AccumulatedImpulse) += Impulse;
}

void UPrimitiveComponent::AddAngularImpulseInDegrees(const FVector& Impulse, FName BoneName, bool bVelChange) { AccumulatedAngularImpulse += Impulse; }

// Silent unless bNotifyRigidBodyCollision is set, also for the hits a movement scope has
// collected.
void UPrimitiveComponent::DispatchBlockingHit(AActor* OtherActor, UPrimitiveComponent* OtherComponent, const FVector& NormalImpulse, const FHitResult& Hit)
{
    if (bNotifyRigidBodyCollision)
    {
        OnComponentHit.Broadcast(this, OtherActor, OtherComponent, NormalImpulse, Hit);
    }
}

void UPrimitiveComponent::SetPhysicsLinearVelocity(const FVector& Velocity, bool bAddToCurrent, FName BoneName)
{
    LinearVelocity = bAddToCurrent ? LinearVelocity + Velocity : Velocity;
}

UAssetUserData* UPrimitiveComponent::GetAssetUserDataOfClass(const UClass* Class) const { return FindAssetUserDataOfClass(AssetUserData, Class); }

// Returns the first entry of the class or a class derived from it, so the list's order decides
// between several. Null entries are skipped, and a null class finds nothing.
UAssetUserData* FindAssetUserDataOfClass(const std::vector<UAssetUserData*>& UserData, const UClass* Class)
{
    for (UAssetUserData* Data : UserData)
    {
        if (Data && Class && Data->IsA(Class))
        {
            return Data;
        }
    }
    return nullptr;
}

// --- overlap events ---

namespace
{
// While handlers run, updates they cause wait for the end of the batch.
struct FOverlapBatch
{
    // Above 0 while overlap events are being raised; UpdateOverlaps then queues its component in
    // Pending instead of running.
    int32 Depth = 0;
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> Pending;
};
FOverlapBatch& Batch()
{
    static FOverlapBatch Instance;
    return Instance;
}

// Reads the overlap lists of A's components, not the scene, so its answer depends on whether a
// pair has been added or removed yet.
bool ActorsOverlap(const AActor* A, const AActor* B)
{
    if (!A || !B)
    {
        return false;
    }
    // The visit ends at the first of A's components that overlaps one of B's.
    return !A->ForEachComponent<UPrimitiveComponent>([B](const UPrimitiveComponent* Component) {
        for (const FOverlapInfo& Info : Component->GetOverlapInfos())
        {
            const UPrimitiveComponent* Other = Info.OverlapComponent.Get(true);
            if (Other && Other->GetOwner() == B)
            {
                return false;
            }
        }
        return true;
    });
}
} // namespace

// Switching off ends the present overlaps with their events, since UpdateOverlaps then finds
// nothing that overlaps; switching on begins those already there.
void UPrimitiveComponent::SetGenerateOverlapEvents(bool bInGenerate)
{
    bGenerateOverlapEvents = bInGenerate;
    UpdateOverlaps();
}

void UPrimitiveComponent::BeginComponentOverlap(UPrimitiveComponent* Other, int32 OtherItem)
{
    AActor* Owner = GetOwner();
    AActor* OtherOwner = Other->GetOwner();
    // Has to be asked before the pair enters the lists, as afterwards it would always find the
    // actors overlapping. So the actor event comes with the first pair of components: a second
    // pair between the same two actors raises only component events.
    const bool bActorsBegin = Owner != OtherOwner && !ActorsOverlap(Owner, OtherOwner);
    // Both lists are filled before any event, so handlers on either side see the overlap from both
    // components.
    OverlappingComponents.push_back({Other, OtherItem});
    Other->OverlappingComponents.push_back({this, -1});
    // Begun by this component's swept move when its sweep touched the other on the way.
    const auto Touch = std::find_if(SweepTouches.begin(), SweepTouches.end(), [Other](const FHitResult& Hit) { return Hit.GetComponent() == Other; });
    const bool bFromSweep = Touch != SweepTouches.end();
    // A copy, because a handler that moves this component fills SweepTouches anew while the second
    // event still needs the hit.
    const FHitResult SweepHit = bFromSweep ? *Touch : FHitResult();
    OnComponentBeginOverlap.Broadcast(this, OtherOwner, Other, OtherItem, bFromSweep, SweepHit);
    Other->OnComponentBeginOverlap.Broadcast(Other, Owner, this, -1, bFromSweep, SweepHit);
    if (bActorsBegin)
    {
        Owner->OnActorBeginOverlap.Broadcast(Owner, OtherOwner);
        OtherOwner->OnActorBeginOverlap.Broadcast(OtherOwner, Owner);
    }
}

// Takes the pair out of both lists and then raises the events; bRaiseOwn false silences this
// component and its owner only.
void UPrimitiveComponent::EndComponentOverlap(UPrimitiveComponent* Other, bool bRaiseOwn)
{
    const auto Is = [](const UPrimitiveComponent* Target) {
        return [Target](const FOverlapInfo& Info) { return Info.OverlapComponent.Get(true) == Target; };
    };
    std::erase_if(OverlappingComponents, Is(Other));
    std::erase_if(Other->OverlappingComponents, Is(this));
    AActor* Owner = GetOwner();
    AActor* OtherOwner = Other->GetOwner();
    // The mirror of BeginComponentOverlap: asked after the removal, so the actors' overlap ends
    // with their last pair of components.
    const bool bActorsEnd = Owner != OtherOwner && !ActorsOverlap(Owner, OtherOwner);
    if (bRaiseOwn)
    {
        OnComponentEndOverlap.Broadcast(this, OtherOwner, Other, -1);
    }
    Other->OnComponentEndOverlap.Broadcast(Other, Owner, this, -1);
    if (bActorsEnd)
    {
        if (bRaiseOwn)
        {
            Owner->OnActorEndOverlap.Broadcast(Owner, OtherOwner);
        }
        OtherOwner->OnActorEndOverlap.Broadcast(OtherOwner, Owner);
    }
}

// Takes the front entry anew each round, as handlers may change the list in between; every round
// removes at least one entry, so the loop ends. Entries whose component is gone are dropped
// without events. The raised depth makes updates asked for by handlers wait, so they cannot add
// overlaps while the list is being emptied.
void UPrimitiveComponent::ClearOverlaps(bool bRaiseOwn)
{
    ++Batch().Depth;
    while (!OverlappingComponents.empty())
    {
        UPrimitiveComponent* Other = OverlappingComponents.front().OverlapComponent.Get(true);
        if (!Other)
        {
            OverlappingComponents.erase(OverlappingComponents.begin());
            continue;
        }
        EndComponentOverlap(Other, bRaiseOwn);
    }
    --Batch().Depth;
}

// Brings the overlap list in line with the world: finds what overlaps now, ends what is no longer
// found, then begins what is new. If events are off, or the component is unregistered or has no
// query collision, nothing is found and so every present overlap ends.
void UPrimitiveComponent::UpdateOverlaps()
{
    FOverlapBatch& Pending = Batch();
    if (Pending.Depth > 0)
    {
        // Queued once however often handlers ask, since one later update covers all the changes up
        // to then.
        if (std::find(Pending.Pending.begin(), Pending.Pending.end(), TWeakObjectPtr<UPrimitiveComponent>(this)) == Pending.Pending.end())
        {
            Pending.Pending.emplace_back(this);
        }
        return;
    }
    AActor* Owner = GetOwner();
    if (IsBeingDestroyed() || (Owner && Owner->IsActorBeingDestroyed()))
    {
        return;
    }
    // What overlaps now, in the scene's stable order. The lists are this thread's own, reused: what handlers cause
    // is updated only after this update is done with them.
    OverlapsUpdatedAt = GetComponentTransform();
    bOverlapsUpdatedAtKnown = true;
    thread_local std::vector<std::pair<UPrimitiveComponent*, int32>> Now;
    thread_local std::vector<UPrimitiveComponent*> Ended;
    Now.clear();
    Ended.clear();
    const UWorld* World = GetWorld();
    if (OverlapsFromScope && IsRegistered() && bGenerateOverlapEvents && CollisionEnabledHasQuery(CollisionEnabled))
    {
        // The moves of the scope found the overlaps at its end.
        const std::vector<FOverlapInfo>& Found = OverlapsFromScope->GetPendingOverlaps();
        // Only the entries from this index on hold at the scope's end; the earlier ones were met
        // on the way. With five entries and index 3, entries 3 and 4 count. A negative index means
        // none does, and the loop starts past the end.
        const int32 First = OverlapsFromScope->GetFinalOverlapCandidatesIndex();
        for (size_t Index = First < 0 ? Found.size() : size_t(First); Index < Found.size(); ++Index)
        {
            UPrimitiveComponent* Other = Found[Index].OverlapComponent.Get();
            if (Other && Other != this && Other->GetOwner() != Owner && Other->bGenerateOverlapEvents && Other->IsRegistered() &&
                std::none_of(Now.begin(), Now.end(), [Other](const auto& Entry) { return Entry.first == Other; }))
            {
                Now.emplace_back(Other, Found[Index].Item);
            }
        }
    }
    else if (World && IsRegistered() && bGenerateOverlapEvents && CollisionEnabledHasQuery(CollisionEnabled) && CollisionBody.NumBodies > 0)
    {
        // (A component without a body has no shape to overlap with: the query would find nothing.)
        thread_local std::vector<FOverlapResult> Overlaps;
        thread_local FCollisionQueryParams Params(FName("UpdateOverlaps"));
        // Params is reused between calls, so the owner ignored by the previous component has to go
        // first.
        Params.IgnoredActors.Reset();
        Params.AddIgnoredActor(Owner);
        World->ComponentOverlapMulti(Overlaps, this, GetComponentLocation(), GetComponentQuat(), Params);
        for (const FOverlapResult& Overlap : Overlaps)
        {
            UPrimitiveComponent* Other = Overlap.GetComponent();
            // Both sides must generate overlap events, and a blocking result is a contact, not an
            // overlap.
            if (Other && !Overlap.bBlockingHit && Other->bGenerateOverlapEvents && Other->IsRegistered())
            {
                Now.emplace_back(Other, Overlap.ItemIndex);
            }
        }
    }
    // From here on handlers run. The raised depth keeps them from re-entering this method and
    // overwriting Now and Ended, which all components on the thread share.
    ++Pending.Depth;
    // The ended ones are collected first, as EndComponentOverlap erases from the list walked here.
    for (const FOverlapInfo& Info : OverlappingComponents)
    {
        UPrimitiveComponent* Other = Info.OverlapComponent.Get(true);
        if (Other && std::none_of(Now.begin(), Now.end(), [Other](const auto& Entry) { return Entry.first == Other; }))
        {
            Ended.push_back(Other);
        }
    }
    for (UPrimitiveComponent* Other : Ended)
    {
        EndComponentOverlap(Other, true);
    }
    for (const auto& [Other, Item] : Now)
    {
        // Also catches a component that the query returned twice, for example for two of its
        // bodies: the first entry begins the overlap and the second finds it listed.
        if (!IsOverlappingComponent(Other))
        {
            BeginComponentOverlap(Other, Item);
        }
    }
    --Pending.Depth;
    if (Pending.Depth == 0)
    {
        std::vector<TWeakObjectPtr<UPrimitiveComponent>> Caused;
        // Swapped out before the loop, because each update below runs a batch of its own that may
        // queue into Pending again. The weak pointers skip components destroyed by a handler in
        // the meantime.
        Caused.swap(Pending.Pending);
        for (const TWeakObjectPtr<UPrimitiveComponent>& Component : Caused)
        {
            if (UPrimitiveComponent* Live = Component.Get())
            {
                Live->UpdateOverlaps();
            }
        }
    }
}

void UPrimitiveComponent::GetOverlappingComponents(std::vector<UPrimitiveComponent*>& OutComponents) const
{
    OutComponents.clear();
    for (const FOverlapInfo& Info : OverlappingComponents)
    {
        if (UPrimitiveComponent* Other = Info.OverlapComponent.Get())
        {
            OutComponents.push_back(Other);
        }
    }
}

// An actor that overlaps with several of its components is listed once, in the place of its first
// overlap. A null filter accepts every class.
void UPrimitiveComponent::GetOverlappingActors(std::vector<AActor*>& OutActors, const UClass* ClassFilter) const
{
    OutActors.clear();
    for (const FOverlapInfo& Info : OverlappingComponents)
    {
        const UPrimitiveComponent* Other = Info.OverlapComponent.Get();
        AActor* Actor = Other ? Other->GetOwner() : nullptr;
        if (Actor && (!ClassFilter || Actor->IsA(ClassFilter)) && std::find(OutActors.begin(), OutActors.end(), Actor) == OutActors.end())
        {
            OutActors.push_back(Actor);
        }
    }
}

bool UPrimitiveComponent::IsOverlappingActor(const AActor* Other) const
{
    return Other && std::any_of(OverlappingComponents.begin(), OverlappingComponents.end(), [Other](const FOverlapInfo& Info) {
               const UPrimitiveComponent* Component = Info.OverlapComponent.Get();
               return Component && Component->GetOwner() == Other;
           });
}

bool UPrimitiveComponent::IsOverlappingComponent(const UPrimitiveComponent* Other) const
{
    return Other && std::any_of(OverlappingComponents.begin(), OverlappingComponents.end(),
                                [Other](const FOverlapInfo& Info) { return Info.OverlapComponent.Get(true) == Other; });
}

void UPrimitiveComponent::SetCustomPrimitiveDataFloat(int32 DataIndex, float Value)
{
    if (DataIndex < 0)
    {
        return;
    }
    // The list grows to reach the index and fills the gap with zeros: index 3 on an empty list
    // gives four values.
    if (size_t(DataIndex) >= CustomPrimitiveData.size())
    {
        CustomPrimitiveData.resize(size_t(DataIndex) + 1, 0.0f);
    }
    float& Stored = CustomPrimitiveData[size_t(DataIndex)];
    // Compares bits rather than values, so setting the same NaN again does not rebuild the proxy,
    // while a change from 0 to -0 does.
    if (std::memcmp(&Stored, &Value, sizeof(float)) != 0)
    {
        Stored = Value;
        MarkRenderStateDirty();
    }
}

void UPrimitiveComponent::SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2)
{
    // Unchanged channels return early, which saves building a new scene proxy for nothing.
    if (LightingChannels[0] == bChannel0 && LightingChannels[1] == bChannel1 && LightingChannels[2] == bChannel2)
    {
        return;
    }
    LightingChannels[0] = bChannel0;
    LightingChannels[1] = bChannel1;
    LightingChannels[2] = bChannel2;
    MarkRenderStateDirty();
}

// The location is only recorded and adds no turning impulse here. Impulses add up, but a second
// call replaces the location of the first.
void UPrimitiveComponent::AddImpulseAtLocation(const FVector& Impulse, const FVector& Location, FName BoneName, bool bVelChange)
{
    AddImpulse(Impulse, BoneName, bVelChange);
    LastImpulseLocation = Location;
}
