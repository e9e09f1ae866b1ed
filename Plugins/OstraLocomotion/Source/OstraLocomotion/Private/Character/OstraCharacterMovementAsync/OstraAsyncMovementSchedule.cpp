// The asynchronous movement schedule: which characters step on their record, when the record is captured,
// prepared, launched (inline or as a worker task), waited for and handed back, and the movement that runs the
// record step.
#include "Character/OstraTraversalComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/ScopedMovementUpdate.h"
#include "Framework/Tickable.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAsyncMovementRecord.h"
#include "OstraAsyncMovementSettings.h"
#include "OstraAsyncMovementSimulation.h"

#include <algorithm>
#include <array>
#include <cmath>

QS_IMPLEMENT_CLASS(UOstraAsyncSimulationMovement, "OstraLocomotion")

namespace
{
bool IsRecordMode(EMovementMode Mode)
{
    return Mode == EMovementMode::MOVE_Walking || Mode == EMovementMode::MOVE_Falling || Mode == EMovementMode::MOVE_Flying;
}

bool DiffersOnSomeAxis(const FVector& A, const FVector& B)
{
    return std::abs(A.X - B.X) > 1e-4 || std::abs(A.Y - B.Y) > 1e-4 || std::abs(A.Z - B.Z) > 1e-4;
}
} // namespace

// The record steps of a frame go to the workers together, as one range task over the characters whose steps wait:
// a frame of many characters pays one launch and one wake-up of the workers rather than one of each per character.
// The steps are launched when the frame's ticking is over, and whenever the game thread waits for a step that has
// not gone yet. The buffers keep their capacity from frame to frame. Game thread only.
class FOstraAsyncMovementBatch : public FTickableGameObject
{
public:
    static FOstraAsyncMovementBatch& Get()
    {
        // Never destroyed: components may still leave it while the program ends.
        static FOstraAsyncMovementBatch* Instance = new FOstraAsyncMovementBatch();
        return *Instance;
    }
    void Add(UOstraCharacterMovement* Movement)
    {
        Movement->bAsyncStepQueued = true;
        Movement->bAsyncStepClaimed.store(false);
        Pending.push_back(Movement);
    }
    // The component is going: it leaves the batch. A launched step of it has been waited for, and a launched batch
    // reads its steps' list only while it runs, so the list of a launched batch needs no change.
    void Remove(UOstraCharacterMovement* Movement)
    {
        Movement->bAsyncStepQueued = false;
        std::erase(Pending, Movement);
    }
    void Launch()
    {
        if (Pending.empty())
        {
            return;
        }
        if (InFlightCount == InFlight.size())
        {
            InFlight.emplace_back();
        }
        // The pending list becomes the launched one; the batch reads it in place until its last step has run.
        FLaunched& Batch = InFlight[InFlightCount++];
        std::swap(Batch.Steps, Pending);
        UOstraCharacterMovement* const* Steps = Batch.Steps.data();
        // One step a chunk: a step is long beside taking it, and a worker the machine holds up keeps one step back.
        Batch.Task = FTasks::LaunchParallelFor(int32(Batch.Steps.size()), [Steps](int32 Index) { RunStepIfUnclaimed(*Steps[Index]); }, 1);
        for (UOstraCharacterMovement* Movement : Batch.Steps)
        {
            Movement->AsyncTask = Batch.Task;
            Movement->bAsyncStepQueued = false;
        }
    }
    // Every launched step has run. The game thread takes steps no worker has taken yet, then waits for the rest. Waiting for all at
    // the first wait of the frame keeps the hand-backs, which move bodies in the collision scene, from contending
    // with workers still querying it.
    void WaitAll()
    {
        for (size_t Index = 0; Index < InFlightCount; ++Index)
        {
            InFlight[Index].Task.WaitRunningIfNotStarted();
            InFlight[Index].Steps.clear();
        }
        InFlightCount = 0;
    }
    // Whoever takes a step first runs it: a worker in its task, or the game thread waiting for the batch.
    static void RunStepIfUnclaimed(UOstraCharacterMovement& Movement)
    {
        if (!Movement.bAsyncStepClaimed.exchange(true))
        {
            Movement.RunAsyncSimulation();
            Movement.bAsyncResultReady = true;
        }
    }
    // After the frame's tick groups: what waits goes now, so that it runs while the frame ends.
    void Tick(float) override { Launch(); }
    bool IsTickable() const override { return !Pending.empty(); }
    bool IsTickableWhenPaused() const override { return true; }

private:
    struct FLaunched
    {
        std::vector<UOstraCharacterMovement*> Steps;
        FTaskHandle Task;
    };
    std::vector<UOstraCharacterMovement*> Pending;
    // The batches launched since the last wait: the first InFlightCount entries; the rest keep their lists' capacity.
    std::vector<FLaunched> InFlight;
    size_t InFlightCount = 0;
};

void FOstraAsyncMovementRecordDeleter::operator()(FOstraAsyncMovementRecord* Record) const { delete Record; }

// --- the post-physics tick ----------------------------------------------------------------------------------------

FOstraCharacterMovementAsyncTickFunction::FOstraCharacterMovementAsyncTickFunction()
{
    TickGroup = ETickingGroup::TG_PostPhysics;
    bCanEverTick = true;
    bStartWithTickEnabled = true;
}

