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
#include "TimeSystem/TimeSystemTypes.h"
#include "Traversal/OstraGeomProcessor.h"

#include "Core/Tasks.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class UAbilitySystemComponent;
class UAnimMontage;
class UGameplayEffect;
class UMaterialInterface;
class UTextureRenderTarget2D;
class UNiagaraComponent;
class UNiagaraSystem;

QS_ENUM(EQuillstoneAntiGravTransitionType, uint8, NoTransition, ClosestValid, OutsideCorner, InsideCorner, OutsideRoof, InsideGround, OutsideCeiling,
        InsideCeiling, Failure)
QS_ENUM(EQSAntiGravModeStatus, uint8, Undefined, Ready, Busy, NotAntiGravableSurface, NoSurfaceHit, AntiGravableSurface, Transition)
QS_ENUM(EQuillstoneAntiGravStartTransitionType, uint8, None, Shadowstep, ClawRide)

// A transition to a neighbouring surface: where it starts, where it lands and which way the character then faces.
struct FAntiGravTransitionCandidate
{
    FVector StartPoint;
    FVector StartNormal;
    FVector StartActorForward;
    FVector TargetPoint;
    FVector TargetNormal;
    FVector TargetFacing;
    FOstraGeomRecordView TargetHit;
    // The new surface's normal before snapping.
    FVector TargetRawNormal;
    EQuillstoneAntiGravTransitionType Type = EQuillstoneAntiGravTransitionType::NoTransition;
    EQuillstoneAntiGravSurfaceType FromSurface = EQuillstoneAntiGravSurfaceType::Wall;
    EQuillstoneAntiGravSurfaceType ToSurface = EQuillstoneAntiGravSurfaceType::Wall;
    EQuillstoneAntiGravStartTransitionType StartType = EQuillstoneAntiGravStartTransitionType::None;
    int32 TargetRecordIndex = -1;
    bool bGroundCorner = false;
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

// A plane beyond the edge of the surface that the character may not walk through.
struct FAntiGravEdgePlane
{
    FVector Point;
    // The direction along which the edge was found.
    FVector EdgeDirection;
    // Unit normal; the plane blocks movement coming from the side opposite to it.
    FVector Normal;
};

// What the surface update reads of the owner, copied on the game thread when it is launched.
struct FAntiGravUpdateCapture
{
    UWorld* World = nullptr;
    FOstraGeomQuerySetup Query;
    float WalkableFloorZ = 0.71f;
    // The scaled capsule: radius (the smaller horizontal scale) and half height.
    FCollisionShape Capsule;
    FVector CapsuleLocation;
    FVector CapsuleUp = FVector::UpVector();
    FVector OwnerForward = FVector(1, 0, 0);
    FVector OwnerFacing = FVector(1, 0, 0);
};

class UQSCharacterShadowstepComponent;
class UQSCharacterClawRideComponent;

class UQSCharacterAntiGravComponent : public UActorComponent, public IOstraCollisionDetectorInterface
{
    QS_CLASS(UQSCharacterAntiGravComponent, UActorComponent)
public:
    // The mode is on: the character walks on a wall or ceiling and turns with it, not with combat.
    virtual bool GetAntiGravModeEnabled() const { return bAntiGravModeEnabled; }
    EQSAntiGravModeStatus GetAntiGravModeStatus() const { return Status; }
    EQuillstoneAntiGravSurfaceType GetAntiGravSurfaceType() const { return SurfaceType; }
    FVector GetAntiGravNormal() const { return AntiGravNormal; }
    // The kind of the transition the mode is carrying out (a shadowstep's step tag follows it); NoTransition
    // outside one.
    virtual EQuillstoneAntiGravTransitionType GetTransitionType() const
    {
        return Status == EQSAntiGravModeStatus::Transition ? Transition.Type : EQuillstoneAntiGravTransitionType::NoTransition;
    }
    // As a collision detector of the movement: the earliest edge plane that the moved component's sphere meets.
    // Any thread that moves the character.
    bool TestMove(const FVector& Start, const FVector& End, const FQuat& Rotation, const FVector& Delta, UOstraCharacterMovement* Movement,
                  FHitResult& OutHit) override;
    // The sphere of the shape's radius moved by Delta against every edge plane: the earliest hit as a blocking hit;
    // nothing during a transition. Takes the lock.
    bool SweepEdgePlanes(const FCollisionShape& Shape, const FVector& Start, const FVector& Delta, FHitResult& OutHit) const;

