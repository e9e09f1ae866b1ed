/*
 * Sets up the crowd controller, refreshes its picture of the player and keeps one context per
 * modifier volume. The constructor fills settings, grid parameters and timers without needing a
 * world; Initialize then takes the subsystems, looks up in the world some of those it was not
 * handed, and drops path request state left from an earlier start. UpdatePlayerTracking turns the
 * player's stub, camera and pawn into a location, two flat directions and a speed, and the cell
 * code measures its distances from that location. Volume contexts are found by a key made from the
 * object handle, which cells store in place of a pointer.
 */
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdControllerHelpers.h"
#include "ActorStub.h"
#include "ActorStubSystemImpl.h"
#include "Actors/PopulationArea.h"
#include "Core/Random.h"
#include "Framework/Controller.h"
#include "Framework/MeshComponent.h"
#include "Framework/Pawn.h"
#include "Framework/PawnMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "OstraPathfindingProvider.h"
#include "OstraVisibilitySubsystem.h"
#include "PopulationSystemImpl.h"
#include "PopulationSystemInterface.h"
#include "CommunitySystemInterface.h"
#include "Crowd/OstraCrowdDebugSubsystem.h"
#include "Crowd/OstraCrowdModifierVolume.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialSubsystem.h"

QS_IMPLEMENT_CLASS(UOstraCrowdControllerInterface, "Population")
QS_IMPLEMENT_CLASS(UOstraCrowdController, "Population", [](auto& C) {
    C.template Interface<IOstraCrowdControllerInterface>();
    QS_PROPERTY(C, World, EPropertyFlags::Transient);
    QS_PROPERTY(C, CommunitySystemInterface, EPropertyFlags::Transient);
    QS_PROPERTY(C, ActorStubSystem, EPropertyFlags::Transient);
    QS_PROPERTY(C, PopulationSystem, EPropertyFlags::Transient);
    QS_PROPERTY(C, VisibilitySubsystem, EPropertyFlags::Transient);
    QS_PROPERTY(C, DebugSubsystem, EPropertyFlags::Transient);
    QS_PROPERTY(C, AgentsSpatialLayer, EPropertyFlags::Transient);
    QS_PROPERTY(C, NavSystem, EPropertyFlags::Transient);
    QS_PROPERTY(C, MainPlayerCharacterStub, EPropertyFlags::Transient);
    QS_PROPERTY(C, PathFindingQueryOwnerWithContext, EPropertyFlags::Transient);
})

namespace
{
// The owners made at once when the controller starts.
constexpr int32 InitialPathQueryOwners = 32;
constexpr int32 InitialRecords = 128;
constexpr int32 RecordGrowth = 64;
} // namespace

UOstraCrowdController::UOstraCrowdController() : Settings(FOstraCrowdSettings::FromConsoleVariables())
{
    Grid.Configure(FOstraCrowdGridParameters::FromConsoleVariable());
    // One period per timer, in the order of EOstraCrowdTimer, which indexes Timers. A new timer
    // needs its period at the same place here, since the loop runs over Timers and would read past
    // a shorter list.
    const float Periods[] = {0.5f, 0.25f, 0.75f, 0.5f, 0.4f, 0.2f, 0.2f, 0.15f, 0.35f};
    for (size_t Index = 0; Index < Timers.size(); ++Index)
    {
        Timers[Index].Period = Periods[Index];
    }
    // The first frame may relocate.
    Timers[size_t(EOstraCrowdTimer::Relocation)].Accumulator = Timers[size_t(EOstraCrowdTimer::Relocation)].Period;
    // These sizes only save reallocations while the crowd builds up; they are not limits.
    Candidates.reserve(256);
    QueriedSegments.reserve(128);
    StubToRecord.reserve(InitialRecords);
    AllRecords.reserve(InitialRecords);
    PendingRecords.reserve(InitialRecords);
}

void UOstraCrowdController::PostInitProperties()
{
    Super::PostInitProperties();
    // The class default object is only the template for instances, so it gets no query owner.
    // Initialize copes with a missing owner by passing a null class to the pool.
    if (!HasAnyFlags(EObjectFlags::ClassDefaultObject))
    {
        PathFindingQueryOwnerWithContext =
            NewObject<UOstraCrowdPathFindingQueryOwnerWithContext>(this, nullptr, FName("CrowdPathFindingQueryOwnerWithContext"));
    }
}

