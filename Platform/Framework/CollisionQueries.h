#pragma once
// Collision queries of a world: the channels, responses, shapes and parameters they take and the results they
// answer.
//
// The world hands them to its collision scene (ICollisionScene), which the physics layer installs. A world
// without one has nothing to collide with: traces and overlaps find nothing and every teleport spot is free.
#include "Core/InlineArray.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <vector>

class AActor;
class UPhysicalMaterial;
class UPrimitiveComponent;

// The engine's channel numbers, which content and configuration name: the game's own channels are 14 to 31,
// named in the engine configuration ([/Script/Engine.CollisionProfile] DefaultChannelResponses).
QS_ENUM(ECollisionChannel, uint8, ECC_WorldStatic, ECC_WorldDynamic, ECC_Pawn, ECC_Visibility, ECC_Camera, ECC_PhysicsBody, ECC_Vehicle,
        ECC_Destructible, ECC_EngineTraceChannel1, ECC_EngineTraceChannel2, ECC_EngineTraceChannel3, ECC_EngineTraceChannel4,
        ECC_EngineTraceChannel5, ECC_EngineTraceChannel6, ECC_GameTraceChannel1, ECC_GameTraceChannel2, ECC_GameTraceChannel3,
        ECC_GameTraceChannel4, ECC_GameTraceChannel5, ECC_GameTraceChannel6, ECC_GameTraceChannel7, ECC_GameTraceChannel8, ECC_GameTraceChannel9,
        ECC_GameTraceChannel10, ECC_GameTraceChannel11, ECC_GameTraceChannel12, ECC_GameTraceChannel13, ECC_GameTraceChannel14,
        ECC_GameTraceChannel15, ECC_GameTraceChannel16, ECC_GameTraceChannel17, ECC_GameTraceChannel18)
inline constexpr int32 NumCollisionChannels = 32;

// How a component answers a channel. Between two components the lower of the two answers holds.
QS_ENUM(ECollisionResponse, uint8, ECR_Ignore, ECR_Overlap, ECR_Block)

// Whether a component takes part in queries (traces, sweeps, overlaps), in the physics simulation, or both.
// Probe: contacts are reported but never push.
QS_ENUM(ECollisionEnabled, uint8, NoCollision, QueryOnly, PhysicsOnly, QueryAndPhysics, ProbeOnly, QueryAndProbe)
bool CollisionEnabledHasQuery(ECollisionEnabled Enabled);

// One response per channel.
struct FCollisionResponseContainer
{
    FCollisionResponseContainer() { SetAllChannels(ECollisionResponse::ECR_Block); }
    explicit FCollisionResponseContainer(ECollisionResponse All) { SetAllChannels(All); }
    ECollisionResponse GetResponse(ECollisionChannel Channel) const { return Responses[size_t(Channel)]; }
    void SetResponse(ECollisionChannel Channel, ECollisionResponse Response) { Responses[size_t(Channel)] = Response; }
    void SetAllChannels(ECollisionResponse Response) { Responses.fill(Response); }
    bool operator==(const FCollisionResponseContainer&) const = default;

    std::array<ECollisionResponse, NumCollisionChannels> Responses{};
};

// A query shape centred on the query position. Sizes in centimetres; a capsule stands along the rotation's Z.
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
    FVector HalfExtent;      // box
    float Radius = 0.0f;     // sphere, capsule
    float HalfHeight = 0.0f; // capsule: half the full height, caps included

    static FCollisionShape MakeSphere(float InRadius);
    static FCollisionShape MakeBox(const FVector& InHalfExtent);
    static FCollisionShape MakeCapsule(float InRadius, float InHalfHeight);
    bool IsLine() const { return Shape == EShape::Line; }
    // The shape grown by Inflation on every side (a line stays a line).
    FCollisionShape Inflated(float Inflation) const;
};

