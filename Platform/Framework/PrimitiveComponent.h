#pragma once
// A scene component with a shape that can collide, be rendered and be picked. While registered in a world, its
// body (GetBodyShapes) is in the world's collision scene and moves with it.
#include "Core/Box.h"
#include "Framework/BodySetup.h"
#include "Framework/CollisionQueries.h"
#include "Framework/NavAreaBase.h"
#include "Framework/SceneComponent.h"
#include "Object/SubclassOf.h"

#include <memory>

// The way out of a penetration: move by Direction times Distance.
struct FMTDResult
{
    FVector Direction;
    float Distance = 0.0f;
};

class APawn;
class FPrimitiveSceneProxy;
class UAssetUserData;

QS_ENUM(EWalkableSlopeBehavior, uint8, WalkableSlope_Default, WalkableSlope_Increase, WalkableSlope_Decrease, WalkableSlope_Unwalkable)

// How a surface changes the steepest floor a character may walk on it.
struct FWalkableSlopeOverride
{
    QS_STRUCT(FWalkableSlopeOverride)
    EWalkableSlopeBehavior WalkableSlopeBehavior = EWalkableSlopeBehavior::WalkableSlope_Default;
    // Degrees from horizontal, for Increase and Decrease.
    float WalkableSlopeAngle = 0.0f;

    // The floor Z (the cosine of the steepest walkable angle) on this surface: Increase allows steeper floors up to
    // the angle, Decrease allows no steeper ones than it, Unwalkable makes every floor unwalkable (answers 2).
    float ModifyWalkableFloorZ(float InWalkableFloorZ) const;
};

// Whether characters may stand on the component and step up onto it.
QS_ENUM(ECanBeCharacterBase, uint8, ECB_No, ECB_Yes, ECB_Owner)

// One overlap a component has now: the other component and its body.
struct FOverlapInfo
{
    TWeakObjectPtr<UPrimitiveComponent> OverlapComponent;
    int32 Item = -1;
};

class UPhysicalMaterial;

class UPrimitiveComponent : public USceneComponent
{
    QS_CLASS(UPrimitiveComponent, USceneComponent)
public:
    // Whether the component can be picked (clicked in tools, selected in the editor).
    void SetSelectable(bool bInSelectable) { bSelectable = bInSelectable; }
    bool IsSelectable() const { return bSelectable; }
    UPrimitiveComponent();
    // Whether it takes part in distance-field lighting (kept for the code that sets it; nothing is lit here).
    bool bAffectDistanceFieldLighting = true;

    // --- navigation (bCanEverAffectNavigation, on by default here, lets it shape the mesh at all) ---
    // A dynamic obstacle is no walkable geometry: the polygons under its collision boxes get AreaClass instead.
    bool bDynamicObstacle = false;
    // The area a dynamic obstacle marks; none is the navigation system's default obstacle area.
    TSubclassOf<UNavAreaBase> AreaClass;
    // Nothing walkable is built under its geometry (its inside and what it covers are filled down to the ground).
    bool bFillCollisionUnderneathForNavmesh = false;
    // A change to the three fields above reaches the navigation through FNavigationSystem::UpdateComponentData;
    // moves and collision changes reach it by themselves.

    // --- custom primitive data: floats the component's materials read by index (nothing draws them here) ---
    // Grows the data to hold the index, filling with 0; a negative index is ignored. The float keeps its exact bit
    // pattern (materials may read it as a word); the render state is marked dirty only when the bits change.
    void SetCustomPrimitiveDataFloat(int32 DataIndex, float Value);
    const std::vector<float>& GetCustomPrimitiveData() const { return CustomPrimitiveData; }

    // --- scene proxy (the debug drawing of Framework/PrimitiveSceneProxy.h) ---
    // The proxy that draws it, made as it registers; null draws nothing.
    virtual std::shared_ptr<FPrimitiveSceneProxy> CreateSceneProxy() { return nullptr; }
    // Its bounds at the transform, which the views' frusta are tested against; by default its body's box.
    virtual FBox CalcBounds(const FTransform& LocalToWorld) const;
    const FPrimitiveSceneProxy* GetSceneProxy() const { return SceneProxy.get(); }
    // The distance (cm) within which its materials' pixel-programmable work runs; 0 for a primitive without one
    // (the static-mesh family gives its own).
    virtual float GetPixelProgrammableDistance() const { return 0.0f; }
    // Its materials move its vertices (world position offset), as foliage does.
    bool bEvaluateWorldPositionOffset = false;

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
    // What the component's surface is made of, handed with the hits on it that ask for it; none by default.
    UPhysicalMaterial* PhysMaterialOverride = nullptr;
    FName GetCollisionProfileName() const { return CollisionProfileName; }
    // Takes a whole collision setup as read earlier from a component (the profile name as it was, which may be none).
    void SetCollisionSetup(FName ProfileName, ECollisionEnabled Enabled, ECollisionChannel InObjectType, const FCollisionResponseContainer& Responses);