void UOstraCrowdController::Initialize(UActorStubSystemImpl* InActorStubSystem, UPopulationSystemImpl* InPopulationSystem,
                                       UOstraVisibilitySubsystem* InVisibilitySubsystem)
{
    Grid.ReserveCells();
    ActorStubSystem = InActorStubSystem;
    PopulationSystemImpl = InPopulationSystem;
    // The same object is kept twice, as the concrete class and as the interface. Only the
    // interface pointer has a fallback below, so PopulationSystemImpl stays null when no system
    // was handed in.
    PopulationSystem = InPopulationSystem;
    VisibilitySubsystem = InVisibilitySubsystem;
    World = ActorStubSystem ? ActorStubSystem->GetWorld() : GetWorld();
    if (!PopulationSystem && World)
    {
        PopulationSystem = World->GetSubsystem<UPopulationSystemInterface>();
    }
    if (!VisibilitySubsystem && World)
    {
        VisibilitySubsystem = World->GetSubsystem<UOstraVisibilitySubsystem>();
    }
    // The stub service follows the same pattern: the system handed in wins, else the world's is
    // used, and without either it is null while ActorStubSystem stays null too.
    StubService = ActorStubSystem ? static_cast<UActorStubSystemInterface*>(ActorStubSystem)
                                  : (World ? World->GetSubsystem<UActorStubSystemInterface>() : nullptr);
    UnregisterList.Reset();
    PathRequestToStubContextMap.clear();
    OffRoadRequests.clear();
    OffRoadRequests.reserve(256);
    PathQueryOwners.Reset();
    PathQueryOwners.Prepare(this, PathFindingQueryOwnerWithContext ? PathFindingQueryOwnerWithContext->GetClass() : nullptr,
                            InitialPathQueryOwners);
    QS_LOG(LogOstraCrowd, Display, "Crowd controller %s started by %s", GetClass()->GetName().c_str(),
           StubService ? StubService->GetClass()->GetName().c_str() : "no actor-stub service");
    // What follows needs a world. Without one the function ends here, with the lists already reset
    // and the pool prepared, and the members below keep the values they had.
    if (!World)
    {
        return;
    }
    if (UOstraSpatialSubsystem* Spatial = World->GetSubsystem<UOstraSpatialSubsystem>())
    {
        AgentsSpatialLayer = Spatial->FindLayer(FName("OstraSpatialSystem.Layers.Population.ActorStubs"));
    }
    CommunitySystemInterface = World->GetSubsystem<UCommunitySystemInterface>();
    // The cast leaves NavSystem null when the world has no navigation system or one of another
    // class.
    NavSystem = Cast<UNavigationSystemV1>(World->GetNavigationSystem());
    DebugSubsystem = World->GetSubsystem<UOstraCrowdDebugSubsystem>();
}

