/*
 * Moves the player's character to a distant place in phases, so that the old area is unloaded
 * before the destination is loaded. A request freezes the character, puts a temporary platform
 * under it and starts a one-shot timer; each check advances at most one phase and re-arms the
 * timer while there is more to wait for. A single flag allows one trip at a time and stays set
 * from the accepted request until the trip is finished or abandoned. Both endings go through the
 * same cleanup, which returns the system to its idle phase.
 */
#include "FastTravelSystem.h"
#include "CityAreaNotification.h"
#include "Framework/WorldContextSubsystem.h"
#include "MappinSystemInterface.h"
#include "PopulationSystemInterface.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldPartitionStreaming.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UFastTravelSystem, "VantrelMap", [](auto& C) { C.template Interface<ILoadingProviderInterface>(); })
QS_DECLARE_LOG_CATEGORY(LogFastTravel);
QS_DEFINE_LOG_CATEGORY(LogFastTravel, Log);

namespace
{
// The capsule rests midway between the character movement's smallest and largest floor distances (1.9 and 2.4).
constexpr float FastTravelFloorGap = 2.15f;
// The platform lies this far below the capsule's bottom.
constexpr float SafetyPlatformDrop = 23.0f;
// Half sizes, as box extents are: the platform measures 400 by 400 by 50.
const FVector SafetyPlatformExtent(200.0, 200.0, 25.0);
// The only channel the platform blocks: the project's fifth game trace channel.
constexpr ECollisionChannel SafetyPlatformChannel = ECollisionChannel::ECC_GameTraceChannel5;
// Stops the build if the channel enum is ever renumbered, since the platform would then block a
// different channel.
static_assert(uint8(SafetyPlatformChannel) == 18);

bool IsFiniteVector(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

// Follows the root's rotation, so offsets for a tilted character run along its own axis. Without a
// root, world up is used.
FVector FastTravelUpOf(const AActor& Actor)
{
    const USceneComponent* Root = Actor.GetRootComponent();
    return Root ? Root->GetComponentQuat().RotateVector(FVector::UpVector()) : FVector::UpVector();
}

// Only the vertical scale counts: a half height of 88 at scale 1.5 gives 132. It is 0 without a
// capsule.
float FastTravelHalfHeightOf(const ACharacter& Character)
{
    const UCapsuleComponent* Capsule = Character.GetCapsuleComponent();
    return Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() * float(Capsule->GetComponentScale().Z) : 0.0f;
}

UWorldStateSystemInterface* FastTravelWorldState(const UWorld* World)
{
    return GetSubsystem<UWorldStateSystemInterface>(World);
}

UPopulationSystemInterface* FastTravelPopulation(UWorld* World) { return World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr; }

// Does nothing for a null pawn or one without a streaming source component, so callers need not
// check.
void SetPawnStreamingSource(const AActor* Pawn, bool bEnabled)
{
    if (auto* Source = Pawn ? Pawn->FindComponentByClass<UWorldPartitionStreamingSourceComponent>() : nullptr)
    {
        bEnabled ? Source->EnableStreamingSource() : Source->DisableStreamingSource();
    }
}
} // namespace

bool UFastTravelSystem::ShouldCreateSubsystem(UObject* Outer) const
{
    const auto* World = Cast<UWorld>(Outer);
    return Super::ShouldCreateSubsystem(Outer) && World && World->IsGameWorld();
}

void UFastTravelSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    bIsFastTravelling = false;
    Phase = EFastTravelPhase::None;
    if (UOstraLoadingSystem* Loading = GetSubsystem<UOstraLoadingSystem>(this))
    {
        // Kept so that Deinitialize can withdraw from the same loading system without looking it
        // up again.
        LoadingSystem = Loading;
        Loading->AddLoadingProvider(this, this);
        LoadingStateHandle = Loading->LoadingScreenStateChanged.AddScopedUObject(this, &UFastTravelSystem::HandleLoadingScreenStateChanged);
    }
}