bool FOstraCharacterMovementAsyncTickFunction::ExecuteTick(float, ELevelTick TickType)
{
    // A live frame launched nothing and left nothing to hand back.
    if (!Target || !IsValid(Target) || !Target->IsRegistered() || TickType == ELevelTick::LEVELTICK_ViewportsOnly || !Target->IsAsyncStepTaken())
    {
        return true;
    }
    switch (OstraAsyncMovement::GetMode())
    {
    case 3:
        Target->FinishAsyncMovement(true);
        break;
    case 2:
        break;
    default:
        Target->LaunchAsyncStep();
        break;
    }
    return true;
}

// --- selection and registration -----------------------------------------------------------------------------------

bool UOstraCharacterMovement::IsAsyncMovementEnabled() const { return bAsync && (OstraAsyncMovement::GetSelection() & 1) != 0; }

bool UOstraCharacterMovement::IsAsyncMovementRefreshedOnWorker() const { return IsAsyncStepTaken() && OstraAsyncMovement::GetMode() == 3; }

UOstraCharacterMovement::~UOstraCharacterMovement()
{
    // A step no one has taken yet never runs; one a worker is running is waited for.
    bAsyncStepClaimed.store(true);
    AsyncTask.Wait();
    if (AsyncState)
    {
        FOstraAsyncMovementBatch::Get().Remove(this);
    }
}

void UOstraCharacterMovement::WaitForAsyncTask()
{
    if (!AsyncTask.IsValid() && !bAsyncStepQueued)
    {
        return;
    }
    FOstraAsyncMovementBatch& Batch = FOstraAsyncMovementBatch::Get();
    Batch.Launch();
    Batch.WaitAll();
    AsyncTask.Wait();
}

void UOstraCharacterMovement::BeginPlay()
{
    UCharacterMovementComponent::BeginPlay();
    if (UpdatedComponent)
    {
        AimState.ActorRotation = ToGravityFrame(GetUpdatedQuat());
        VelocityInput.InputAngle = float(AimState.ActorRotation.Yaw);
    }
    if (IsAsyncMovementEnabled())
    {
        RegisterAsyncTickFunction();
    }
}

void UOstraCharacterMovement::RegisterAsyncTickFunction()
{
    UWorld* World = GetWorld();
    if (AsyncMovementTickFunction.bRegistered || !World || !HasBegunPlay())
    {
        return;
    }
    AsyncMovementTickFunction.Target = this;
    AsyncMovementTickFunction.bEnabled = AsyncMovementTickFunction.bStartWithTickEnabled;
    World->RegisterTickFunction(this, &AsyncMovementTickFunction);
}

void UOstraCharacterMovement::EndPlay(EEndPlayReason Reason)
{
    bAsyncStepClaimed.store(true);
    AsyncTask.Wait();
    AsyncTask = FTaskHandle();
    if (AsyncState)
    {
        FOstraAsyncMovementBatch::Get().Remove(this);
    }
    if (AsyncMovementTickFunction.bRegistered)
    {
        if (UWorld* World = GetWorld())
        {
            World->UnregisterTickFunction(&AsyncMovementTickFunction);
        }
    }
    UCharacterMovementComponent::EndPlay(Reason);
}

void UOstraCharacterMovement::WaitForAsyncMovement()
{
    // Most frames leave nothing to wait for or finish here: the schedule is not asked then.
    if (HasAsyncTask() || bPhysicsRotationDeferred)
    {
        FinishAsyncMovement(false);
    }
}

void UOstraCharacterMovement::BeginAsyncFrame()
{
    bAsyncRestingFrame = false;
    bAsyncLiveFrame = IsAsyncMovementEnabled() && !IsAsyncStepAllowedThisFrame();
    if (!bAsyncLiveFrame)
    {
        return;
    }
    // The live step goes on from where the record's last step ended: modes 0 and 1 hand that step back a frame
    // late, so it is handed back now (or refused, as any result that no longer fits), before this frame's forces
    // and its step. A teleport's discard and skip are spent: nothing from before the live step is left.
    if (AsyncState && bAsyncResultReady)
    {
        ApplyAsyncResultInScope();
    }
    bAsyncStepSuppressed = false;
    bAsyncSkipNextStep = false;
    bAsyncRecordStale = true;
}

void UOstraCharacterMovement::FinishAsyncMovement(bool bApply)
{
    if (!IsAsyncMovementEnabled())
    {
        return;
    }
    // Whatever the mode, nothing touches the record while a task may run on it.
    WaitForAsyncTask();
    AsyncTask = FTaskHandle();
    if (bApply)
    {
        ApplyAsyncResultInScope();
    }
    if (bPhysicsRotationDeferred)
    {
        bPhysicsRotationDeferred = false;
        UCharacterMovementComponent::PhysicsRotation(DeferredRotationTime);
    }
}

void UOstraCharacterMovement::PhysicsRotation(float DeltaTime)
{
    if (HasAsyncTask())
    {
        bPhysicsRotationDeferred = true;
        DeferredRotationTime = DeltaTime;
        return;
    }
    UCharacterMovementComponent::PhysicsRotation(DeltaTime);
}

