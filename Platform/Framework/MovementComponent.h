#pragma once
// The base of every mover: it moves one scene component (the updated component, by default its owner's root)
// with sweeps, resolves penetrations and slides along what it hits. Subclasses decide the velocity.
#include "Framework/ActorComponent.h"
#include "Framework/CollisionQueries.h"
#include "Framework/SceneComponent.h"

class UPrimitiveComponent;

class UMovementComponent : public UActorComponent
{
    QS_CLASS(UMovementComponent, UActorComponent)
public:
    UMovementComponent();

    // The component this one moves; null stops all movement. Registration picks the owner's root when none is set.
    virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);
    USceneComponent* UpdatedComponent = nullptr;
    // The updated component when it is a primitive component (it then collides), else null.
    UPrimitiveComponent* UpdatedPrimitive = nullptr;

    // Centimetres per second, in world space.
    FVector Velocity;

    virtual float GetMaxSpeed() const { return 0.0f; }
    virtual void StopMovementImmediately() { Velocity = FVector(); }
    // Gravity along the world's vertical (negative: down), cm/s².
    virtual float GetGravityZ() const;

    // --- gravity direction: every routine works against it; the default is the world's -Z ---
    bool HasCustomGravity() const { return bHasCustomGravity; }
    FVector GetGravityDirection() const { return GravityDirection; }
    // A zero direction is refused (the old direction stays).
    void SetGravityDirection(const FVector& Direction);
    // The rotation taking world space to the space whose -Z is the gravity direction; identity by default.
    const FQuat& GetWorldToGravityTransform() const { return WorldToGravity; }
    FQuat GetGravityToWorldTransform() const { return GetWorldToGravityTransform().Inverse(); }

    // --- moving the updated component ---
    // Where the moves start from: the updated component's transform (a subclass that moves a copy answers the copy's).
    virtual FVector GetUpdatedLocation() const;
    virtual FQuat GetUpdatedQuat() const;
    // Moves it (MoveComponent's rules); answers whether it moved. Subclasses may reroute the move.
    virtual bool MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit = nullptr,
                                      ETeleportType Teleport = ETeleportType::None);
    // A swept move that, when it starts inside something, pushes out of it and tries the move once more.
    virtual bool SafeMoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult& OutHit,
                                          ETeleportType Teleport = ETeleportType::None);
    // The way out of the penetration a hit started in: along its normal by its depth plus a pull-back.
    virtual FVector GetPenetrationAdjustment(const FHitResult& Hit) const;
    // Tries to move out of a penetration by the adjustment: a free spot is taken at once, else sweeps out, then
    // the adjustment combined with a second one, then with the attempted move. Answers whether it moved.
    virtual bool ResolvePenetration(const FVector& Adjustment, const FHitResult& Hit, const FQuat& NewRotation);
    // The part of Delta (times Time) along the surface of Normal.
    virtual FVector ComputeSlideVector(const FVector& Delta, float Time, const FVector& Normal, const FHitResult& Hit) const;
    // After a blocking hit: slides along the surface for the rest of the move, and along a second wall when the
    // slide hits one. Answers the fraction of the move's time that was used.
    virtual float SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit, bool bHandleImpact = false);
    // The delta changed for a slide that hit a second wall (Hit) after the first (OldHitNormal).
    virtual void TwoWallAdjust(FVector& Delta, const FHitResult& Hit, const FVector& OldHitNormal) const;
    // Something blocked the move: a hook (the base does nothing).
    virtual void HandleImpact(const FHitResult& Hit, float TimeSlice = 0.0f, const FVector& MoveDelta = FVector()) {}

    // The pull-back added to a penetration's depth when pushing out, and the growth of the overlap test's shape.
    static constexpr float PenetrationPullbackDistance = 0.125f;
    static constexpr float PenetrationOverlapCheckInflation = 0.100f;

protected:
    void OnRegister() override;
    // Whether the updated component exists, is not being destroyed and neither is its owner (a subclass that moves a
    // copy on another thread answers from the copy).
    virtual bool HasValidUpdatedComponent() const;
    // Set when a move was a teleport (penetration resolution): the velocity is not taken from that move.
    bool bJustTeleported = false;
    // A step or rotation that is no finite number (a move input of 3.4e38 overflows the velocity) would put the
    // component nowhere: it is refused, the component stays where it was, and a velocity of no number stops. The
    // component's first refusal is logged. Answers whether the move is refused.
    bool RefuseNonFiniteMove(const FVector& Delta, const FQuat& NewRotation);

private:
    bool bReportedNonFiniteMove = false;
    FVector GravityDirection = FVector(0, 0, -1);
    // Kept with the direction: movement asks for it many times a frame.
    FQuat WorldToGravity;
    bool bHasCustomGravity = false;
};
