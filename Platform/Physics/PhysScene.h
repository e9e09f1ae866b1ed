#pragma once
// FPhysScene: a world's collision world. Bodies (a component's shapes with its collision settings) live in
// Bullet's structures (BulletBackend.h); the world's queries run against them.
//
// Threads: queries are const and may run on any thread at once; each marks only its own thread's reader slot
// (FReadMostlyLock), so queries from many workers never contend with each other. Adding, moving and removing
// bodies and changing their settings is for the game thread: a change waits for the queries in flight and holds
// new ones back while it writes, so a query sees each body wholly before or wholly after a change.
//
// Query rules:
//   - ignore rules come first: a component the parameters ignore, or whose owner they ignore, is never met, and
//     a component's own queries never meet itself;
//   - a body whose collision has no query part is never met;
//   - the response between query and body is the lower of the body's response to the query's channel and the
//     query's response to the body's object type (object-type queries block on their types; profile queries
//     take the profile's object type and responses);
//   - a query that starts inside a blocking shape reports bStartPenetrating, Time 0, Distance 0, the depth and the
//     way out as Normal (every sweep tests its start first), the way out only for the hits it answers and only
//     when the parameters ask for it; a sweep hit's Location is pulled back from the contact by ContactOffset;
//   - a plane is solid behind its surface, as a box is inside: a query starting behind it starts penetrating it,
//     and one that moves away from its front or along it never meets it;
//   - multi results are the touches in distance order before the first block, then the block; ties go by the
//     bodies' ids (the order they were added in), so one scene and one query always answer the same.
#include "Framework/CollisionQueries.h"
#include "Core/ReadMostlyLock.h"
#include "Physics/BulletBackend.h"

#include <unordered_map>
#include <string_view>

class UWorld;

// A body's collision settings (a component's, or a piece of static world geometry's).
struct FBodyCollisionSettings
{
    ECollisionChannel ObjectType = ECollisionChannel::ECC_WorldStatic;
    ECollisionEnabled CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    FCollisionResponseContainer Responses;
};

class FPhysScene final : public ICollisionScene
{
public:
    // A sweep hit's Location stops this far short of the contact, in centimetres, so that a shape moved there
    // does not start its next sweep touching.
    static constexpr double ContactOffset = 0.02;
    // Shapes closer than this overlap only when they penetrate deeper, in centimetres.
    static constexpr double PenetrationTolerance = 1e-3;

    FPhysScene() = default;
    ~FPhysScene() override;
    FPhysScene(const FPhysScene&) = delete;
    FPhysScene& operator=(const FPhysScene&) = delete;

    // --- bodies (game thread) ---
    // Adds a body of the shapes at the transform; 0 and an error naming the document and the field for broken
    // shapes. Component and Owner may be null (world geometry of no component).
    uint32 AddBody(const UPrimitiveComponent* Component, const AActor* Owner, const std::vector<FPhysShape>& Shapes, const FTransform& Transform,
                   const FBodyCollisionSettings& Settings, std::string_view Document, FString& OutError);
    void MoveBody(uint32 BodyId, const FTransform& Transform);
    void SetBodyCollision(uint32 BodyId, const FBodyCollisionSettings& Settings);
    void RemoveBody(uint32 BodyId);
    // The body of the component, 0 for none.
    uint32 FindBody(const UPrimitiveComponent* Component) const;
    int32 NumBodies() const;

    // --- components (game thread): their bodies follow them ---
    void AddComponent(const UPrimitiveComponent* Component) override;
    void UpdateComponent(const UPrimitiveComponent* Component) override;
    void RemoveComponent(const UPrimitiveComponent* Component) override;

    // --- queries (any thread) ---
    bool OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, ECollisionChannel Channel,
                               const FCollisionShape& Shape, const FCollisionQueryParams& Params) override;
    // The actor's root component's shape, pushed out of what it blocks (a few tries); an actor without a body fits anywhere.
    bool FindTeleportSpot(const AActor* TestActor, FVector& InOutLocation, const FRotator& Rotation) override;
    bool SweepQuery(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation, const FCollisionShape& Shape,
                    const FCollisionFilter& Filter, const FCollisionQueryParams& Params, ECollisionQueryMode Mode) const override;
    bool OverlapQuery(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, const FCollisionShape& Shape,
                      const FCollisionFilter& Filter, const FCollisionQueryParams& Params, ECollisionQueryMode Mode) const override;

    bool ComponentOverlapMulti(std::vector<FOverlapResult>& OutOverlaps, const UPrimitiveComponent* Component, const FVector& Position, const FQuat& Rotation,
                               const FCollisionQueryParams& Params, const FCollisionObjectQueryParams& ObjectTypes) const override;
    bool LineTraceComponent(FHitResult& OutHit, const UPrimitiveComponent* Component, const FVector& Start, const FVector& End,
                            const FCollisionQueryParams& Params) const override;
    bool ComputePenetration(FVector& OutDirection, double& OutDistance, const UPrimitiveComponent* Component, const FCollisionShape& Shape,
                            const FVector& Position, const FQuat& Rotation) const override;
    double GetSquaredDistanceToCollision(const UPrimitiveComponent* Component, const FVector& Point, FVector& OutClosestPoint) const override;

private:
    struct FBodyRecord
    {
        uint32 Id = 0;
        int32 Slot = -1;
        TWeakObjectPtr<UPrimitiveComponent> Component;
        TWeakObjectPtr<AActor> Owner;
        FBodyCollisionSettings Settings;
        // The first simple shape as a query shape, for the component's own queries.
        bool bHasQueryShape = false;
        FCollisionShape QueryShape;
        FTransform QueryShapeLocal;
        FTransform Transform;
    };
    struct FResolvedFilter;

    const FBodyRecord* FindRecordLocked(const UPrimitiveComponent* Component) const;
    // The component's body BodyId leaves this scene.
    void ForgetComponentBody(const UPrimitiveComponent& Component, uint32 BodyId) const;
    static FBodyCollisionSettings SettingsOf(const UPrimitiveComponent& Component);
    static void SetQueryShape(FBodyRecord& Record, const std::vector<FPhysShape>& Shapes);
    const FBodyRecord* FindRecordLocked(uint32 BodyId) const;
    bool IsIgnored(const FBodyRecord& Record, const FCollisionQueryParams& Params, const FBodyRecord* Self) const;
    bool OverlapLocked(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, const FBulletQueryShape& Shape,
                       const FResolvedFilter& Filter, const FCollisionQueryParams& Params, ECollisionQueryMode Mode, const FBodyRecord* Self) const;
    // The query shape's hit on the body from Start to End (its start test first); false when it misses. A hit from
    // inside the body has no way out yet (AddWayOut).
    bool MakeHit(FHitResult& OutHit, const FBodyRecord& Record, const FVector& Start, const FVector& End, const FQuat& Rotation,
                 const FBulletQueryShape& Shape, bool bComplex) const;
    // A start-penetrating hit's depth, normal and impact point out of the body it was made on.
    void AddWayOut(FHitResult& Hit, const FBodyRecord& Record, const FQuat& Rotation, const FBulletQueryShape& Shape, bool bComplex) const;

    FReadMostlyLock Access;
    FBulletBackend Backend;
    // By backend slot; Id 0 for a free slot.
    std::vector<FBodyRecord> Records;
    // The slot of each body and the body of each component, so that finding one costs the same however many there are.
    std::unordered_map<uint32, int32> SlotById;
    std::unordered_map<TWeakObjectPtr<UPrimitiveComponent>, uint32> IdByComponent;
    uint32 NextBodyId = 1;
};