struct FCollisionQueryParams
{
    FCollisionQueryParams() = default;
    explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false, const AActor* InIgnoreActor = nullptr);

    // A name for the query in debugging and statistics; it changes no answer.
    FName TraceTag;
    // Test triangle meshes by their triangles (true) or by their simple shapes (false).
    bool bTraceComplex = false;
    bool bReturnPhysicalMaterial = false;
    // Only blocking hits are reported; touches are left out.
    bool bIgnoreTouches = false;
    // A hit that starts inside a shape reports its way out (Normal, ImpactNormal, ImpactPoint, PenetrationDepth).
    // A caller that only asks whether and where the path is blocked turns it off: such a hit keeps
    // bStartPenetrating, Time and Distance 0 and Location at the start, with the normals against the direction of
    // travel, ImpactPoint at the start and depth 0, and costs no depth search.
    bool bFindPenetrationDepth = true;
    // For a mover that passes through what it starts inside and moves out of: a multi sweep's block that starts
    // inside a body whose way out surely leans along the sweep gets no depth search, and its normals point along
    // the direction of travel (ImpactPoint at the start, depth 0). A block whose way out may lean against it is
    // answered as bFindPenetrationDepth says, and so is every other hit.
    bool bPassBlocksLeaningOut = false;
    // Actors whose components the query passes through, and single components it passes through (a query's own
    // few are kept inside it).
    TInlineArray<TWeakObjectPtr<AActor>, 4> IgnoredActors;
    TInlineArray<TWeakObjectPtr<UPrimitiveComponent>, 4> IgnoredComponents;

    void AddIgnoredActor(const AActor* Actor);
    void AddIgnoredActors(const std::vector<AActor*>& Actors);
    void AddIgnoredComponent(const UPrimitiveComponent* Component);
    bool IsIgnored(const AActor* Actor) const;
    bool IsIgnored(const UPrimitiveComponent* Component) const;
};

// The object types (channels) a query by object type finds; every one it finds blocks.
struct FCollisionObjectQueryParams
{
    FCollisionObjectQueryParams() = default;
    explicit FCollisionObjectQueryParams(ECollisionChannel Channel) { AddObjectTypesToQuery(Channel); }
    void AddObjectTypesToQuery(ECollisionChannel Channel) { ObjectTypesToQuery |= 1u << uint32(Channel); }
    void RemoveObjectTypesToQuery(ECollisionChannel Channel) { ObjectTypesToQuery &= ~(1u << uint32(Channel)); }
    bool Contains(ECollisionChannel Channel) const { return (ObjectTypesToQuery >> uint32(Channel)) & 1u; }
    bool IsValid() const { return ObjectTypesToQuery != 0; }
    static FCollisionObjectQueryParams AllObjects();
    static FCollisionObjectQueryParams AllStaticObjects();
    static FCollisionObjectQueryParams AllDynamicObjects();

    uint32 ObjectTypesToQuery = 0;
};

// How the query itself answers each object type (all Block by default).
struct FCollisionResponseParams
{
    FCollisionResponseParams() = default;
    explicit FCollisionResponseParams(const FCollisionResponseContainer& Responses) : CollisionResponse(Responses) {}
    FCollisionResponseContainer CollisionResponse;
};

// One hit of a trace or a sweep. Distances in centimetres.
struct FHitResult
{
    FHitResult() = default;
    // A fresh result for a query along Start to End: no hit, Time 1.
    FHitResult(const FVector& Start, const FVector& End);

    // The hit blocks; false for a touch (an Overlap response).
    bool bBlockingHit = false;
    // The query started inside the shape: Time and Distance are 0, Normal points out of it, PenetrationDepth says how far.
    bool bStartPenetrating = false;
    // 0 to 1 along TraceStart to TraceEnd.
    double Time = 1.0;
    double Distance = 0.0;
    // Where the swept shape's centre rests at the hit (pulled back by the contact offset); a line's hit point.
    FVector Location;
    // The contact point on the other shape's surface.
    FVector ImpactPoint;
    // The swept shape's normal at the contact (for a line or a sphere the same as ImpactNormal).
    FVector Normal;
    // The other surface's normal at ImpactPoint.
    FVector ImpactNormal;
    double PenetrationDepth = 0.0;
    FVector TraceStart;
    FVector TraceEnd;
    // The triangle hit in a triangle mesh by a complex query, else -1.
    int32 FaceIndex = -1;
    // Which body of the component (its body index), -1 for none.
    int32 Item = -1;
    FName BoneName;
    TWeakObjectPtr<UPhysicalMaterial> PhysMaterial;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    TWeakObjectPtr<AActor> Actor;

    AActor* GetActor() const { return Actor.Get(); }
    UPrimitiveComponent* GetComponent() const { return Component.Get(); }
    bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }
};

struct FOverlapResult
{
    TWeakObjectPtr<AActor> Actor;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    // The component blocks the channel (rather than only overlapping it).
    bool bBlockingHit = false;
    // Which body of the component, -1 for none.
    int32 ItemIndex = -1;

    AActor* GetActor() const { return Actor.Get(); }
    UPrimitiveComponent* GetComponent() const { return Component.Get(); }
};