    // --- surface, edge and corner tests (any thread, on the caller's processor; they read only settings) ---
    // The surface normal at a record's hit, snapped to its kind: a flat test first, then the bending one (Other:
    // its fallback direction).
    bool GetSnappedSurfaceNormal(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index, FVector& OutLocation, FVector& OutNormal,
                                 EQuillstoneAntiGravSurfaceType& OutSurfaceType, FVector* OutRawNormal = nullptr, const FVector* Other = nullptr) const;
    // Ground when walkable by the floor cosine, Ceiling at or below -0.70710677, else Wall.
    static EQuillstoneAntiGravSurfaceType ClassifySurface(const FVector& Normal, float WalkableFloorZ);
    // A corner along the direction from the point: an inside one within InsideDistance, else (OutsideDistance
    // above 0) an outside one where the surface ends; the target's kind gives the type, Failure for none.
    EQuillstoneAntiGravTransitionType TestCorner(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FVector& Point, const FVector& Normal,
                                                 const FVector& Direction, const FAntiGravCornerTestParams& Params,
                                                 FAntiGravTransitionCandidate& OutTransition) const;
    // A corner target's landing: kept (NoTransition) when clear or standable, moved past the edges (ClosestValid),
    // or Failure.
    EQuillstoneAntiGravTransitionType ValidateTransitionLanding(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Record, float Range,
                                                                const FOstraGeomFloorTestFlags& Flags, const FVector& Point, const FVector& LandingNormal,
                                                                const FVector& Facing, FAntiGravTransitionCandidate& OutTransition) const;
    // Ground within Distance straight below the point, clear of edges (a drop always counts).
    bool TestGroundCorner(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FVector& Point, const FVector& Normal, float Distance,
                          const FOstraGeomFloorTestFlags& Flags, FAntiGravTransitionCandidate& OutTransition) const;
    // Over an edge of the surface along the direction onto the landing beyond it: ClosestValid or Failure.
    EQuillstoneAntiGravTransitionType TestLedgeTransition(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FVector& Point,
                                                          const FVector& Normal, int32 SurfaceRecord, float Range, const FOstraGeomFloorTestFlags& Flags,
                                                          const FVector& Direction, FAntiGravTransitionCandidate& OutTransition) const;
    // A roof edge along the horizontal direction from the point, with standable floor beyond it.
    bool TestRoofEdge(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FAntiGravCornerTestParams& Params, const FVector& Point,
                      const FVector& Direction, FVector& OutLocation, FVector& OutNormal) const;
    // The record's surface is ground the capsule can stand on; the location and normal move onto it only then.
    bool CheckAntiGravFloor(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index, FVector& InOutLocation, FVector& InOutNormal) const;
    // From a wall over its top edge onto a roof.
    bool TestOutsideRoof(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FAntiGravCornerTestParams& Params, const FVector& Point,
                         const FVector& WallNormal, FAntiGravTransitionCandidate& OutTransition) const;
    // A shadowstep target on a wall or ceiling: OutsideRoof over its top, Failure with ground close below or no
    // room to land, else NoTransition.
    EQuillstoneAntiGravTransitionType TestAimTransition(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index,
                                                        const FAntiGravAimTransitionParams& Params, const FVector& TargetLocation,
                                                        const FVector& TargetNormal, FAntiGravTransitionCandidate& OutTransition) const;

    // --- the mode (game thread) ---
    UQSCharacterAntiGravComponent();
    ~UQSCharacterAntiGravComponent() override;
    void BeginPlay() override;
    // Stops new surface updates and waits for the one in flight, then lets go of the time system and the hits.
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