    // --- moving ---
    // A swept move: the component's shape (GetCollisionShape) is swept from where it is with its channel and
    // responses (trace tag "MoveComponent", its owner and the move-ignore lists passed through) and stops at the
    // first blocking hit, pulled back a little; a hit it starts inside and moves out of is passed through. Moves of
    // less than MinMovementDistance do not happen; a teleport, or a move without bSweep, goes straight to the end.
    // Nothing moves while the component or its owner is being destroyed.
    bool MoveComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit = nullptr,
                       ETeleportType Teleport = ETeleportType::None) override;
    static constexpr double MinMovementDistance = 4.0 * FMath::KindaSmallNumber;
    // The sweep of MoveComponent without the move: where the shape, swept from Start at Rotation by Delta with
    // Params, would stop; OutHit gets the blocking hit (untouched without one), OutTouches the overlaps on the way.
    // Changes nothing, and may run on a worker while the game thread changes other components.
    FVector ComputeSweptMove(const FVector& Start, const FQuat& Rotation, const FVector& Delta, FCollisionQueryParams Params, FHitResult* OutHit,
                             std::vector<FHitResult>* OutTouches) const;
    // MoveComponent's query parameters: its trace tag, its owner, itself and its move-ignore lists ignored.
    FCollisionQueryParams MakeMoveQueryParams() const;
    void IgnoreActorWhenMoving(AActor* Actor, bool bShouldIgnore);
    void IgnoreComponentWhenMoving(UPrimitiveComponent* Component, bool bShouldIgnore);
    const std::vector<TWeakObjectPtr<AActor>>& GetMoveIgnoreActors() const { return MoveIgnoreActors; }
    const std::vector<TWeakObjectPtr<UPrimitiveComponent>>& GetMoveIgnoreComponents() const { return MoveIgnoreComponents; }
    void ClearMoveIgnoreActors() { MoveIgnoreActors.clear(); }
    // Takes the other's channel, enabled state, responses, overlap-event flag and move-ignore lists as they are,
    // without telling any scene: for a private copy of a component that is in no world (a worker's stand-in).
    void CopyCollisionSettingsFrom(const UPrimitiveComponent& Other);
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

    // --- overlap events ---
    // Two components overlap when both generate overlap events and the lower of their responses to each other is
    // Overlap. The records change, and the events fire, when a component moves (after the move), registers,
    // changes its collision settings (within that call), is disabled or is destroyed; per pair one begin and one
    // end, ends before begins, each in the scene's stable order. What handlers cause fires after the current batch.
    bool bGenerateOverlapEvents = true;
    void SetGenerateOverlapEvents(bool bInGenerate);
    // (overlapped component, other actor, other component, other body index, from a sweep, the sweep's hit): a
    // swept move that touched the other on the way begins it from the sweep, with that touch.
    TMulticastDelegate<void(UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32, bool, const FHitResult&)> OnComponentBeginOverlap;
    // (overlapped component, other actor, other component, other body index).
    TMulticastDelegate<void(UPrimitiveComponent*, AActor*, UPrimitiveComponent*, int32)> OnComponentEndOverlap;
    // Finds what the component overlaps now and raises the begins and ends.
    void UpdateOverlaps();
    const std::vector<FOverlapInfo>& GetOverlapInfos() const { return OverlappingComponents; }
    void GetOverlappingComponents(std::vector<UPrimitiveComponent*>& OutComponents) const;
    // Each actor once; only those of the class when given.
    void GetOverlappingActors(std::vector<AActor*>& OutActors, const UClass* ClassFilter = nullptr) const;
    bool IsOverlappingComponent(const UPrimitiveComponent* Other) const;
    // Whether any component of Other overlaps this one; false for null.
    bool IsOverlappingActor(const AActor* Other) const;

    // --- walking on it ---
    const FWalkableSlopeOverride& GetWalkableSlopeOverride() const { return WalkableSlopeOverride; }
    void SetWalkableSlopeOverride(const FWalkableSlopeOverride& Override) { WalkableSlopeOverride = Override; }
    // Whether the pawn may step up onto this component (ECB_Owner: only when the owner decides, which here is yes
    // unless the owner is the pawn itself).
    bool CanCharacterStepUp(const APawn* Pawn) const;
    FWalkableSlopeOverride WalkableSlopeOverride;
    ECanBeCharacterBase CanCharacterStepUpOn = ECanBeCharacterBase::ECB_Yes;