void UOstraCharacterMovement::ApplyAccumulatedForces(float DeltaTime)
{
    const bool bAsyncWanted = IsAsyncMovementEnabled();
    if (bAsyncWanted)
    {
        // Made before the change, so that the record's first capture does not take it too.
        EnsureAsyncState();
    }
    const FVector Before = Velocity;
    UCharacterMovementComponent::ApplyAccumulatedForces(DeltaTime);
    if (bAsyncWanted)
    {
        AsyncState->PendingVelocityDelta = Velocity - Before;
        bVelocityHoldsPendingDelta = true;
    }
}

void UOstraCharacterMovement::RaiseAsyncJumpVelocity()
{
    if (!AsyncState)
    {
        return;
    }
    const FVector Up = GetGravityDirection() * -1.0;
    const double Rise = AsyncState->Velocity.Dot(Up);
    if (Rise < double(JumpZVelocity))
    {
        AsyncState->Velocity += Up * (double(JumpZVelocity) - Rise);
    }
}

// --- the steps' entry ---------------------------------------------------------------------------------------------

bool UOstraCharacterMovement::CanRestThisStep() const
{
    if (ProbeInput.bHasGroundProbe || GroundState.bSlideOnSlope || GroundState.bSlideOffEdge || !GroundState.SlopeSlideMomentum.IsZero() ||
        !GroundState.SlopeSlideVelocity.IsZero() || !GroundState.EdgeSlideMomentum.IsZero() || !GroundState.EdgeSlideVelocity.IsZero() ||
        RootSpeeds.RootSpeedWeight != 0.0f || ExternalTarget.bHasExternalTargetLocation || !WallContacts.WallHits.empty() || bRecomputeLocationOnNextUpdate ||
        bRecomputeFloorOnNextUpdate)
    {
        return false;
    }
    if (!IsAsyncMovementEnabled())
    {
        return true;
    }
    // A result at rest may be dropped (it is where the character stands); a step on its way, a teleport's discard
    // or time a fixed step carries may not.
    return !HasAsyncTask() && !bAsyncSkipNextStep && !bAsyncStepSuppressed && !(UsesFixedAsyncTimeStep() && OstraAsyncMovement::GetTimeStep() > 0.0f);
}

void UOstraCharacterMovement::TakeRestingStep(float DeltaTime)
{
    // What a step's start does on the game thread: the animation record and the traversal hear of it.
    FillAnimData();
    if (TraversalComponent)
    {
        TraversalComponent->PhysicsStepUpdate(DeltaTime);
    }
    const bool bOnRecord = IsAsyncStepTaken();
    if (!bOnRecord)
    {
        ResetGroundState(DeltaTime, 0);
    }
    if (IsAsyncMovementEnabled())
    {
        bAsyncResultReady = false;
        bAsyncRecordStale = true;
        bAsyncRestingFrame = bOnRecord;
    }
}

void UOstraCharacterMovement::PhysFlying(float DeltaTime, int32 Iterations)
{
    if (TryAsyncStep(DeltaTime, Iterations))
    {
        return;
    }
    UCharacterMovementComponent::PhysFlying(DeltaTime, Iterations);
}

bool UOstraCharacterMovement::TryAsyncStep(float DeltaTime, int32 Iterations)
{
    if (!IsAsyncMovementEnabled())
    {
        bAsyncStepSuppressed = false;
        bAsyncSkipNextStep = false;
        bAsyncRecordStale = true;
        return false;
    }
    EnsureAsyncState();
    // The selection may have changed since begin play (a console command): the post-physics tick joins now.
    RegisterAsyncTickFunction();
    if (bAsyncLiveFrame)
    {
        bAsyncRecordStale = true;
        return false;
    }
    const int32 Mode = OstraAsyncMovement::GetMode();
    if (Mode > 1)
    {
        // After a live step the record starts again from its end, before this frame's time joins it.
        if (bAsyncRecordStale)
        {
            CaptureAsyncInput();
        }
        AccumulateAsyncInput(DeltaTime, Iterations);
        LaunchAsyncStep();
        // The hand-back later this frame makes the overlap update: a scope around this step need not.
        if (Mode == 3 && UpdatedComponent && UpdatedComponent->GetCurrentScopedMovement())
        {
            UpdatedComponent->GetCurrentScopedMovement()->SetSkipOverlapUpdateUnlessMoved();
        }
    }
    if (Mode < 3 && !ApplyAsyncResultInScope())
    {
        CaptureAsyncInput();
    }
    if (Mode < 2)
    {
        AccumulateAsyncInput(DeltaTime, Iterations);
    }
    return true;
}

void UOstraCharacterMovement::EnsureAsyncState()
{
    if (AsyncState)
    {
        return;
    }
    AsyncState.reset(new FOstraAsyncMovementRecord());
    // The simulation belongs to the character, so that its queries ignore the character and see its world.
    UObject* Outer = GetOwner() ? static_cast<UObject*>(GetOwner()) : static_cast<UObject*>(this);
    auto* Simulation = NewObject<UOstraAsyncSimulationMovement>(Outer);
    Simulation->Record = AsyncState.get();
    AsyncState->Simulation = Simulation;
    AsyncState->SimulationCapsule = NewObject<UCapsuleComponent>(Outer);
    UOstraCharacterMovement::CaptureAsyncInput();
}

