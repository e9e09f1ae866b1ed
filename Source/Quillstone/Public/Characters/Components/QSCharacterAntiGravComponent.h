#pragma once
// The player's anti-gravity power: walking on walls and ceilings. Here: the surface, edge and corner tests that
// the powers run on their geometry processors, the entry into the mode with its effects and visuals, and the
// state snapshot with which other code captures and restores the mode.
//
// Threads: the tests read only the component's settings and the processor they are given, so a power's
// background step may run them under its own lock. The mode's entry, end and snapshot are for the game thread.
#include "OstraCharacterMovement.h"
#include "Core/AlphaBlend.h"
#include "Framework/ActorComponent.h"
#include "Object/SubclassOf.h"
#include "Appearance/AppearanceReceiver.h"
#include "Traversal/OstraGeomProcessor.h"

#include <memory>
#include <vector>

class UGameplayEffect;
class UNiagaraComponent;
class UNiagaraSystem;

QS_ENUM(EQuillstoneAntiGravTransitionType, uint8, NoTransition, ClosestValid, OutsideCorner, InsideCorner, OutsideRoof, InsideGround, OutsideCeiling,
        InsideCeiling, Failure)
QS_ENUM(EQSAntiGravModeStatus, uint8, Undefined, Ready, Busy, NotAntiGravableSurface, NoSurfaceHit, AntiGravableSurface, Transition)
QS_ENUM(EQuillstoneAntiGravStartTransitionType, uint8, None, Shadowstep, ClawRide)

// A transition found by an edge or corner test: where it lands and which way the character then faces.
struct FAntiGravTransitionCandidate
{
    FVector TargetPoint;
    FVector TargetNormal;
    FVector TargetFacing;
    EQuillstoneAntiGravTransitionType Type = EQuillstoneAntiGravTransitionType::NoTransition;
    int32 TargetRecordIndex = -1;
};

// The floor-edge probes around a surface point: how far out they look, their sphere, the height step that makes
// an edge, and which steps count.
struct FOstraGeomFloorTestParams
{
    float FloorRadius = 0.0f;
    float ProbeRadius = 0.0f;
    float Depth = 0.0f;
    FOstraGeomFloorTestFlags Flags;
};

// The reach of the edge and corner tests: past an outside edge (roof distance, outside corner) and towards an
// inside corner.
struct FAntiGravCornerTestParams
{
    float OutsideDistance = 0.0f;
    float InsideDistance = 0.0f;
    FOstraGeomFloorTestFlags Flags;
};

// What the shadowstep aim hands to the transition test of a wall or ceiling target.
struct FAntiGravAimTransitionParams
{
    float RoofSnappingDistance = 0.0f;
    float GroundCornerDistance = 0.0f;
    FOstraGeomFloorTestFlags AimTestFlags;
    FOstraGeomFloorTestFlags RoofCornerTestFlags;
    FOstraGeomFloorTestFlags GroundTestFlags;
};

class UQSCharacterAntiGravComponent : public UActorComponent, public IOstraCollisionDetectorInterface
{
    QS_CLASS(UQSCharacterAntiGravComponent, UActorComponent)
public:
    // The mode is on: the character walks on a wall or ceiling and turns with it, not with combat.
    virtual bool GetAntiGravModeEnabled() const { return bAntiGravModeEnabled; }
    EQSAntiGravModeStatus GetAntiGravModeStatus() const { return Status; }
    EQuillstoneAntiGravSurfaceType GetAntiGravSurfaceType() const { return SurfaceType; }
    FVector GetAntiGravNormal() const { return AntiGravNormal; }
    // As a collision detector of the movement it blocks nothing yet: the power's own move test comes with its
    // movement.
    bool TestMove(const FVector& Start, const FVector& End, const FQuat& Rotation, const FVector& Delta, UOstraCharacterMovement* Movement,
                  FHitResult& OutHit) override
    {
        return false;
    }

    // --- surface, edge and corner tests (any thread, on the caller's processor) ---
    // The surface normal at a record's hit, snapped to its kind: a flat test first, then the bending one.
    bool FindAntiGravSurface(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index, FVector& OutLocation, FVector& OutNormal,
                             EQuillstoneAntiGravSurfaceType& OutSurfaceType, FVector* OutRawNormal = nullptr, const FVector* Other = nullptr) const;
    // Ground when walkable by the processor's floor cosine, Ceiling at or below -0.70710677, else Wall.
    static EQuillstoneAntiGravSurfaceType GetAntiGravSurfaceType(const FVector& Normal, float WalkableFloorZ);
    // A roof edge along the horizontal direction from the point, with standable floor beyond it.
    bool TestRoofEdge(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FAntiGravCornerTestParams& Params, const FVector& Point,
                      const FVector& Direction, FVector& OutLocation, FVector& OutNormal) const;
    // The record's surface is ground the capsule can stand on; the location and normal move onto it only then.
    bool CheckAntiGravFloor(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index, FVector& InOutLocation, FVector& InOutNormal) const;
    // The number of blocked directions (drops and steps) in a ring around the surface point; 0 is clear. The list
    // gets each blocked probe's record, or -1 for a probe that started inside geometry or a failed room check.
    int32 TestAntiGravLanding(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FVector& Point, const FVector& Normal, int32 Index,
                              const FOstraGeomFloorTestParams& Params, const FVector& ReferenceDirection, std::vector<int32>& OutBlocked,
                              FVector* OutObstacleDirection = nullptr) const;
    // A corner along the direction where the surface turns (inside corners; outside ones come with the mode's
    // own transitions and are Failure until then).
    EQuillstoneAntiGravTransitionType TestAntiGravCorner(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FAntiGravCornerTestParams& Params,
                                                         const FVector& Point, const FVector& Normal, const FVector& Direction,
                                                         FAntiGravTransitionCandidate& OutTransition) const;
    // From a wall over its top edge onto a roof.
    bool TestOutsideRoof(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FAntiGravCornerTestParams& Params, const FVector& Point,
                         const FVector& WallNormal, FAntiGravTransitionCandidate& OutTransition) const;
    // A shadowstep target on a wall or ceiling: OutsideRoof over its top, Failure with ground close below or no
    // room to land, else NoTransition.
    EQuillstoneAntiGravTransitionType TestAimTransition(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index,
                                                        const FAntiGravAimTransitionParams& Params, const FVector& TargetLocation,
                                                        const FVector& TargetNormal, FAntiGravTransitionCandidate& OutTransition) const;