// What decides which components a query meets and how: a trace channel with the query's responses, a set of
// object types (all blocking), or a named collision profile (its object type and responses).
struct FCollisionFilter
{
    enum class EKind : uint8
    {
        Channel,
        ObjectType,
        Profile,
    };
    EKind Kind = EKind::Channel;
    ECollisionChannel Channel = ECollisionChannel::ECC_WorldStatic;
    FCollisionObjectQueryParams ObjectTypes;
    FName ProfileName;
    FCollisionResponseParams ResponseParams;

    static FCollisionFilter ByChannel(ECollisionChannel Channel, const FCollisionResponseParams& Responses = FCollisionResponseParams());
    static FCollisionFilter ByObjectType(const FCollisionObjectQueryParams& ObjectTypes);
    static FCollisionFilter ByProfile(FName ProfileName);
};

// How many results a trace or an overlap wants: the first blocking one, all in order up to the first block, or
// only whether anything blocks.
enum class ECollisionQueryMode : uint8
{
    Single,
    Multi,
    AnyTest,
};

// What a world's collision queries run against. Queries are const and safe to call from task-system workers
// while the game thread changes the scene; results hold weak references only.
class ICollisionScene
{
public:
    virtual ~ICollisionScene() = default;
    // Every component the shape overlaps on the channel, replacing what OutOverlaps held; answers whether one of them blocks.
    virtual bool OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation,
                                       ECollisionChannel Channel, const FCollisionShape& Shape, const FCollisionQueryParams& Params) = 0;
    // Whether the actor fits at the location with the rotation, moving the location to a free spot nearby when it
    // does not fit as it stands; answers whether a spot was found (the location then holds it).
    virtual bool FindTeleportSpot(const AActor* TestActor, FVector& InOutLocation, const FRotator& Rotation) = 0;
    // A line (Shape is a line) or a shape swept from Start to End. OutHits is replaced: Single and AnyTest give at
    // most the one blocking hit; Multi gives the touches before the first block in distance order, then the block.
    // Answers whether a blocking hit was found. A zero-length line hits nothing; a zero-length sweep is an overlap test.
    virtual bool SweepQuery(std::vector<FHitResult>& OutHits, const FVector& Start, const FVector& End, const FQuat& Rotation, const FCollisionShape& Shape,
                            const FCollisionFilter& Filter, const FCollisionQueryParams& Params, ECollisionQueryMode Mode) const = 0;
    // The components the shape overlaps at the position (OutOverlaps replaced, in stable component order). Multi
    // gives them all and answers whether one blocks; Single is the blocking test (blocks only, the first one);
    // AnyTest answers whether anything overlaps at all, touch or block, stopping at the first.
    virtual bool OverlapQuery(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat& Rotation, const FCollisionShape& Shape,
                              const FCollisionFilter& Filter, const FCollisionQueryParams& Params, ECollisionQueryMode Mode) const = 0;

    // --- against one component (any thread) ---
    // The component's own shape placed at the pose: what it overlaps with its channel and responses (or the object
    // types, when valid), never itself. False also for a component without a body.
    virtual bool ComponentOverlapMulti(std::vector<FOverlapResult>& OutOverlaps, const UPrimitiveComponent* Component, const FVector& Position,
                                       const FQuat& Rotation, const FCollisionQueryParams& Params, const FCollisionObjectQueryParams& ObjectTypes) const = 0;
    // A line against the one component, whatever its responses.
    virtual bool LineTraceComponent(FHitResult& OutHit, const UPrimitiveComponent* Component, const FVector& Start, const FVector& End,
                                    const FCollisionQueryParams& Params) const = 0;
    // How the shape at the pose gets out of the component: the direction to move it and how far; false when apart.
    virtual bool ComputePenetration(FVector& OutDirection, double& OutDistance, const UPrimitiveComponent* Component, const FCollisionShape& Shape,
                                    const FVector& Position, const FQuat& Rotation) const = 0;
    // The squared distance from the point to the component's collision and the closest point (0 and the point
    // itself inside); -1 for a component without a body.
    virtual double GetSquaredDistanceToCollision(const UPrimitiveComponent* Component, const FVector& Point, FVector& OutClosestPoint) const = 0;

    // --- components (game thread) ---
    // A registered component's body joins the scene: its shapes (GetBodyShapes) at its transform with its collision
    // settings. Broken shapes are refused with an error naming the document and the field.
    virtual void AddComponent(const UPrimitiveComponent* Component) = 0;
    // The component moved, or its collision settings or shapes changed.
    virtual void UpdateComponent(const UPrimitiveComponent* Component) = 0;
    virtual void RemoveComponent(const UPrimitiveComponent* Component) = 0;
};