void UFastTravelSystem::Deinitialize()
{
    // Deregistering needs the stored pointer, so this comes before the resets.
    if (UOstraLoadingSystem* Loading = LoadingSystem.Get())
    {
        Loading->RemoveLoadingProvider(this);
    }
    LoadingStateHandle.Reset();
    LoadingSystem.Reset();
    bTravelLoadingScreenUp = false;
    Super::Deinitialize();
}

void UFastTravelSystem::RequestTravelLoadingScreen()
{
    if (UOstraLoadingSystem* Loading = LoadingSystem.Get())
    {
        // The flag rises only when the loading system runs this callback, not at the request. The
        // weak binding keeps it from running once this object is gone.
        // HandleLoadingScreenStateChanged lowers the flag again.
        Loading->RequestLoadingScreen(FLoadingScreenParams(), TDelegate<void()>::CreateWeakLambda(this, [this] { bTravelLoadingScreenUp = true; }));
    }
}

void UFastTravelSystem::HandleLoadingScreenStateChanged(ELoadingScreenState NewState)
{
    // Its fade-out has begun: the screen no longer covers the world.
    if (NewState == ELoadingScreenState::PostLoad || NewState == ELoadingScreenState::Idle)
    {
        bTravelLoadingScreenUp = false;
    }
}

// --- requests ---

bool UFastTravelSystem::CanFastTravelToPin(const FMappinInstanceId& InstanceId) const
{
    UWorld* World = GetWorld();
    const auto* Mappins = GetSubsystem<UMappinSystemInterface>(World);
    FVector Location;
    FRotator Rotation;
    // The location and rotation are fetched only to learn whether the pin has a destination; both
    // are discarded.
    if (!Mappins || !Mappins->GetMappinFastTravelDestination(InstanceId, Location, Rotation))
    {
        return false;
    }
    const APlayerController* Controller = World->GetFirstPlayerController();
    const auto* Character = Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    // Answers for the pin and the pawn alone. A trip already under way is not looked at here;
    // FastTravelToLocation refuses that itself.
    return Character && !Character->IsActorBeingDestroyed();
}

EFastTravelResult UFastTravelSystem::FastTravelToPin(const FMappinInstanceId& InstanceId)
{
    const auto* Mappins = GetSubsystem<UMappinSystemInterface>(this);
    if (!Mappins)
    {
        return EFastTravelResult::Failure;
    }
    FVector Location;
    FRotator Rotation;
    // Tells a pin without a destination (MissingMapPin) apart from an absent mappin system
    // (Failure).
    if (!Mappins->GetMappinFastTravelDestination(InstanceId, Location, Rotation))
    {
        return EFastTravelResult::MissingMapPin;
    }
    return FastTravelToLocation(Location, Rotation);
}