private:
    std::vector<float> CustomPrimitiveData;

public:
    // --- physics bodies: recorded, not simulated ---
    void SetSimulatePhysics(bool bSimulate) { bSimulatePhysics = bSimulate; }
    bool IsSimulatingPhysics() const { return bSimulatePhysics; }
    void SetAllBodiesSimulatePhysics(bool bSimulate) { bAllBodiesSimulatePhysics = bSimulatePhysics = bSimulate; }
    bool AreAllBodiesSimulatingPhysics() const { return bAllBodiesSimulatePhysics; }
    // Counts the wake requests.
    void WakeAllRigidBodies() { ++WakeRequests; }
    int32 GetWakeRequests() const { return WakeRequests; }
    // Impulses are summed (velocity changes apart), for tests to read.
    void AddImpulse(const FVector& Impulse, FName BoneName = NAME_None, bool bVelChange = false);
    // Angular impulses (degrees), summed the same way.
    void AddAngularImpulseInDegrees(const FVector& Impulse, FName BoneName = NAME_None, bool bVelChange = false);
    FVector GetAccumulatedAngularImpulse() const { return AccumulatedAngularImpulse; }
    // (this component, the other actor, the other component, the normal impulse, the hit) when the body strikes
    // something while it notifies rigid-body collisions. Bodies are not simulated: whoever records the contact (a
    // test) raises it through DispatchBlockingHit.
    TMulticastDelegate<void(UPrimitiveComponent*, AActor*, UPrimitiveComponent*, FVector, const FHitResult&)> OnComponentHit;
    void SetNotifyRigidBodyCollision(bool bNotify) { bNotifyRigidBodyCollision = bNotify; }
    bool bNotifyRigidBodyCollision = false;
    // Raises OnComponentHit when the component notifies rigid-body collisions.
    void DispatchBlockingHit(AActor* OtherActor, UPrimitiveComponent* OtherComponent, const FVector& NormalImpulse, const FHitResult& Hit);
    FVector GetAccumulatedImpulse() const { return AccumulatedImpulse; }
    FVector GetAccumulatedVelocityChange() const { return AccumulatedVelocityChange; }
    FVector AccumulatedAngularImpulse;
    // The root body's linear velocity: what was set last (tests set it).
    FVector GetPhysicsLinearVelocity(FName BoneName = NAME_None) const { return LinearVelocity; }
    void SetPhysicsLinearVelocity(const FVector& Velocity, bool bAddToCurrent = false, FName BoneName = NAME_None);

    // --- asset user data ---
    std::vector<UAssetUserData*> AssetUserData;
    UAssetUserData* GetAssetUserDataOfClass(const UClass* Class) const;
    template <typename T>
    T* GetAssetUserData() const
    {
        return static_cast<T*>(GetAssetUserDataOfClass(T::StaticClass()));
    }

    bool bSelectable = true;

    // --- rendering record ---
    // The three lighting channels whose lights may light the primitive (only channel 0 by default); a change marks
    // the render state dirty.
    void SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2);
    bool LightingChannels[3] = {true, false, false};
    // How often the render state was marked dirty (each time the drawn primitive would be rebuilt); a registered
    // component makes its scene proxy again.
    void MarkRenderStateDirty();
    int32 RenderStateDirtyCount = 0;
    // Casts a shadow; and its shadow is drawn by cinematic-only lights.
    bool CastShadow = true;
    void SetCastShadow(bool bNewCastShadow) { CastShadow = bNewCastShadow; }
    bool bCastCinematicShadow = false;
    // Drawn only into scene captures, not into the main view.
    bool bVisibleInSceneCaptureOnly = false;
    // Affects the indirect lighting cache (a render flag a capture-only primitive clears).
    bool bAffectIndirectLightingWhileHidden = true;
    // The body's mass in kg when overridden (bOverride false: the mass the shapes give); a bone name is accepted
    // and not used (one body).
    void SetMassOverrideInKg(FName BoneName, float MassInKg, bool bOverrideMass = true)
    {
        bMassOverridden = bOverrideMass;
        MassOverrideInKg = MassInKg;
    }
    bool bMassOverridden = false;
    float MassOverrideInKg = 0.0f;
    // An impulse at a world point; velocity changes sum into the velocity change, others into the impulse. The last
    // point is kept for tests.
    void AddImpulseAtLocation(const FVector& Impulse, const FVector& Location, FName BoneName = NAME_None, bool bVelChange = false);
    FVector LastImpulseLocation;
    // Drawn into the custom-depth buffer with the stencil value (highlights and outlines read them).
    void SetRenderCustomDepth(bool bValue) { bRenderCustomDepth = bValue; }
    // 0 to 255; values outside are clamped.
    void SetCustomDepthStencilValue(int32 Value) { CustomDepthStencilValue = Value < 0 ? 0 : (Value > 255 ? 255 : Value); }
    bool bRenderCustomDepth = false;
    int32 CustomDepthStencilValue = 0;
    // Whether decals project onto it.
    bool bReceivesDecals = true;
    // Its bounds are its attach parent's.
    bool bUseAttachParentBound = false;
    // How much its bounds are grown for culling (1: as they are).
    float BoundsScale = 1.0f;
    // Recomputes the bounds the renderer culls with (recorded: how often).
    void UpdateBounds() { ++BoundsUpdateCount; }
    int32 BoundsUpdateCount = 0;
    // The world box around its shapes (GetBodyShapes) at its transform; a component without shapes is the point of its
    // location. Planes, which have no end, add nothing.
    virtual FBox CalcWorldBounds() const;

