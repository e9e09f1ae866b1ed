#pragma once
// A scene component with a shape that can collide, be rendered and be picked. While registered in a world, its
// body (GetBodyShapes) is in the world's collision scene and moves with it.
#include "Framework/BodySetup.h"
#include "Framework/CollisionQueries.h"
#include "Framework/SceneComponent.h"

// The way out of a penetration: move by Direction times Distance.
struct FMTDResult
{
    FVector Direction;
    float Distance = 0.0f;
};

class UPrimitiveComponent : public USceneComponent
{
    QS_CLASS(UPrimitiveComponent, USceneComponent)
public:
    // Whether the component can be picked (clicked in tools, selected in the editor).
    void SetSelectable(bool bInSelectable) { bSelectable = bInSelectable; }
    bool IsSelectable() const { return bSelectable; }

    // --- collision settings ---
    ECollisionChannel GetCollisionObjectType() const { return ObjectType; }
    void SetCollisionObjectType(ECollisionChannel Channel);
    ECollisionEnabled GetCollisionEnabled() const { return CollisionEnabled; }
    void SetCollisionEnabled(ECollisionEnabled NewEnabled);
    ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const { return CollisionResponses.GetResponse(Channel); }
    const FCollisionResponseContainer& GetCollisionResponseToChannels() const { return CollisionResponses; }
    void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse Response);
    void SetCollisionResponseToAllChannels(ECollisionResponse Response);
    // Takes the named profile's object type, enabled state and responses. An unknown name logs a line naming the
    // component and the profile and keeps the settings as they were.
    void SetCollisionProfileName(FName ProfileName);
    FName GetCollisionProfileName() const { return CollisionProfileName; }

    // --- moving ---
    // A swept move: the component's shape (GetCollisionShape) is swept from where it is with its channel and
    // responses (trace tag "MoveComponent", its owner and the move-ignore lists passed through) and stops at the
    // first blocking hit, pulled back a little; a hit it starts inside and moves out of is passed through. Moves of
    // less than MinMovementDistance do not happen; a teleport, or a move without bSweep, goes straight to the end.
    // Nothing moves while the component or its owner is being destroyed.
    bool MoveComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit = nullptr,
                       ETeleportType Teleport = ETeleportType::None) override;
    static constexpr double MinMovementDistance = 4.0 * FMath::KindaSmallNumber;
    void IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore);
    void IgnoreComponentWhenMoving(UPrimitiveComponent* Component, bool bShouldIgnore);
    const std::vector<TWeakObjectPtr<AActor>>& GetMoveIgnoreActors() const { return MoveIgnoreActors; }
    const std::vector<TWeakObjectPtr<UPrimitiveComponent>>& GetMoveIgnoreComponents() const { return MoveIgnoreComponents; }
    void ClearMoveIgnoreActors() { MoveIgnoreActors.clear(); }
    // The query shape of its body's first simple shape at its scale, grown by Inflation; a line when it has none.
    virtual FCollisionShape GetCollisionShape(float Inflation = 0.0f) const;

    // --- queries against this component alone (any thread) ---
    // A line against its collision, whatever its responses.
    bool LineTraceComponent(FHitResult& OutHit, const FVector& Start, const FVector& End, const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
    // How the shape at the pose gets out of this component (for depenetration); false when they do not overlap.
    bool ComputePenetration(FMTDResult& OutMTD, const FCollisionShape& Shape, const FVector& Position, const FQuat& Rotation) const;
    // The squared distance from the point to its collision and the closest point on it (0 and the point inside);
    // false for a component without collision.
    bool GetSquaredDistanceToCollision(const FVector& Point, float& OutSquaredDistance, FVector& OutClosestPoint) const;

    // The shapes of its body in the collision world, unscaled (its scale applies); none here.
    virtual void GetBodyShapes(std::vector<FPhysShape>& OutShapes) const {}
    // What errors about its shapes name as their document: the component's path here.
    virtual FString GetBodyDocument() const { return GetPathName(); }
    // Builds its body again after its shapes changed.
    void RecreatePhysicsState();

    bool bSelectable = true;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void OnUpdateTransform() override;

    // Set by content; applied as the component registers (an empty name keeps the settings below).
    FName CollisionProfileName;
    ECollisionChannel ObjectType = ECollisionChannel::ECC_WorldStatic;
    ECollisionEnabled CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    FCollisionResponseContainer CollisionResponses;

private:
    std::vector<TWeakObjectPtr<AActor>> MoveIgnoreActors;
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> MoveIgnoreComponents;
    void NotifyCollisionChanged();
    ICollisionScene* GetScene() const;
};