void UOstraCharacterMovement::AccumulateAsyncInput(float DeltaTime, int32 Iterations)
{
    FOstraAsyncMovementRecord& Record = *AsyncState;
    Record.DeltaTime = DeltaTime;
    Record.RemainingTime += DeltaTime;
    Record.Iterations = Iterations;
    Record.bHasAnimRootMotion = HasAnimRootMotion();
    Record.AnimRootMotionVelocity = RootMotionVelocity;
    Record.bHasRequestedVelocity = bHasRequestedVelocity;
    Record.bRequestedMoveWithMaxSpeed = bRequestedMoveWithMaxSpeed;
    Record.bRequestedMoveUseAcceleration = bRequestedMoveUseAcceleration;
    Record.RequestedVelocity = RequestedVelocity;
    // Deep copies: game code may change or remove the live sources while the step runs on the record. Each goes over
    // the record's copy at its place, which stays allocated from frame to frame while the kinds stay.
    size_t Copies = 0;
    for (const std::shared_ptr<FRootMotionSource>& Source : GetRootMotionSources())
    {
        if (!Source)
            continue;
        if (Copies == Record.RootMotionSources.size())
            Record.RootMotionSources.emplace_back();
        Source->CopyTo(Record.RootMotionSources[Copies++]);
    }
    Record.RootMotionSources.resize(Copies);
    Record.Simulation->RootMotionSources = Record.RootMotionSources;
    if (bHasRequestedVelocity)
    {
        VelocityInput.bHasMoveRequest = RequestedVelocity.X * RequestedVelocity.X + RequestedVelocity.Y * RequestedVelocity.Y > 1e-8;
    }
    // The step reads this frame's locomotion state; taking it here keeps modes 0 and 1 on the input of the frame
    // whose time they step.
    CopyStateToSimulation(*Record.Simulation);
}

void UOstraCharacterMovement::CaptureAsyncInput()
{
    FOstraAsyncMovementRecord& Record = *AsyncState;
    Record.UpdatedCapsule = Cast<UCapsuleComponent>(UpdatedComponent);
    Record.Location = GetUpdatedLocation();
    Record.Rotation = GetUpdatedQuat();
    Record.Velocity = Velocity;
    // The live velocity already holds this frame's forces unless a hand-back replaced it since: the preparation
    // must not add them again.
    if (bVelocityHoldsPendingDelta)
    {
        Record.PendingVelocityDelta = FVector();
    }
    Record.bJustTeleported = bJustTeleported;
    Record.CurrentFloor = CurrentFloor;
    Record.RemainingTime = 0.0f;
    bAsyncRecordStale = false;
}

void UOstraCharacterMovement::PrepareAsyncInput()
{
    FOstraAsyncMovementRecord& Record = *AsyncState;
    Record.StartLocation = GetUpdatedLocation();
    Record.StartRotation = GetUpdatedQuat();
    Record.Rotation = Record.StartRotation;
    Record.Velocity += Record.PendingVelocityDelta;
    Record.Acceleration = Acceleration;
    const FOstraCharacterMovementConfig* Config = LocomotionModes.CurrentMovementProfile ? &LocomotionModes.CurrentMovementProfile->MovementConfig : nullptr;
    Record.GroundFriction = Config ? Config->GroundFriction : GroundFriction;
    Record.BrakingFrictionFactor = Config ? Config->BrakingFrictionFactor : BrakingFrictionFactor;
    Record.BrakingFriction = Config ? Config->BrakingFriction : BrakingFriction;
    Record.bUseSeparateBrakingFriction = Config ? Config->bUseSeparateBrakingFriction : bUseSeparateBrakingFriction;
    Record.MaxStepHeight = Config ? Config->MaxStepHeight : MaxStepHeight;
    Record.bGenerateOverlapEvents = Record.UpdatedCapsule && Record.UpdatedCapsule->bGenerateOverlapEvents;
    if (Record.UpdatedCapsule)
    {
        UCapsuleComponent& Private = *Record.SimulationCapsule;
        Private.CapsuleRadius = Record.UpdatedCapsule->CapsuleRadius;
        Private.CapsuleHalfHeight = Record.UpdatedCapsule->CapsuleHalfHeight;
        Private.SetWorldTransform(Record.UpdatedCapsule->GetComponentTransform());
        Private.CopyCollisionSettingsFrom(*Record.UpdatedCapsule);
        Private.SetSimulatePhysics(Record.UpdatedCapsule->IsSimulatingPhysics());
    }
    if (int32(MovementMode) != Record.InputMovementMode)
    {
        bForceNextFloorCheck = true;
    }
    Record.InputMovementMode = int32(MovementMode);
    Record.NewMovementMode = int32(MovementMode);
    Record.bWalkOffLedgePending = false;
    Record.bModeChangePending = false;
    Record.bBaseChangePending = false;
    Record.bApexPending = false;
    Record.bLandedPending = false;
    std::erase_if(MovementModifiers, [](const FOstraMovementModifier& Modifier) { return Modifier.Owner.IsStale(); });
    Record.MovementModifiers = MovementModifiers;
    Record.MoveIgnoreComponents.clear();
    Record.MoveIgnoreActors.clear();
    if (UpdatedPrimitive)
    {
        for (const TWeakObjectPtr<UPrimitiveComponent>& Ignored : UpdatedPrimitive->GetMoveIgnoreComponents())
            if (UPrimitiveComponent* Component = Ignored.Get())
                Record.MoveIgnoreComponents.push_back(Component);
        for (const TWeakObjectPtr<AActor>& Ignored : UpdatedPrimitive->GetMoveIgnoreActors())
            if (AActor* Actor = Ignored.Get())
                Record.MoveIgnoreActors.push_back(Actor);
    }
    Record.ResetOutputs();
    const UPrimitiveComponent* Base = GetMovementBase();
    Record.bHasBase = Base && IsValid(Base) && Base->GetOwner() && IsValid(Base->GetOwner());
    Record.bBaseIsMovable = Record.bHasBase && Base->GetMobility() == EComponentMobility::Movable;
    Record.bBaseHasQueryCollision = Record.bHasBase && CollisionEnabledHasQuery(Base->GetCollisionEnabled());
    Record.BaseLocation = Record.bHasBase ? Base->GetComponentLocation() : FVector();
    Record.BaseMobility = Record.bHasBase ? uint8(Base->GetMobility()) : 0;
    Record.BaseUniqueId = Record.bHasBase ? int32(Base->GetUniqueID()) : 0;
    Record.BaseSerialNumber = Record.bHasBase ? Base->GetSerialNumber() : 0;
    Record.bHasMeshTransform = UOstraCharacterMovement::GetRootSpeedMeshTransform(Record.MeshRotation, Record.MeshScale);
    Record.JumpForceTimeRemaining = CharacterOwner ? CharacterOwner->JumpForceTimeRemaining : 0.0f;
    Record.JumpForceTimeUsed = 0.0f;
    Record.bJumpStateResetPending = false;
    Record.bHasValidData = HasValidUpdatedComponent();
    Record.FixedTimeStep = UsesFixedAsyncTimeStep() ? OstraAsyncMovement::GetTimeStep() : 0.0f;
    Record.ScheduleMode = OstraAsyncMovement::GetMode();
    bAsyncResultReady = false;
}