EFastTravelResult UFastTravelSystem::FastTravelToLocation(const FVector& Location, const FRotator& Rotation)
{
    UWorld* World = GetWorld();
    if (!World || bIsFastTravelling)
    {
        // A second request would leave the first one's platform and destination source behind.
        return EFastTravelResult::Failure;
    }
    // A NaN or infinite value would otherwise reach the streaming source, the population override
    // and finally the character's transform.
    if (!IsFiniteVector(Location) || !std::isfinite(Rotation.Pitch) || !std::isfinite(Rotation.Yaw) || !std::isfinite(Rotation.Roll))
    {
        QS_LOG(LogFastTravel, Warning, "Fast travel refused: the destination (%g, %g, %g) or its turn is not finite", Location.X, Location.Y, Location.Z);
        return EFastTravelResult::Failure;
    }
    APlayerController* Controller = World->GetFirstPlayerController();
    auto* Character = Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    if (!Character)
    {
        return EFastTravelResult::Failure;
    }
    FastTravellingController = Controller;
    FastTravellingPawn = Character;
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    if (!Movement)
    {
        return EFastTravelResult::Failure;
    }
    // Set only after the last check that can refuse. Set earlier, a refused request would block
    // all later ones, because only Cleanup clears it.
    bIsFastTravelling = true;
    SpawnSafetyPlatform(*Character);
    Movement->StopMovementImmediately();
    // Leaves the character without a movement mode, so it does not fall while the ground streams
    // out. Walking is restored after the teleport or in Abandon.
    Movement->DisableMovement();
    // The pawn still stands in the old area and would keep it loaded through its own source.
    SetPawnStreamingSource(Character, false);
    DestinationLocation = Location;
    DestinationRotation = Rotation;
    if (UPopulationSystemInterface* Population = FastTravelPopulation(World))
    {
        // The override is given its value before it is held, and the hold has to be released on
        // both ways out: after arrival and in Abandon.
        Population->SetPlayerLocationOverride(DestinationLocation);
        Population->HoldPlayerLocationOverride(true);
    }
    SetPhase(EFastTravelPhase::WaitingForOldAreaUnload);
    ArmPhaseCheck();
    OnFastTravelStartedDelegate.Broadcast();
    return EFastTravelResult::FastTravel;
}

// A failure here does not stop the trip: without a capsule, a world or a spawned actor there is
// simply no platform.
void UFastTravelSystem::SpawnSafetyPlatform(ACharacter& Character)
{
    const UCapsuleComponent* Capsule = Character.GetCapsuleComponent();
    UWorld* World = GetWorld();
    if (!Capsule || !World)
    {
        return;
    }
    // Measured from the capsule's centre: a half height of 88 puts the platform's centre 88 + 23 =
    // 111 below it, along the character's own up axis.
    const FVector Location = Capsule->GetComponentLocation() - FastTravelUpOf(Character) * double(FastTravelHalfHeightOf(Character) + SafetyPlatformDrop);
    FActorSpawnParameters Params;
    // A destroyed platform from an earlier trip may not have been collected yet, and a fixed name
    // could clash with it.
    Params.Name = MakeUniqueObjectName(Character.GetOuter(), AActor::StaticClass(), FName("FastTravelSafetyPlatform"));
    Params.ObjectFlags = EObjectFlags::Transient;
    // The spot is right beneath the character and likely to touch existing ground, which must not
    // prevent the spawn.
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AActor* Platform = World->SpawnActor(AActor::StaticClass(), FTransform(Location), Params);
    if (!Platform)
    {
        return;
    }
    auto* Box = NewObject<UBoxComponent>(Platform, UBoxComponent::StaticClass(), FName("SafetyPlatformCollision"));
    if (!Box)
    {
        Platform->Destroy();
        return;
    }
    Platform->AddOwnedComponent(Box);
    Platform->SetRootComponent(Box);
    // The plain actor had no root component to hold the spawn transform, so the location is
    // applied again once the box is the root.
    Box->SetWorldLocation(Location);
    Box->SetBoxExtent(SafetyPlatformExtent);
    Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Box->SetCollisionObjectType(ECollisionChannel::ECC_WorldStatic);
    Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Ignore);
    // Must follow the call that ignores all channels, which would otherwise wipe out this one
    // exception.
    Box->SetCollisionResponseToChannel(SafetyPlatformChannel, ECollisionResponse::ECR_Block);
    Box->SetGenerateOverlapEvents(false);
    Box->CanCharacterStepUpOn = ECanBeCharacterBase::ECB_Yes;
    // Registered last, so the box enters the world with its size and collision settings complete.
    Box->RegisterComponent();
    FastTravelSafetyPlatform = Platform;
}

// A second call finds nothing to destroy, so Abandon can call this even after CheckPhase has
// removed the platform.
void UFastTravelSystem::DestroySafetyPlatform()
{
    if (AActor* Platform = FastTravelSafetyPlatform.Get())
    {
        Platform->Destroy();
    }
    FastTravelSafetyPlatform.Reset();
}

