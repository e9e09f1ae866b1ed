#pragma once
// A component with a transform relative to its attach parent (or to the world when it has none).
#include "Framework/ActorComponent.h"

struct FHitResult;
class FScopedMovementUpdate;

// How a move treats what it passes: a teleport goes straight to its end without any test.
enum class ETeleportType : uint8
{
    None,
    TeleportPhysics,
    ResetPhysics,
};

// How an attachment treats one part (location, rotation, scale) of the attached component's transform: keep its
// relative value, keep its world value, or snap to the parent (the relative part becomes the identity's).
enum class EAttachmentRule : uint8
{
    KeepRelative,
    KeepWorld,
    SnapToTarget,
};

// How a component may move: a static one never does, a stationary one changes in other ways only, a movable one
// moves at run time.
enum class EComponentMobility : uint8
{
    Static,
    Stationary,
    Movable,
};

struct FAttachmentTransformRules
{
    EAttachmentRule LocationRule = EAttachmentRule::KeepRelative;
    EAttachmentRule RotationRule = EAttachmentRule::KeepRelative;
    EAttachmentRule ScaleRule = EAttachmentRule::KeepRelative;
};

class USceneComponent : public UActorComponent
{
    QS_CLASS(USceneComponent, UActorComponent)
public:
    const FTransform& GetRelativeTransform() const { return RelativeTransform; }
    // The velocity the component moves at (cm/s), as its mover sets it; zero for a component nothing moves.
    FVector GetComponentVelocity() const { return ComponentVelocity; }
    FVector ComponentVelocity;
    FVector GetRelativeLocation() const { return RelativeTransform.GetLocation(); }
    FRotator GetRelativeRotation() const { return RelativeTransform.Rotator(); }
    void SetRelativeTransform(const FTransform& Transform);
    void SetRelativeLocation(const FVector& Location);
    void SetRelativeRotation(const FRotator& Rotation);
    void SetRelativeLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    void SetRelativeScale3D(const FVector& Scale);