void UOstraCharacterMovement::LaunchAsyncStep()
{
    if (!IsAsyncStepTaken())
    {
        return;
    }
    if (bAsyncSkipNextStep && !bAsyncStepSuppressed)
    {
        bAsyncSkipNextStep = false;
        return;
    }
    if (bAsyncRestingFrame)
    {
        bAsyncRestingFrame = false;
        return;
    }
    EnsureAsyncState();
    WaitForAsyncTask();
    if (DiffersOnSomeAxis(GetUpdatedLocation(), AsyncState->Location))
    {
        CaptureAsyncInput();
    }
    PrepareAsyncInput();
    if (!IsRecordMode(MovementMode))
    {
        return;
    }
    const int32 Mode = AsyncState->ScheduleMode;
    if (Mode == 1 || Mode == 2)
    {
        RunAsyncSimulation();
        bAsyncResultReady = true;
        return;
    }
    FOstraAsyncMovementBatch::Get().Add(this);
}

void UOstraCharacterMovement::RunAsyncSimulation()
{
    FOstraAsyncMovementRecord& Record = *AsyncState;
    auto& Simulation = static_cast<UOstraAsyncSimulationMovement&>(*Record.Simulation);
    Simulation.Velocity = Record.Velocity;
    Simulation.Acceleration = Record.Acceleration;
    Simulation.CurrentFloor = Record.CurrentFloor;
    Simulation.bJustTeleported = Record.bJustTeleported;
    Simulation.MovementMode = EMovementMode(Record.NewMovementMode);
    if (Record.FixedTimeStep > 0.0f)
    {
        OstraAsyncMovement::FStepClock Clock{Record.DeltaTime, Record.RemainingTime};
        float CallerRemaining = 0.0f;
        // Each fixed step is one of the physics call's iterations.
        for (int32 Iteration = Record.Iterations; Iteration < MaxSimulationIterations; ++Iteration)
        {
            const float Step = OstraAsyncMovement::TakeFixedStep(Clock, Record.FixedTimeStep, CallerRemaining);
            if (Step <= 0.0f)
            {
                break;
            }
            Simulation.StartNewPhysicsOnRecord(Step, Record.Iterations);
        }
        OstraAsyncMovement::LimitAccumulatedTime(Clock, Record.FixedTimeStep, MaxSimulationIterations);
        Record.RemainingTime = Clock.RemainingTime;
    }
    else
    {
        const float Time = Record.RemainingTime;
        Record.RemainingTime = 0.0f;
        Simulation.StartNewPhysicsOnRecord(Time, Record.Iterations);
    }
    Record.Velocity = Simulation.Velocity;
    Record.Acceleration = Simulation.Acceleration;
    Record.CurrentFloor = Simulation.CurrentFloor;
    Record.bJustTeleported = Simulation.bJustTeleported;
    Record.NewMovementMode = int32(Simulation.MovementMode);
    FindOverlapsAtRecordEnd(Record);
}

