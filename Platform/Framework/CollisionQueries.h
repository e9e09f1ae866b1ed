#pragma once
// Collision queries of a world: the channels, shapes and parameters they take and the results they answer.
//
// The world hands them to its collision scene (ICollisionScene), which the physics layer installs. A world
// without one has nothing to collide with: overlaps find nothing and every teleport spot is free.
#include "Core/Math.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class UPrimitiveComponent;

QS_ENUM(ECollisionChannel, uint8, ECC_WorldStatic, ECC_WorldDynamic, ECC_Pawn, ECC_Visibility, ECC_Camera, ECC_PhysicsBody, ECC_Vehicle,
        ECC_Destructible, ECC_GameTraceChannel1, ECC_GameTraceChannel2, ECC_GameTraceChannel3, ECC_GameTraceChannel4, ECC_GameTraceChannel5,
        ECC_GameTraceChannel6, ECC_GameTraceChannel7, ECC_GameTraceChannel8, ECC_GameTraceChannel9, ECC_GameTraceChannel10, ECC_GameTraceChannel11,
        ECC_GameTraceChannel12, ECC_GameTraceChannel13, ECC_GameTraceChannel14, ECC_GameTraceChannel15, ECC_GameTraceChannel16,
        ECC_GameTraceChannel17, ECC_GameTraceChannel18)

// A query shape centred on the query position. Sizes in centimetres.
struct FCollisionShape
{
    enum class EShape : uint8
    {
        Line,
        Box,
        Sphere,
        Capsule,
    };
    EShape Shape = EShape::Line;
    FVector HalfExtent;     // box
    float Radius = 0.0f;     // sphere, capsule
    float HalfHeight = 0.0f; // capsule: half the full height, caps included

    static FCollisionShape MakeSphere(float InRadius);
    static FCollisionShape MakeBox(const FVector& InHalfExtent);
    static FCollisionShape MakeCapsule(float InRadius, float InHalfHeight);
};

struct FCollisionQueryParams
{
    FName TraceTag;
    bool bTraceComplex = false;
    // Actors whose components the query passes through.
    std::vector<TWeakObjectPtr<AActor>> IgnoredActors;

    void AddIgnoredActor(const AActor* Actor);
    void AddIgnoredActors(const std::vector<AActor*>& Actors);
    bool IsIgnored(const AActor* Actor) const;
};

struct FOverlapResult
{
    TWeakObjectPtr<AActor> Actor;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    // The component blocks the channel (rather than only overlapping it).
    bool bBlockingHit = false;

    AActor* GetActor() const { return Actor.Get(); }
    UPrimitiveComponent* GetComponent() const { return Component.Get(); }
};

// What a world's collision queries run against.
class ICollisionScene
{
public:
    virtual ~ICollisionScene() = default;
    // Appends every component the shape overlaps on the channel; answers whether one of them blocks.
    virtual bool OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation,
                                       ECollisionChannel Channel, const FCollisionShape& Shape, const FCollisionQueryParams& Params) = 0;
    // Whether the actor fits at the location with the rotation, moving the location to a free spot nearby when it
    // does not fit as it stands; answers whether a spot was found (the location then holds it).
    virtual bool FindTeleportSpot(const AActor* TestActor, FVector& InOutLocation, const FRotator& Rotation) = 0;
};