// --- the phases ---

void UFastTravelSystem::SetPhase(EFastTravelPhase NewPhase)
{
    // Listeners hear only real changes, and the field is already updated when they are called.
    if (Phase != NewPhase)
    {
        Phase = NewPhase;
        OnPhaseChanged.Broadcast(NewPhase);
    }
}

void UFastTravelSystem::ArmPhaseCheck()
{
    if (UWorld* World = GetWorld())
    {
        // Fires once and does not loop. A branch of CheckPhase that returns without arming it
        // again ends the polling.
        World->GetTimerManager().SetTimer(PhaseTimerHandle, this, &UFastTravelSystem::CheckPhase, PhaseCheckInterval, false);
    }
}

void UFastTravelSystem::CheckPhase()
{
    UWorld* World = GetWorld();
    if (!World || !bIsFastTravelling)
    {
        return;
    }
    switch (Phase)
    {
    case EFastTravelPhase::WaitingForOldAreaUnload:
        // With the pawn's own source switched off, completed streaming means the old area is no
        // longer held by it.
        if (FastTravellingController.IsValid() && FWorldPartitionStreaming::IsStreamingCompleted(World))
        {
            // The old area's objects go before the destination's come in.
            if (UEngine* Engine = World->GetGameInstance() ? World->GetGameInstance()->GetEngine() : nullptr)
            {
                Engine->ForceGarbageCollection(true);
            }
            // Comes after the collection, since only then is there freed memory to give back.
            FMemory::Trim(true);
            // The towns apply what holds at the destination before its area streams in.
            GetCityAreaNotification().Broadcast(World, DestinationLocation);
            if (UWorldStateSystemInterface* WorldState = FastTravelWorldState(World))
            {
                // Created only now, so that the destination does not load while the old area is
                // still in memory. Without a world state system the handle stays invalid.
                DestinationStreamingSourceHandle = WorldState->CreateStreamingSource(DestinationLocation);
            }
            SetPhase(EFastTravelPhase::WaitingForDestinationLoad);
        }
        ArmPhaseCheck();
        return;
    case EFastTravelPhase::WaitingForDestinationLoad:
    {
        const UWorldStateSystemInterface* WorldState = FastTravelWorldState(World);
        // With no world state system there is no source to wait for, so the trip goes straight on
        // to the teleport.
        if (!WorldState || WorldState->IsStreamingSourceReady(DestinationStreamingSourceHandle))
        {
            SetPhase(EFastTravelPhase::Teleporting);
            // The character's movement is still disabled, so it does not drop before Teleport
            // moves it in this same call.
            DestroySafetyPlatform();
            if (!Teleport())
            {
                Abandon();
                return;
            }
            // Needs no null check: Teleport returned true, so it has just found this pawn valid.
            ACharacter* Character = FastTravellingPawn.Get();
            // Switched on while the destination source still exists. That source goes only in
            // Cleanup, so the area stays requested without a gap.
            SetPawnStreamingSource(Character, true);
            if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
            {
                Movement->SetMovementMode(EMovementMode::MOVE_Walking, 0);
            }
        }
        ArmPhaseCheck();
        return;
    }
    case EFastTravelPhase::Teleporting:
        // A second wait after arrival, as the pawn's own source may ask for more of the world than
        // the destination source did.
        if (!FWorldPartitionStreaming::IsStreamingCompleted(World))
        {
            ArmPhaseCheck();
            return;
        }
        if (UPopulationSystemInterface* Population = FastTravelPopulation(World))
        {
            Population->HoldPlayerLocationOverride(false);
        }
        // The arrival events go out before Cleanup, so the trip still counts as running and a
        // listener that requests another one from them is refused.
        SetPhase(EFastTravelPhase::Finishing);
        OnFastTravelledDelegate.Broadcast();
        OnFastTraveled.Broadcast();
        Cleanup();
        return;
    // None and Finishing have nothing to wait for, and the timer is left unarmed.
    default:
        return;
    }
}