void UOstraCharacterMovement::FindOverlapsAtRecordEnd(FOstraAsyncMovementRecord& Record)
{
    // What the capsule overlaps where the step left it, found here on the worker, so that the hand-back's overlap
    // update needs no query of its own on the game thread.
    const UCapsuleComponent* Capsule = Record.UpdatedCapsule;
    const UWorld* World = Capsule ? Capsule->GetWorld() : nullptr;
    if (!Record.bMoved || !Record.bGenerateOverlapEvents || !World)
    {
        return;
    }
    thread_local std::vector<FOverlapResult> Overlaps;
    thread_local FCollisionQueryParams Params(FName("UpdateOverlaps"));
    Params.IgnoredActors.Reset();
    Params.AddIgnoredActor(Capsule->GetOwner());
    World->ComponentOverlapMulti(Overlaps, Capsule, Record.Location, Record.Rotation, Params);
    Record.PendingOverlaps.clear();
    for (const FOverlapResult& Overlap : Overlaps)
    {
        if (!Overlap.bBlockingHit && Overlap.GetComponent())
        {
            Record.PendingOverlaps.push_back({TWeakObjectPtr<UPrimitiveComponent>(Overlap.GetComponent()), Overlap.ItemIndex});
        }
    }
    Record.bOverlapsIncluded = true;
}

bool UOstraCharacterMovement::ApplyAsyncResult()
{
    // In mode 3 the end of the tick left the refresh to the hand-back, whatever becomes of the result.
    const bool bRefresh = IsAsyncMovementRefreshedOnWorker();
    if (!AsyncState || !bAsyncResultReady || bAsyncStepSuppressed || bAsyncRecordStale || int32(MovementMode) != AsyncState->InputMovementMode ||
        DiffersOnSomeAxis(GetUpdatedLocation(), AsyncState->StartLocation))
    {
        if (bRefresh)
        {
            RefreshAfterAsyncStep();
        }
        // A refused result is gone: the next hand-back waits for a step prepared after it.
        bAsyncResultReady = false;
        bAsyncStepSuppressed = false;
        return false;
    }
    FOstraAsyncMovementRecord& Record = *AsyncState;
    // A result is handed back once.
    bAsyncResultReady = false;
    CopyStateFromSimulation(*Record.Simulation, Record.bHasRequestedVelocity);
    Velocity = Record.Velocity;
    bVelocityHoldsPendingDelta = false;
    bJustTeleported = Record.bJustTeleported;
    CurrentFloor = Record.CurrentFloor;
    if (CharacterOwner && Record.JumpForceTimeUsed > 0.0f)
    {
        CharacterOwner->JumpForceTimeRemaining = std::max(0.0f, CharacterOwner->JumpForceTimeRemaining - Record.JumpForceTimeUsed);
    }
    if (CharacterOwner && Record.bJumpStateResetPending)
    {
        CharacterOwner->ResetJumpState();
    }
    if (Record.bModeChangePending)
    {
        SetMovementMode(EMovementMode(Record.NewMovementMode));
        if (bRefresh)
        {
            RefreshAfterAsyncStep();
        }
        return true;
    }
    if (Record.bWalkOffLedgePending)
    {
        HandleWalkingOffLedge(Record.PrevFloorImpactNormal, Record.PrevFloorNormal, Record.PrevLocation, Record.DeltaTime);
    }
    if (Record.bBaseChangePending)
    {
        SetBase(Record.NewBase.Get());
    }
    if (Record.bApexPending)
    {
        NotifyJumpApex();
    }
    if (Record.bMoved && UpdatedComponent)
    {
        UpdatedComponent->SetWorldLocation(Record.Location);
    }
    if (Record.bLandedPending)
    {
        if (CharacterOwner && CharacterOwner->ShouldNotifyLanded(Record.LandedHit))
        {
            CharacterOwner->Landed(Record.LandedHit);
        }
        if (IsFalling())
        {
            Velocity = Record.LandedVelocity;
            Acceleration = Record.LandedAcceleration;
            SetPostLandedPhysics(Record.LandedHit);
            // The step walked on after landing: its end is the state handed back.
            Velocity = Record.Velocity;
            CurrentFloor = Record.CurrentFloor;
        }
        if (IPathFollowingAgentInterface* Agent = GetPathFollowingAgent())
        {
            Agent->OnLanded();
        }
    }
    for (const FOstraAsyncImpact& Impact : Record.Impacts)
    {
        HandleImpact(Impact.Hit, Impact.TimeSlice, Impact.MoveDelta);
    }
    HandOverlapsAndHitsToScope();
    // A step that changed mode and went on in the new one ends in it: the component takes that mode, and the
    // character hears of the change now, on the game thread.
    if (int32(MovementMode) != Record.NewMovementMode)
    {
        SetMovementMode(EMovementMode(Record.NewMovementMode));
        Velocity = Record.Velocity;
    }
    if (bRefresh)
    {
        RefreshAfterAsyncStep();
    }
    return true;
}

bool UOstraCharacterMovement::ApplyAsyncResultInScope()
{
    FScopedMovementUpdate Scope(UpdatedComponent, EScopedUpdate::DeferredUpdates);
    return ApplyAsyncResult();
}