// MainPlayerCharacterStub must be set before this is called, as it is read without a test. A
// missing player controller is allowed: the stub's yaw then stands in for the camera direction.
void UOstraCrowdController::UpdatePlayerTracking()
{
    // The tracked point lies 72 units below the stub location: a stub at Z 100 gives Z 28. Code
    // that compares heights with PlayerLocation has to count that in.
    PlayerLocation = MainPlayerCharacterStub->GetStubLocation() - FVector(0.0, 0.0, 72.0);
    FVector View;
    APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
    if (Player)
    {
        FVector CameraLocation;
        FRotator CameraRotation;
        Player->GetPlayerViewPoint(CameraLocation, CameraRotation);
        View = CameraRotation.Vector();
    }
    else
    {
        const double Yaw = double(MainPlayerCharacterStub->GetStubYaw()) * 3.14159265358979323846 / 180.0;
        View = FVector(std::cos(Yaw), std::sin(Yaw), 0.0);
    }
    // Dropping Z before normalising keeps the direction horizontal. A camera looking straight up
    // or down leaves almost nothing, so the world's X axis is taken instead and ViewDirection is
    // never a zero vector.
    View.Z = 0.0;
    View = OstraCrowd::CrowdSafeNormal(View);
    ViewDirection = View.IsNearlyZero() ? FVector(1.0, 0.0, 0.0) : View;
    // The view turned by a quarter in the plane: a view of (1, 0) gives a side of (0, -1).
    SideVector = OstraCrowd::CrowdSafeNormal(FVector(ViewDirection.Y, -ViewDirection.X, 0.0));
    const APawn* Pawn = Player ? Player->GetPawn() : nullptr;
    const UPawnMovementComponent* Movement = Pawn ? Pawn->GetMovementComponent() : nullptr;
    PlayerVelocity = Movement ? Movement->Velocity : FVector();
    PlayerSpeed = float(std::sqrt(PlayerVelocity.X * PlayerVelocity.X + PlayerVelocity.Y * PlayerVelocity.Y));
    // The peak only rises here, so the ratio compares the current speed with the fastest seen so
    // far: 150 after a peak of 600 gives 0.25. The small threshold avoids dividing by zero before
    // the player has moved.
    PeakSpeed = std::max(PeakSpeed, PlayerSpeed);
    SpeedRatio = PeakSpeed > 1e-4f ? PlayerSpeed / PeakSpeed : 0.0f;
    if (!Grid.Levels.empty())
    {
        PlayerCellCoords = Grid.Levels[0].GetCoords(PlayerLocation);
    }
}

void UOstraCrowdController::ClearTransientLists()
{
    ClusterHistory.clear();
    ChangedCells.clear();
    OffRoadRequests.clear();
    OffRoadResults.clear();
    // The pool goes with the world; the owners of checks in flight with it.
    OffRoadQueryOwners.clear();
}

// Packs the handle's index into the upper 32 bits and its serial into the lower: index 5 and
// serial 7 give 21474836487. Going through uint32 first keeps a negative value from spreading its
// sign over the other half.
uint64 UOstraCrowdController::GetObjectKey(const UObject* Object)
{
    const FWeakObjectHandle Handle = TWeakObjectPtr<const UObject>(Object).GetHandle();
    return (uint64(uint32(Handle.Index)) << 32) | uint32(Handle.Serial);
}

void UOstraCrowdController::AddModifierVolume(AOstraCrowdModifierVolume* Volume)
{
    if (!Volume)
    {
        return;
    }
    FOstraCrowdModifierVolumeContext& Context = ModifierVolumeContexts[GetObjectKey(Volume)];
    // Adding a volume again starts its context afresh, so its counts and drawn quantities are
    // lost. Cells that already exist are not touched; GetOrCreateCell collects the volume keys
    // when it makes a cell.
    Context = FOstraCrowdModifierVolumeContext();
    Context.Volume = Volume;
}

void UOstraCrowdController::RemoveModifierVolume(AOstraCrowdModifierVolume* Volume)
{
    if (Volume)
    {
        // Cells may still hold the key afterwards. OccupyCell looks each key up and skips those
        // without a context.
        ModifierVolumeContexts.erase(GetObjectKey(Volume));
    }
}

FOstraCrowdModifierVolumeContext* UOstraCrowdController::FindModifierVolumeContext(const AOstraCrowdModifierVolume* Volume)
{
    const auto It = Volume ? ModifierVolumeContexts.find(GetObjectKey(Volume)) : ModifierVolumeContexts.end();
    return It == ModifierVolumeContexts.end() ? nullptr : &It->second;
}

void UOstraCrowdController::DrawModifierVolumeQuantities(FOstraCrowdModifierVolumeContext& Context)
{
    const AOstraCrowdModifierVolume* Volume = Context.Volume.Get();
    // When the volume is gone the flag below stays unset, so the context does not count as drawn.
    if (!Volume)
    {
        return;
    }
    Context.DayQuantity = DrawOstraCrowdQuantity(Volume->DayQuantityMin, Volume->DayQuantityMax);
    Context.NightQuantity = DrawOstraCrowdQuantity(Volume->NightQuantityMin, Volume->NightQuantityMax);
    Context.RainCurve = Volume->RainCurve;
    // OccupyCell tests this flag before it draws, so the quantities stay the same as stubs come
    // and go.
    Context.Flags.Add(EOstraCrowdVolumeState::QuantitiesDrawn);
}