    // --- the mode (game thread) ---
    // Starts the mode on the surface: a vampire only, unless forced; nothing while it is on.
    void EnterAntiGravMode(const FOstraGeomRecordView& Surface, const FVector& Normal);
    // Ends the mode: gravity back to the movement's, effects removed.
    void StopAntiGravMode();
    // Enters the mode on a surface that is not walkable ground, or moves a running mode onto it.
    void BeginSurfaceTransition(const FOstraGeomRecordView& Surface, const FVector& Normal, EQuillstoneAntiGravStartTransitionType StartType);
    // Removes the component's own effects, then applies each class at level 1 with the component as source object.
    void ApplyAntiGravEffects(const std::vector<TSubclassOf<UGameplayEffect>>& Effects);
    // Every active effect on the owner whose source object is this component, all stacks.
    void RemoveAntiGravEffects();
    // Blends the effect weight in from where it stands.
    void BlendInAntiGravVisuals();

    // --- settings ---
    // Depth of the surface-normal probes and of the floor steps (cm).
    float AntiGravMaxSlopeHeight = 70.0f;
    // Radius of the edge and landing probes around a point (cm), and their sphere (cm).
    float FloorRadius = 50.0f;
    float LedgeProbeRadius = 15.0f;
    // How far below a wall the ground may lie for a ground-corner transition (cm).
    float GroundCornerDistance = 250.0f;
    FOstraGeomFloorTestFlags GroundTestFlags;
    // Applied to the owner while the mode is on.
    std::vector<TSubclassOf<UGameplayEffect>> GameplayEffects;
    EBodyMeshType AntiGravFXTargetMeshType = EBodyMeshType::Torso;
    int32 AntiGravMaterialIndex = 0;
    FName MaterialParam_AntiGravOn;
    FAlphaBlendArgs AntiGravBlendIn;
    // Shown on the target mesh while the mode is on (none: no effect).
    UNiagaraSystem* AntiGravFX = nullptr;
    UNiagaraComponent* AntiGravFXComponent = nullptr;

    // --- mode state ---
    // Lets the mode start without the vampire test (the powers set it for their transitions).
    bool bForceAntiGravMode = false;
    bool bFirstUpdatePending = false;
    EQSAntiGravModeStatus Status = EQSAntiGravModeStatus::Ready;
    EQuillstoneAntiGravSurfaceType SurfaceType = EQuillstoneAntiGravSurfaceType::Ground;
    FOstraGeomRecordView SurfaceHit;
    // The movement's up direction when the mode started.
    FVector PreviousUpDirection = FVector::UpVector();
    FVector AntiGravNormal = FVector::UpVector();
    FVector TargetNormal;
    FVector RawTargetNormal;
    // The effect weight: 0 hidden, 1 shown.
    FAlphaBlend VisualBlend{0.2f};

protected:
    // Set while the mode runs, from its start to its end.
    bool bAntiGravModeEnabled = false;

private:
    UOstraCharacterMovement* GetOwnerMovement() const;

    // --- used by shadowstep ---
public:
    // The kind of the transition the mode is carrying out (its step tag follows it); NoTransition until the mode's
    // own transitions record it.
    virtual EQuillstoneAntiGravTransitionType GetTransitionType() const { return EQuillstoneAntiGravTransitionType::NoTransition; }
};

// The anti-gravity mode of a character as other code captures it (Store) and later restores it (Restore).
struct FAntiGravState
{
    virtual ~FAntiGravState() = default;
    virtual void Store(AActor* Character);
    virtual void Restore(AActor* Character);
    // A new, empty state; the receiver's own values are not copied.
    virtual std::shared_ptr<FAntiGravState> CreateEmpty() const { return std::make_shared<FAntiGravState>(); }

    FHitResult AntiGravSurfaceHit;
    bool bWasEnabled = false;
    FVector Normal;
    FVector GravityDirection;
};

// The actor's anti-gravity component, or null.
UQSCharacterAntiGravComponent* FindAntiGravComponent(const AActor* Actor);