void UOstraCharacterMovement::HandOverlapsAndHitsToScope()
{
    FScopedMovementUpdate* Scope = UpdatedComponent ? UpdatedComponent->GetCurrentScopedMovement() : nullptr;
    if (!Scope)
    {
        return;
    }
    const FOstraAsyncMovementRecord& Record = *AsyncState;
    if (Record.bMoved)
    {
        Scope->MarkMoved();
        // The worker's overlaps hold where it left the capsule; a move of the hand-back's own (a landing's floor
        // adjustment) leaves them to a query.
        const bool bAtRecordEnd = !DiffersOnSomeAxis(GetUpdatedLocation(), Record.Location);
        Scope->AppendOverlapsAfterMove(Record.PendingOverlaps, Record.bOverlapsIncluded && bAtRecordEnd);
    }
    for (const FHitResult& Hit : Record.BlockingHits)
    {
        Scope->AppendBlockingHit(Hit);
    }
}

void UOstraCharacterMovement::RefreshAfterAsyncStep()
{
    RefreshMovementInput(FrameDeltaTime);
    CacheFrameMovementState();
    FillAnimData();
}

// --- what the record step reads and writes of the component -------------------------------------------------------

void UOstraCharacterMovement::CopyStateToSimulation(UOstraCharacterMovement& S) const
{
    S.SetMovementSettings(GetMovementSettings());
    S.SetWalkableFloorZ(GetWalkableFloorZ());
    S.SetGravityDirection(GetGravityDirection());
    HandSimulationCapsuleTo(S);
    CopyStepStateTo(S);
    CopyLocomotionStateTo(S);
}

void UOstraCharacterMovement::HandSimulationCapsuleTo(UOstraCharacterMovement& S) const
{
    // The step moves and sweeps the record's private capsule, never the live one.
    const bool bPrivate = AsyncState && AsyncState->SimulationCapsule && Cast<UCapsuleComponent>(UpdatedComponent);
    S.UpdatedComponent = bPrivate ? AsyncState->SimulationCapsule : UpdatedComponent;
    S.UpdatedPrimitive = bPrivate ? AsyncState->SimulationCapsule : UpdatedPrimitive;
    S.CharacterOwner = CharacterOwner;
}

void UOstraCharacterMovement::CopyLocomotionStateTo(UOstraCharacterMovement& S) const
{
    S.bEnableWallHitResponse = bEnableWallHitResponse;
    S.WallSlideMinNormalDot = WallSlideMinNormalDot;
    S.WallHitMaxDistance = WallHitMaxDistance;
    S.WallNewHitNormalMaxDot = WallNewHitNormalMaxDot;
    S.WallHitBlockingInterpolator = WallHitBlockingInterpolator;
    S.WallHitUnblockingInterpolator = WallHitUnblockingInterpolator;
    S.TransitionRulesStack = TransitionRulesStack;
    S.LocomotionModes = LocomotionModes;
    // Without a probe the step runs without the traversal, which hears of probe-less steps on the game thread.
    S.TraversalComponent = ProbeInput.bHasGroundProbe ? TraversalComponent : nullptr;
    S.BaseJumpZVelocity = BaseJumpZVelocity;
    S.ProbeInput = ProbeInput;
    S.GroundState = GroundState;
    S.VelocityInput = VelocityInput;
    S.InputShaping = InputShaping;
    S.AimState = AimState;
    S.StepSpeeds = StepSpeeds;
    S.RootSpeeds = RootSpeeds;
    S.bJumpPending = bJumpPending;
    S.bIsMoving = bIsMoving;
    S.AppliedCombatMovementSpeedScale = AppliedCombatMovementSpeedScale;
    S.AppliedCombatRotationSpeedScale = AppliedCombatRotationSpeedScale;
    S.ExternalTarget = ExternalTarget;
    S.Conditions = Conditions;
    S.WallContacts = WallContacts;
    S.FrameDeltaTime = FrameDeltaTime;
    S.MovementModifiers = MovementModifiers;
}

void UOstraCharacterMovement::CopyStateFromSimulation(const UOstraCharacterMovement& S, bool bPathRequest)
{
    TakeStepResultFrom(S);
    StepSpeeds = S.StepSpeeds;
    // The velocity update writes the shaped input only for a path request; otherwise it is this frame's input
    // shaping, which the game thread already refreshed.
    if (bPathRequest)
    {
        VelocityInput = S.VelocityInput;
    }
    GroundState = S.GroundState;
    // The step lowers the flag once the place is reached; the place itself may have moved since the preparation.
    ExternalTarget.bHasExternalTargetLocation = S.ExternalTarget.bHasExternalTargetLocation;
    WallContacts = S.WallContacts;
}

// --- the movement that runs the record step -----------------------------------------------------------------------

void UOstraAsyncSimulationMovement::StartNewPhysicsOnRecord(float Time, int32 Iterations)
{
    if (Time < MIN_TICK_TIME || Iterations >= MaxSimulationIterations || !HasValidUpdatedComponent() ||
        (UpdatedPrimitive && UpdatedPrimitive->IsSimulatingPhysics()))
    {
        return;
    }
    Record->DeltaTime = Time;
    StartNewPhysics(Time, Iterations);
}