// With a half height of 88, a floor found at height 100 gives 100 + 2.15 + 88 = 190.15. Without a
// floor the destination itself is taken as the feet position: 100 + 88 = 188, with no gap added.
FVector UFastTravelSystem::GetArrivalLocation(const FVector& Destination, const FVector& Up, float HalfHeight, const FVector* FloorPoint)
{
    return FloorPoint ? *FloorPoint + Up * double(FastTravelFloorGap + HalfHeight) : Destination + Up * double(HalfHeight);
}

// Returns false only before anything has been changed, so Abandon finds the character where it
// stood.
bool UFastTravelSystem::Teleport()
{
    APlayerController* Controller = FastTravellingController.Get();
    ACharacter* Character = FastTravellingPawn.Get();
    if (!Controller || !Character || Controller->IsActorBeingDestroyed() || Character->IsActorBeingDestroyed())
    {
        return false;
    }
    const FVector Up = FastTravelUpOf(*Character);
    const float HalfHeight = FastTravelHalfHeightOf(*Character);
    FFindFloorResult Floor;
    if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
    {
        // Probes at the destination while the character is still in the old area. This is why the
        // destination must have loaded first.
        Movement->FindFloor(DestinationLocation, Floor, false, nullptr);
    }
    const FVector FloorPoint = Floor.HitResult.ImpactPoint;
    const FVector Target = GetArrivalLocation(DestinationLocation, Up, HalfHeight, Floor.IsWalkableFloor() ? &FloorPoint : nullptr);
    // Cleared when no walkable floor is found, so that a point from an earlier trip is not kept.
    ArrivalFloorPoint = Floor.IsWalkableFloor() ? std::optional<FVector>(FloorPoint) : std::nullopt;
    // The controller gets the same rotation as the body, so view and character face the same way
    // on arrival.
    Controller->SetControlRotation(DestinationRotation);
    if (USceneComponent* Root = Character->GetRootComponent())
    {
        Root->SetWorldLocationAndRotation(Target, DestinationRotation);
    }
    if (auto* Capsule = Character->GetCapsuleComponent())
    {
        // Brings the overlaps up to date at the new place without waiting for the character's
        // first move.
        Capsule->UpdateOverlaps();
    }
    return true;
}

// Shared end of both outcomes. It neither releases the population hold nor removes the platform,
// so a caller must have done both.
void UFastTravelSystem::Cleanup()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(PhaseTimerHandle);
    }
    if (DestinationStreamingSourceHandle.IsValid())
    {
        if (UWorldStateSystemInterface* WorldState = FastTravelWorldState(GetWorld()))
        {
            // Needs the handle, which is cleared just below; the other way round the source would
            // stay behind.
            WorldState->DestroyStreamingSource(DestinationStreamingSourceHandle);
        }
    }
    DestinationStreamingSourceHandle = FGuid();
    FastTravellingController.Reset();
    FastTravellingPawn.Reset();
    bIsFastTravelling = false;
    // Last on purpose: the flag and references are already cleared, so a listener to this change
    // can start a new trip and nothing after it overwrites that trip's state.
    SetPhase(EFastTravelPhase::None);
}

// Gives the character back its streaming source and walking mode wherever it stands. This has to
// precede Cleanup, which drops the reference to the pawn.
void UFastTravelSystem::Abandon()
{
    if (UPopulationSystemInterface* Population = FastTravelPopulation(GetWorld()))
    {
        Population->HoldPlayerLocationOverride(false);
    }
    if (ACharacter* Character = FastTravellingPawn.Get(); Character && !Character->IsActorBeingDestroyed())
    {
        SetPawnStreamingSource(Character, true);
        if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
        {
            Movement->SetMovementMode(EMovementMode::MOVE_Walking, 0);
        }
    }
    DestroySafetyPlatform();
    Cleanup();
}