protected:
    // For a component that only draws debug lines: no collision (the no-collision profile), no overlap events, no
    // part in navigation.
    void MakeDebugDrawOnly();
    void OnRegister() override;
    void OnUnregister() override;
    void OnUpdateTransform() override;
    // Also dispatches the scope's blocking hits; with the overlaps at its end known, the overlap update takes them
    // without a query.
    void EndScopedMovementUpdate(FScopedMovementUpdate& Scope) override;

    // Set by content; applied as the component registers (an empty name keeps the settings below).
    FName CollisionProfileName;
    ECollisionChannel ObjectType = ECollisionChannel::ECC_WorldStatic;
    ECollisionEnabled CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    FCollisionResponseContainer CollisionResponses;

private:
    std::shared_ptr<FPrimitiveSceneProxy> SceneProxy;
    void BeginComponentOverlap(UPrimitiveComponent* Other, int32 OtherItem);
    void EndComponentOverlap(UPrimitiveComponent* Other, bool bRaiseOwn);
    void ClearOverlaps(bool bRaiseOwn);
    std::vector<FOverlapInfo> OverlappingComponents;
    // The touches of the swept move under way, for the overlaps it begins.
    std::vector<FHitResult> SweepTouches;
    // The closing scope whose overlaps the update takes.
    const FScopedMovementUpdate* OverlapsFromScope = nullptr;
    bool bSimulatePhysics = false;
    bool bAllBodiesSimulatePhysics = false;
    int32 WakeRequests = 0;
    FVector AccumulatedImpulse;
    FVector AccumulatedVelocityChange;
    FVector LinearVelocity;
    std::vector<TWeakObjectPtr<AActor>> MoveIgnoreActors;
    std::vector<TWeakObjectPtr<UPrimitiveComponent>> MoveIgnoreComponents;
    void NotifyCollisionChanged(bool bUpdateOverlaps = true);
    ICollisionScene* GetScene() const;
    // Where the last overlap update looked from: a component of spheres and capsules that has since only turned
    // about their axes (an upright character's yaw) cannot overlap anything new, and skips the query.
    FTransform OverlapsUpdatedAt;
    bool bOverlapsUpdatedAtKnown = false;
    bool OnlyTurnedInPlaceSinceOverlapUpdate() const;

    // Kept by the collision scenes on the game thread: how many bodies the component has in all of them, and the
    // last scene that gave it one with the body's id there, so that a move finds its body, or that it has none,
    // without a lookup.
    friend class FPhysScene;
    struct FCollisionBodyKey
    {
        const ICollisionScene* Scene = nullptr;
        uint32 Id = 0;
        uint32 NumBodies = 0;
    };
    mutable FCollisionBodyKey CollisionBody;
};