void UOstraAsyncSimulationMovement::StartNewPhysics(float DeltaTime, int32 Iterations)
{
    Record->bModeChangePending = false;
    if (IsRecordMode(MovementMode))
    {
        UCharacterMovementComponent::StartNewPhysics(DeltaTime, Iterations);
    }
    else
    {
        // No record form: the hand-back sets the mode, and the game thread steps it.
        Record->bModeChangePending = true;
    }
    Record->NewMovementMode = int32(MovementMode);
}

void UOstraAsyncSimulationMovement::OnMovementModeChanged(EMovementMode, uint8)
{
    // The floor and base follow the mode as on the game thread; the character hears of it at the hand-back.
    if (IsMovingOnGround())
    {
        GroundMovementMode = MovementMode;
        const FVector Up = GetGravityDirection() * -1.0;
        Velocity -= Up * Velocity.Dot(Up);
        FindFloor(GetUpdatedLocation(), CurrentFloor, false);
        AdjustFloorHeight();
        SetBase(CurrentFloor.IsWalkableFloor() ? CurrentFloor.HitResult.GetComponent() : nullptr);
    }
    else
    {
        CurrentFloor.Clear();
        SetBase(nullptr);
    }
    Record->NewMovementMode = int32(MovementMode);
}

void UOstraAsyncSimulationMovement::SetBase(UPrimitiveComponent* NewBase)
{
    if (MovementBase.Get() == NewBase)
    {
        return;
    }
    MovementBase = NewBase;
    Record->bBaseChangePending = true;
    Record->NewBase = NewBase;
    Record->NewBaseBoneName = FName();
    Record->bNotifyBaseActor = true;
}

void UOstraAsyncSimulationMovement::HandleImpact(const FHitResult& Hit, float TimeSlice, const FVector& MoveDelta)
{
    HandleWallHit(Hit);
    Record->Impacts.push_back({Hit, TimeSlice, MoveDelta});
}

void UOstraAsyncSimulationMovement::HandleWalkingOffLedge(const FVector& PreviousFloorImpactNormal, const FVector& PreviousFloorContactNormal,
                                                          const FVector& PreviousLocation, float)
{
    Record->bWalkOffLedgePending = true;
    Record->PrevFloorImpactNormal = PreviousFloorImpactNormal;
    Record->PrevFloorNormal = PreviousFloorContactNormal;
    Record->PrevLocation = PreviousLocation;
}

void UOstraAsyncSimulationMovement::ProcessLanded(const FHitResult& Hit, float RemainingTime, int32 Iterations)
{
    Record->bLandedPending = true;
    Record->LandedHit = Hit;
    Record->LandedAcceleration = Acceleration;
    Record->LandedVelocity = Velocity;
    if (IsFalling())
    {
        SetPostLandedPhysics(Hit);
    }
    StartNewPhysics(RemainingTime, Iterations);
}

bool UOstraAsyncSimulationMovement::StepUp(const FVector& GravDir, const FVector& Delta, const FHitResult& Hit, FStepDownResult* OutStepDownResult)
{
    Record->PushSavedMove();
    if (UOstraCharacterMovement::StepUp(GravDir, Delta, Hit, OutStepDownResult))
    {
        Record->PopSavedMove();
        return true;
    }
    Record->RevertSavedMove();
    return false;
}

float UOstraAsyncSimulationMovement::ConsumeJumpForceTime(float TimeTick)
{
    const float Left = Record->JumpForceTimeRemaining - Record->JumpForceTimeUsed;
    if (Left <= 0.0f)
    {
        return 0.0f;
    }
    const float Used = std::min(Left, TimeTick);
    Record->JumpForceTimeUsed += Used;
    if (Left - Used <= 0.0f)
    {
        Record->bJumpStateResetPending = true;
    }
    return Used;
}

void UOstraAsyncSimulationMovement::PutUpdatedComponentBack(const FVector& Location, const FQuat* Rotation)
{
    Record->Location = Location;
    if (Rotation)
    {
        Record->Rotation = *Rotation;
    }
}

bool UOstraAsyncSimulationMovement::MoveUpdatedComponentUnmodified(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit,
                                                                   ETeleportType)
{
    if (!UpdatedPrimitive)
    {
        if (OutHit)
        {
            *OutHit = FHitResult();
        }
        return false;
    }
    return MoveOnRecord(*Record, *UpdatedPrimitive, Delta, NewRotation, bSweep, OutHit);
}

void UOstraAsyncSimulationMovement::ReturnToMoveStart(const FVector& Location, const FFindFloorResult& Floor)
{
    Record->Location = Location;
    CurrentFloor = Floor;
    Record->bBaseChangePending = true;
    Record->NewBase = MovementBase;
    Record->NewBaseBoneName = MovementBase.Get() ? Floor.HitResult.BoneName : FName();
    Record->bNotifyBaseActor = true;
}

bool UOstraAsyncSimulationMovement::GetRootSpeedMeshTransform(FQuat& OutRotation, FVector& OutScale) const
{
    OutRotation = Record->MeshRotation;
    OutScale = Record->MeshScale;
    return Record->bHasMeshTransform;
}
