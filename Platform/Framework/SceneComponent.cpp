/*
 * Keeps a tree of components whose world transforms follow from relative transforms and
 * attachments. The relative and world setters end in SetRelativeTransform, which stores the value,
 * refreshes the cached world transforms down the tree and then sends the update to listeners and
 * children. The refresh runs at once, while the update waits if the innermost movement scope
 * defers it. A component below a live socket is computed through its parent at each read instead
 * of from the cache. Parent pointer and child list describe the same link and have to change
 * together.
 */
#include "Framework/SceneComponent.h"
#include "Framework/ScopedMovementUpdate.h"
#include "Framework/CollisionQueries.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cstring>

QS_IMPLEMENT_CLASS(USceneComponent, "Engine", [](auto& C) { QS_PROPERTY(C, bHiddenInGame); })

namespace
{
// Bit for bit, so that a change of a zero's sign still counts as a change.
bool IsSameTransform(const FTransform& A, const FTransform& B)
{
    // Padding bytes have no defined value, so with them two equal transforms could compare as
    // different.
    static_assert(sizeof(FTransform) == 10 * sizeof(double), "a transform is ten doubles without padding");
    return std::memcmp(&A, &B, sizeof(FTransform)) == 0;
}
} // namespace

void USceneComponent::SetRelativeTransform(const FTransform& Transform)
{
    // An unchanged relative transform leaves every world transform below it as it is; the update still goes out.
    if (!IsSameTransform(Transform, RelativeTransform))
    {
        RelativeTransform = Transform;
        UpdateComponentToWorld();
    }
    PropagateTransformUpdate();
}

void USceneComponent::SetRelativeLocation(const FVector& Location)
{
    // Edits a copy so that SetRelativeTransform can still compare new with old. Writing
    // RelativeTransform directly would make the change look like none and skip the refresh.
    FTransform Transform = RelativeTransform;
    Transform.SetLocation(Location);
    SetRelativeTransform(Transform);
}

void USceneComponent::SetRelativeRotation(const FRotator& Rotation)
{
    FTransform Transform = RelativeTransform;
    Transform.SetRotation(Rotation.Quaternion());
    SetRelativeTransform(Transform);
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    FTransform Transform = RelativeTransform;
    Transform.SetLocation(Location);
    Transform.SetRotation(Rotation.Quaternion());
    SetRelativeTransform(Transform);
}

void USceneComponent::SetRelativeScale3D(const FVector& Scale)
{
    FTransform Transform = RelativeTransform;
    Transform.SetScale3D(Scale);
    SetRelativeTransform(Transform);
}

FTransform USceneComponent::ComputeWorldTransform() const
{
    if (!AttachParent)
    {
        return RelativeTransform;
    }
    // The relative transform is applied first, then the socket's. RelativeForWorld undoes this
    // product, so the two must change together.
    return RelativeTransform * AttachParent->GetSocketTransform(AttachSocketName);
}

void USceneComponent::UpdateComponentToWorld()
{
    // The parent's flag counts too, since whatever hangs below a live socket moves with it.
    // Parents have to be settled before their children, which read the parent's flag and world
    // transform here.
    bWorldFollowsLiveSocket = AttachParent && (AttachParent->bWorldFollowsLiveSocket || AttachParent->IsSocketTransformLive(AttachSocketName));
    if (!bWorldFollowsLiveSocket)
    {
        ComponentToWorld = ComputeWorldTransform();
    }
    for (USceneComponent* Child : AttachChildren)
    {
        Child->UpdateComponentToWorld();
    }
}

// Unlike SetRelativeTransform this refreshes without comparing, because a new parent can change
// the world transform while the relative one stays the same.
void USceneComponent::TransformChanged()
{
    // The world transforms go at once, also while a scope defers the update: a child reads its parent's move
    // before the scope closes.
    UpdateComponentToWorld();
    PropagateTransformUpdate();
}

void USceneComponent::SetWorldTransform(const FTransform& Transform)
{
    if (!AttachParent)
    {
        SetRelativeTransform(Transform);
        return;
    }
    SetRelativeTransform(RelativeForWorld(Transform));
}