    // Starts the mode on the surface: at night or in vampire form only; nothing while it is on.
    void EnterAntiGravMode(const FOstraGeomRecordView& Surface, const FVector& Normal);
    // Ends the mode: edge planes, prompt, visuals and effects go, and the power's abilities are cancelled.
    void StopAntiGravMode();
    // Enters the mode on a surface that is not walkable ground, or moves a running mode onto it; a start carried
    // out by another power waits for that power's end.
    void BeginSurfaceTransition(const FOstraGeomRecordView& Surface, const FVector& Normal, EQuillstoneAntiGravStartTransitionType StartType);
    // The next frame takes an available transition.
    void RequestTransition() { bTransitionRequested = true; }
    // Drops from a ceiling to the floor below.
    void RequestCancelAntiGrav();
    // Switches to the claw ride on a wall (or drops to the ground right below); false when refused.
    bool StartClawRide();
    // Cancels the owner's abilities tagged "Abilities.AntiGrav" while the mode is on.
    void CancelAntiGravAbility();
    void StoreCurrentState();
    void RestoreLastStoredState();
    // The ends of transitions carried out by the shadowstep and by the claw ride.
    void OnTransitionFinished(bool bWasInterrupted);
    void OnClawRideTransitionEnd(bool bWasInterrupted, bool bIsClawRiding);
    void OnHitReceived(AActor* Instigator);
    void OnDayPhaseChanged(EDayPhase Phase);
    // The prompt of the state of this frame, on the HUD only when it changed.
    void UpdateTransitionPrompt();
    // The capsule centre on the surface. Takes the lock.
    FVector GetAnchorLocation() const;
    // Removes the component's own effects, then applies each class at level 1 with the component as source object.
    void ApplyAntiGravEffects(const std::vector<TSubclassOf<UGameplayEffect>>& Effects);
    // Every active effect on the owner whose source object is this component, all stacks.
    void RemoveAntiGravEffects();
    // Blends the effect weight in (out) from where it stands.
    void BlendInAntiGravVisuals();
    void BlendOutAntiGravVisuals();
    void UpdateAntiGravVisuals(float DeltaTime);

    // --- the surface update (background task, under the lock) ---
    virtual void RunSurfaceUpdate();
    // Keeps at most one plane per stride and direction.
    void AddEdgePlane(const FAntiGravEdgePlane& Plane, const FVector& N, float MinStride);
    // Drops the planes the character has moved away from beyond MaxDistance.
    void PruneEdgePlanes(const FVector& P, const FVector& N, const FVector& D, float MaxDistance);
    bool IsSurfaceUpdateInFlight() const { return bTaskInFlight.load(); }
    std::recursive_mutex& GetLock() const { return Lock; }

    // Broadcast when a transition carried out by another power has ended well.
    TMulticastDelegate<void()> OnAntiGravTransitionEnded;
    // Broadcast when anti-gravity walking begins (EnterAntiGravMode took the surface).
    TMulticastDelegate<void()> OnAntiGravWalkingActivated;

    // --- settings ---
    // Depth of the surface-normal probes and of the floor steps (cm).
    float AntiGravMaxSlopeHeight = 70.0f;
    // Radius of the edge and landing probes around a point (cm), and their sphere (cm).
    float FloorRadius = 50.0f;
    float LedgeProbeRadius = 15.0f;
    // How far below a wall the ground may lie for a ground-corner transition (cm).
    float GroundCornerDistance = 250.0f;
    FOstraGeomFloorTestFlags GroundTestFlags;
    // Reach of the corner probes past an outside corner and towards an inside one (cm).
    float OutsideCornerDistance = 100.0f;
    float InsideCornerDistance = 150.0f;
    FOstraGeomFloorTestFlags CornerTestFlags{true, true};
    FOstraGeomFloorTestFlags LedgeTestFlags{false, true};
    // A ledge farther than this from the surface point is not offered; 0 or less: no limit (cm).
    float LedgeTransitionDistance = 90.0f;
    // How far past a ledge or corner a landing is searched (cm).
    float LedgeTransitionRange = 300.0f;
    // Applied to the owner while the mode is on.
    std::vector<TSubclassOf<UGameplayEffect>> GameplayEffects;
    EBodyMeshType AntiGravFXTargetMeshType = EBodyMeshType::Torso;
    int32 AntiGravMaterialIndex = 0;
    FName MaterialParam_AntiGravOn;
    FName MaterialParam_AntiGravWeight;
    FAlphaBlendArgs AntiGravBlendIn;
    FAlphaBlendArgs AntiGravBlendOut;
    // Redrawn with the material every frame while the effect is visible.
    UTextureRenderTarget2D* NoiseRenderTarget = nullptr;
    UMaterialInterface* NoiseMaterial = nullptr;
    // Interpolation speed of the target normal towards a newly predicted one.
    float GravityDirectionInterpolator = 2.5f;
    // Reach of the surface sweep beyond the capsule (cm), and of the normal prediction ahead (cm).
    float AntiGravMaxFloorDistance = 200.0f;
    float AntiGravNormalPredictionDistance = 100.0f;
    // Look-ahead of the edge probes in frames of movement.
    float WallPredictionRate = 2.0f;
    // Edge planes farther than this from the surface point are dropped (cm); least spacing between two (cm).
    float WallContactMaxDistance = 70.0f;
    float WallContactMinStride = 35.0f;
    // The drop below the surface that makes an edge plane (cm).
    float WallMinStepDownHeight = 150.0f;
    float WallMinSlopeDownHeight = 5.0f;
    float LedgeTransitionAngle = 30.0f;
    float TransitionPlayRate = 0.4f;
    bool bEnableTransitions = true;
    bool bEnableLedgeTransitionTest = true;
    bool bEnableCornerTransitionTest = true;
    UAnimMontage* AntiGravToClawRideMontage = nullptr;
    std::vector<TSubclassOf<UGameplayEffect>> TransitionGameplayEffects;
    // Shown on the target mesh while the mode is on (none: no effect).
    UNiagaraSystem* AntiGravFX = nullptr;
    UNiagaraComponent* AntiGravFXComponent = nullptr;