    // The world transform: a plain read of what every change of the relative transform, the attachment or an
    // ancestor's transform keeps up to date at once, so workers may read it while the game thread moves nothing.
    // A component hanging from a live socket of its parent (a bone, an arm's end), or below one, follows it
    // from the socket at each read instead.
    FTransform GetComponentTransform() const { return bWorldFollowsLiveSocket ? ComputeWorldTransform() : ComponentToWorld; }
    // Each part read alone: the whole transform is copied only for a component that follows a live socket.
    FVector GetComponentLocation() const { return bWorldFollowsLiveSocket ? ComputeWorldTransform().GetLocation() : ComponentToWorld.GetLocation(); }
    FRotator GetComponentRotation() const { return GetComponentQuat().Rotator(); }
    FQuat GetComponentQuat() const { return bWorldFollowsLiveSocket ? ComputeWorldTransform().GetRotation() : ComponentToWorld.GetRotation(); }
    FVector GetComponentScale() const { return bWorldFollowsLiveSocket ? ComputeWorldTransform().GetScale3D() : ComponentToWorld.GetScale3D(); }
    FVector GetForwardVector() const { return GetComponentQuat().RotateVector(FVector::ForwardVector()); }
    FVector GetRightVector() const { return GetComponentQuat().RotateVector(FVector::RightVector()); }
    FVector GetUpVector() const { return GetComponentQuat().RotateVector(FVector::UpVector()); }
    void SetWorldTransform(const FTransform& Transform);
    void SetWorldLocation(const FVector& Location);
    void SetWorldRotation(const FRotator& Rotation);
    void SetWorldLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    void AddWorldOffset(const FVector& Delta) { SetWorldLocation(GetComponentLocation() + Delta); }
    // Moves by Delta, turning to NewRotation. A scene component just goes there; a primitive component sweeps its
    // shape when bSweep (UPrimitiveComponent). OutHit, when given, gets the blocking hit or a result with Time 1.
    // Answers whether the component moved or turned.
    virtual bool MoveComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit = nullptr,
                               ETeleportType Teleport = ETeleportType::None);
    bool SetWorldLocation(const FVector& Location, bool bSweep, FHitResult* OutHit = nullptr, ETeleportType Teleport = ETeleportType::None);
    bool SetWorldRotation(const FRotator& Rotation, bool bSweep, FHitResult* OutHit = nullptr, ETeleportType Teleport = ETeleportType::None);
    bool AddWorldOffset(const FVector& Delta, bool bSweep, FHitResult* OutHit = nullptr, ETeleportType Teleport = ETeleportType::None);

    // Attaches keeping the relative transform (bKeepWorld keeps the world transform instead).
    bool SetupAttachment(USceneComponent* Parent, FName Socket = NAME_None);
    bool AttachToComponent(USceneComponent* Parent, bool bKeepWorld, FName Socket = NAME_None);
    // Attaches with a rule per part of the transform; false (nothing changes) for itself or a descendant.
    bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName Socket = NAME_None);
    void DetachFromComponent(bool bKeepWorld = true);
    USceneComponent* GetAttachParent() const { return AttachParent; }
    const std::vector<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
    FName GetAttachSocketName() const { return AttachSocketName; }
    // The transform of a named socket in world space; components without sockets answer their own transform.
    virtual FTransform GetSocketTransform(FName Socket) const;
    // Whether the socket's transform can change with no call on this component (a pose, an arm's length): what
    // hangs there then follows it at each read. A class whose GetSocketTransform answers anything but its own
    // transform for a socket (NAME_None included) answers true for that socket.
    virtual bool IsSocketTransformLive(FName Socket) const { return false; }
    virtual bool DoesSocketExist(FName Socket) const { return false; }

    // A destroyed component leaves its parent's children, and its children (of any actor) stay where they are in
    // the world, unattached.
    void OnComponentDestroyed(bool bDestroyingHierarchy) override;

    EComponentMobility Mobility = EComponentMobility::Movable;
    void SetMobility(EComponentMobility NewMobility) { Mobility = NewMobility; }
    EComponentMobility GetMobility() const { return Mobility; }

    void SetVisibility(bool bNewVisible, bool bPropagateToChildren = false);
    bool IsVisible() const { return bVisible; }
    void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
    bool bHiddenInGame = false;

    // Raised with this component after its world transform changed (a move of its own or of an attach parent; once
    // for a deferred scope's moves, when it closes). Listeners bind and unbind by handle.
    TMulticastDelegate<void(USceneComponent* UpdatedComponent)> TransformUpdated;

    // --- scoped movement updates (Framework/ScopedMovementUpdate.h) ---
    // The open scopes, innermost last.
    const std::vector<FScopedMovementUpdate*>& GetScopedMovementStack() const { return ScopedMovementStack; }
    FScopedMovementUpdate* GetCurrentScopedMovement() const { return ScopedMovementStack.empty() ? nullptr : ScopedMovementStack.back(); }
    // The innermost open scope defers what moves set off.
    bool IsDeferringMovementUpdates() const;

protected:
    virtual void OnUpdateTransform() {}
    // The outermost deferring scope closes: what its moves held back happens now, once.
    virtual void EndScopedMovementUpdate(FScopedMovementUpdate& Scope);

private:
    friend class FScopedMovementUpdate;
    std::vector<FScopedMovementUpdate*> ScopedMovementStack;

protected:
    // The component's and its children's transform update (held back while a scope defers updates).
    void PropagateTransformUpdate();

private:
    // The relative transform that puts the component at World under its current parent and socket.
    FTransform RelativeForWorld(const FTransform& World) const;
    // The relative transform on the parent's socket, as it stands now.
    FTransform ComputeWorldTransform() const;
    // Refreshes the kept world transforms of the component and its descendants (no update goes out).
    void UpdateComponentToWorld();
    // The relative transform or the attachment changed: world transforms at once, then the update.
    void TransformChanged();
    FTransform RelativeTransform;
    FTransform ComponentToWorld;
    bool bWorldFollowsLiveSocket = false;
    USceneComponent* AttachParent = nullptr;
    std::vector<USceneComponent*> AttachChildren;
    FName AttachSocketName;
    bool bVisible = true;
};