// Works against the parent's socket as it stands now, part by part. Scale is divided per axis: a
// world scale of 3 under a parent scale of 2 gives 1.5, and a parent scale of 0 gives 0 instead of
// a division by zero.
FTransform USceneComponent::RelativeForWorld(const FTransform& World) const
{
    if (!AttachParent)
    {
        return World;
    }
    const FTransform Parent = AttachParent->GetSocketTransform(AttachSocketName);
    FTransform Relative;
    Relative.Rotation = Parent.Rotation.Inverse() * World.Rotation;
    Relative.Translation = Parent.InverseTransformPosition(World.Translation);
    const FVector& PS = Parent.Scale3D;
    Relative.Scale3D = FVector(PS.X ? World.Scale3D.X / PS.X : 0, PS.Y ? World.Scale3D.Y / PS.Y : 0, PS.Z ? World.Scale3D.Z / PS.Z : 0);
    return Relative;
}

void USceneComponent::SetWorldLocation(const FVector& Location)
{
    FTransform T = GetComponentTransform();
    T.SetLocation(Location);
    SetWorldTransform(T);
}

void USceneComponent::SetWorldRotation(const FRotator& Rotation)
{
    FTransform T = GetComponentTransform();
    T.SetRotation(Rotation.Quaternion());
    SetWorldTransform(T);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    FTransform T = GetComponentTransform();
    T.SetLocation(Location);
    T.SetRotation(Rotation.Quaternion());
    SetWorldTransform(T);
}

bool USceneComponent::SetupAttachment(USceneComponent* Parent, FName Socket) { return AttachToComponent(Parent, false, Socket); }

bool USceneComponent::AttachToComponent(USceneComponent* Parent, bool bKeepWorld, FName Socket)
{
    if (Parent == this)
    {
        return false;
    }
    // Walks up from the new parent; meeting this component means that parent is one of its
    // descendants. In a cycle the recursive refresh and update would never end. A null parent
    // skips the walk, and the component ends up unattached.
    for (USceneComponent* Ancestor = Parent; Ancestor; Ancestor = Ancestor->AttachParent)
    {
        if (Ancestor == this)
        {
            return false; // would make a cycle
        }
    }
    // Read before detaching, which drops the old parent's share of the world transform.
    const FTransform World = GetComponentTransform();
    DetachFromComponent(false);
    AttachParent = Parent;
    AttachSocketName = Socket;
    if (Parent)
    {
        Parent->AttachChildren.push_back(this);
    }
    if (bKeepWorld)
    {
        SetWorldTransform(World);
    }
    else
    {
        TransformChanged();
    }
    return true;
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName Socket)
{
    const FTransform World = GetComponentTransform();
    const FTransform Relative = RelativeTransform;
    if (!AttachToComponent(Parent, false, Socket))
    {
        return false;
    }
    // Computed after attaching, since RelativeForWorld measures against the current parent, while
    // World was read under the old one. With the rules SnapToTarget, KeepWorld and KeepRelative
    // for location, rotation and scale, the translation comes from Snapped, the rotation from
    // KeptWorld and the scale from Relative.
    const FTransform KeptWorld = RelativeForWorld(World);
    const FTransform Snapped;
    auto Pick = [&](EAttachmentRule Rule) -> const FTransform& {
        return Rule == EAttachmentRule::KeepWorld ? KeptWorld : Rule == EAttachmentRule::SnapToTarget ? Snapped : Relative;
    };
    FTransform Result;
    Result.Translation = Pick(Rules.LocationRule).Translation;
    Result.Rotation = Pick(Rules.RotationRule).Rotation;
    Result.Scale3D = Pick(Rules.ScaleRule).Scale3D;
    SetRelativeTransform(Result);
    return true;
}

void USceneComponent::DetachFromComponent(bool bKeepWorld)
{
    if (!AttachParent)
    {
        return;
    }
    // Read while the parent is still set: a component on a live socket is computed through it.
    const FTransform World = GetComponentTransform();
    std::erase(AttachParent->AttachChildren, this);
    AttachParent = nullptr;
    AttachSocketName = NAME_None;
    if (bKeepWorld)
    {
        RelativeTransform = World;
    }
    TransformChanged();
}

void USceneComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
    // No transform update goes out: nothing's world transform changes.
    for (USceneComponent* Child : std::vector<USceneComponent*>(AttachChildren))
    {
        // Has to come before the parent is cleared, as a child on a live socket still reads its
        // world transform through it. UpdateComponentToWorld then turns the child's live flag off
        // and refreshes its descendants.
        Child->RelativeTransform = Child->GetComponentTransform();
        Child->AttachParent = nullptr;
        Child->AttachSocketName = NAME_None;
        Child->UpdateComponentToWorld();
    }
    AttachChildren.clear();
    if (AttachParent)
    {
        std::erase(AttachParent->AttachChildren, this);
        AttachParent = nullptr;
        AttachSocketName = NAME_None;
        UpdateComponentToWorld();
    }
    UActorComponent::OnComponentDestroyed(bDestroyingHierarchy);
}

FTransform USceneComponent::GetSocketTransform(FName Socket) const { return GetComponentTransform(); }

void USceneComponent::SetVisibility(bool bNewVisible, bool bPropagateToChildren)
{
    bVisible = bNewVisible;
    if (bPropagateToChildren)
    {
        for (USceneComponent* Child : AttachChildren)
        {
            Child->SetVisibility(bNewVisible, true);
        }
    }
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
    bHiddenInGame = bNewHidden;
    if (bPropagateToChildren)
    {
        for (USceneComponent* Child : AttachChildren)
        {
            Child->SetHiddenInGame(bNewHidden, true);
        }
    }
}

bool USceneComponent::IsDeferringMovementUpdates() const
{
    return !ScopedMovementStack.empty() && ScopedMovementStack.back()->IsDeferringUpdates();
}

void USceneComponent::EndScopedMovementUpdate(FScopedMovementUpdate& Scope)
{
    if (Scope.HasMoved())
    {
        // PropagateTransformUpdate looks at the stack again, so the update goes out only if the
        // innermost scope still on it, if any, does not defer.
        PropagateTransformUpdate();
    }
}

void USceneComponent::PropagateTransformUpdate()
{
    if (IsDeferringMovementUpdates())
    {
        // The outermost deferring scope makes the update when it closes; until then the last known overlaps of
        // the scope no longer hold.
        ScopedMovementStack.back()->SetOverlapState(EScopedOverlapState::NotYetKnown);
        return;
    }
    // The component's own hook runs first, then the listeners, then the children. Each child
    // checks its own scopes, so one that defers holds back its whole branch.
    OnUpdateTransform();
    TransformUpdated.Broadcast(this);
    for (USceneComponent* Child : AttachChildren)
    {
        Child->PropagateTransformUpdate();
    }
}

bool USceneComponent::MoveComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
    const FTransform Before = GetComponentTransform();
    if (OutHit)
    {
        *OutHit = FHitResult(Before.GetLocation(), Before.GetLocation() + Delta);
    }
    // The location test has a tolerance of zero, so the smallest nonzero Delta is a move. A turn
    // within KindaSmallNumber is dropped when Delta is zero, but applied along with a nonzero
    // Delta.
    if (Delta.IsNearlyZero(0.0) && NewRotation.Equals(Before.GetRotation(), FMath::KindaSmallNumber))
    {
        return false;
    }
    FTransform After = Before;
    After.SetLocation(Before.GetLocation() + Delta);
    After.SetRotation(NewRotation);
    SetWorldTransform(After);
    return true;
}

bool USceneComponent::SetWorldLocation(const FVector& Location, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
    // Goes through the virtual MoveComponent, so a derived class's way of moving applies; the
    // overload without bSweep sets the transform directly.
    return MoveComponent(Location - GetComponentLocation(), GetComponentQuat(), bSweep, OutHit, Teleport);
}

bool USceneComponent::SetWorldRotation(const FRotator& Rotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
    return MoveComponent(FVector(), Rotation.Quaternion(), bSweep, OutHit, Teleport);
}

bool USceneComponent::AddWorldOffset(const FVector& Delta, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
    return MoveComponent(Delta, GetComponentQuat(), bSweep, OutHit, Teleport);
}