    // --- mode state (under the lock) ---
    // Night, from the time system: the mode may start outside vampire form.
    bool bNightPhase = false;
    bool bFirstUpdatePending = false;
    EQSAntiGravModeStatus Status = EQSAntiGravModeStatus::Ready;
    EQuillstoneAntiGravSurfaceType SurfaceType = EQuillstoneAntiGravSurfaceType::Ground;
    FOstraGeomRecordView SurfaceHit;
    // The movement's up direction when the mode started.
    FVector PreviousUpDirection = FVector::UpVector();
    FVector AntiGravNormal = FVector::UpVector();
    FVector TargetNormal;
    FVector RawTargetNormal;
    // The game thread's snapshot for the surface update.
    FVector InputDirection;
    FVector Velocity;
    float DeltaTime = 0.0f;
    bool bTransitionRequested = false;
    bool bUpdateRequested = false;
    // The wall goes on below the character; else GroundRecordIndex names the ground right below.
    bool bFreeBelow = true;
    int32 GroundRecordIndex = -1;
    FAntiGravTransitionCandidate Transition;
    // The prompt shown last, 0 to 5.
    uint8 PromptState = 0;
    std::vector<FAntiGravEdgePlane> EdgePlanes;
    // The effect weight: 0 hidden, 1 shown.
    FAlphaBlend VisualBlend{0.2f};
    FAntiGravState State;
    FName StringTableId;
    FOstraGeomProcessor Geom;
    FAntiGravUpdateCapture Capture;

protected:
    // Set while the mode runs, from its start to its end.
    bool bAntiGravModeEnabled = false;

    // The powers this one hands the character to (found on the owner).
    virtual UQSCharacterShadowstepComponent* GetShadowstepComponent() const;
    virtual UQSCharacterClawRideComponent* GetClawRideComponent() const;

private:
    UOstraCharacterMovement* GetOwnerMovement() const;
    void LaunchSurfaceUpdate();
    void TakeCapture();
    // Steps of the surface update.
    void PredictSurfaceNormal(const FVector& P, const FVector& Direction);
    void TestWallContact(const FVector& P, const FVector& N);
    void FindSurfaceTransition(const FVector& P, const FVector& N);
    void UpdateEdgePlanes(const FVector& Q, const FVector& N, const FVector& D);
    // Starts the transition of the candidate through the shadowstep.
    void StartCandidateTransition();
    void DropToGround();
    void BindShadowstepEnd();
    void UnbindShadowstepEnd();
    void BindClawRideEnd();
    void UnbindClawRideEnd();
    bool IsWalkableNormal(const FVector& Normal) const;
    UAbilitySystemComponent* GetOwnerAbilities() const;
    void SetMaterialParameter(FName Name, float Value) const;
    void DestroyEffectComponent();

    mutable std::recursive_mutex Lock;
    std::atomic<bool> bTaskInFlight{false};
    bool bStopLaunches = false;
    FTaskHandle SurfaceTask;
    FDelegateHandle ShadowstepEndHandle;
    TWeakObjectPtr<UQSCharacterShadowstepComponent> BoundShadowstep;
    FDelegateHandle ClawRideEndHandle;
    TWeakObjectPtr<UQSCharacterClawRideComponent> BoundClawRide;
    FDelegateHandle DayPhaseHandle;
    FDelegateHandle HitHandle;
    TWeakObjectPtr<UObject> TimeSystem;
    TWeakObjectPtr<UObject> HitSource;
    // A corner probe's target record read as the landing of a corner transition.
    bool ReadCornerTarget(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Record, const FVector& N, const FVector& Direction,
                          const FVector& Fallback, const FAntiGravCornerTestParams& Params, bool bInside, FAntiGravTransitionCandidate& OutTransition) const;
};

// The actor's anti-gravity component, or null.
UQSCharacterAntiGravComponent* FindAntiGravComponent(const AActor* Actor);
