/*
 * Drives transports round closed loops of road points, one leg at a time, through the move-target
 * service. StartTransport collects the points, BeginRoute makes the move target and its record,
 * and MoveTransportToWaypoint gives that target a path for the current leg. When the service
 * reports the leg done, OnLegFinished advances the index and asks for the next leg; Tick only
 * updates the formation groups. State is keyed by GUID: a transport must be registered before a
 * leg can be given, MoveTargetTransports leads from a handle back to its GUID, and TransportRoutes
 * keeps the points and handles.
 */
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportRoute.h"
#include "Actors/WayPoint.h"
#include "Core/Log.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "GraphFollowing/OstraRoadsMoveTargetSubsystemInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationConsoleVariables.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsSubsystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneTransport);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneTransport, Log);

QS_IMPLEMENT_CLASS(UQuillstoneTransportSubsystem, "Quillstone", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
})

namespace
{
// The move-target requests of the transports: their own place across the lane, the formation speed, the lane side
// left to the service.
constexpr float TransportSideOffset = 0.5f;
constexpr uint8 TransportLaneSide = 255;

// A Handle of -1 asks for a new target, as BeginRoute does; an existing handle gives that target
// its next leg. The speed is read from the console variable here, on the game thread, so a changed
// value reaches a moving transport with its next request.
FOstraRoadsMoveTargetRequest MakeTransportRequest(AQuillstoneTransportActor& Transport, int32 Handle)
{
    FOstraRoadsMoveTargetRequest Request;
    Request.FormationGroup = Transport.GetFormationGroup();
    Request.Agent = &Transport;
    Request.MoveTargetId = Handle;
    // No saved place on the path. MoveTransportToWaypoint overwrites this when it resumes a leg,
    // and returns to -1 when the saved place is refused.
    Request.StartIndex = -1;
    Request.LaneSide = TransportLaneSide;
    Request.SideOffset = TransportSideOffset;
    Request.Speed = CVarFormationSpeed.GetValueOnGameThread();
    return Request;
}

// The move-target service drives road paths; a navigation path of another kind is taken point by point.
std::shared_ptr<FOstraRoadsNavigationPath> AsRoadPath(const std::shared_ptr<FNavigationPath>& Path)
{
    if (!Path)
    {
        return nullptr;
    }
    // A path that is already a road path is shared with the caller, not copied.
    if (Path->CastPath<FOstraRoadsNavigationPath>())
    {
        return std::static_pointer_cast<FOstraRoadsNavigationPath>(Path);
    }
    auto Road = MakeNavPath<FOstraRoadsNavigationPath>();
    Road->PathPoints = Path->PathPoints;
    // One default info for each point keeps the two arrays parallel: a plain path of 5 points gets
    // 5 infos, so an index into one is valid in the other.
    Road->RoadPointInfos.resize(Road->PathPoints.size());
    Road->MarkReady();
    return Road;
}
} // namespace

void UQuillstoneTransportSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    RoadsSubsystemInterface = Cast<UOstraRoadsSubsystemInterface>(Collection.InitializeDependency(UOstraRoadsSubsystemInterface::StaticClass()));
    MoveTargetSubsystemInterface =
        Cast<UOstraRoadsMoveTargetSubsystemInterface>(Collection.InitializeDependency(UOstraRoadsMoveTargetSubsystemInterface::StaticClass()));
}

void UQuillstoneTransportSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    // The flag keeps the registration to one, and tells Deinitialize whether there is one to take
    // back.
    if (USaveSystemInterface* SaveSystem = GetSaveSystem(); SaveSystem && !bRegisteredWithSaveSystem)
    {
        SaveSystem->RegisterSavable(this);
        bRegisteredWithSaveSystem = true;
    }
    RoadsSubsystemInterface = InWorld.GetSubsystem<UOstraRoadsSubsystemInterface>();
    MoveTargetSubsystemInterface = InWorld.GetSubsystem<UOstraRoadsMoveTargetSubsystemInterface>();
}

void UQuillstoneTransportSubsystem::Deinitialize()
{
    // Has to run before the map is cleared, since the handles are its keys. The delegate handle is
    // kept only in the route record, hence the second lookup by GUID.
    if (UOstraRoadsMoveTargetSubsystemInterface* Targets = GetMoveTargets())
    {
        for (const auto& [Handle, Guid] : MoveTargetTransports)
        {
            Targets->DestroyMoveTarget(Handle);
            if (const auto Found = TransportRoutes.find(Guid); Found != TransportRoutes.end())
            {
                Targets->UnregisterMoveTargetDelegate(Handle, Found->second.StatusDelegateHandle);
            }
        }
    }
    MoveTargetTransports.clear();
    Super::Deinitialize();
    if (bRegisteredWithSaveSystem)
    {
        if (USaveSystemInterface* SaveSystem = GetSaveSystem())
        {
            SaveSystem->UnregisterSavable(this);
        }
        bRegisteredWithSaveSystem = false;
    }
}

// Prefers the cached pointer and asks the world only when there is none. The result can still be
// null, with no world or no such subsystem, so callers check it. GetMoveTargets works the same
// way.
UOstraRoadsSubsystemInterface* UQuillstoneTransportSubsystem::GetRoads() const
{
    if (RoadsSubsystemInterface)
    {
        return RoadsSubsystemInterface;
    }
    const UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UOstraRoadsSubsystemInterface>() : nullptr;
}

UOstraRoadsMoveTargetSubsystemInterface* UQuillstoneTransportSubsystem::GetMoveTargets() const
{
    if (MoveTargetSubsystemInterface)
    {
        return MoveTargetSubsystemInterface;
    }
    const UWorld* World = GetWorld();
    return World ? World->GetSubsystem<UOstraRoadsMoveTargetSubsystemInterface>() : nullptr;
}

void UQuillstoneTransportSubsystem::Tick(float DeltaTime)
{
    // A snapshot: an update may end a transport's play.
    TickSnapshot.clear();
    for (const auto& [Guid, Transport] : RegisteredTransports)
    {
        TickSnapshot.push_back(Transport);
    }
    for (const TWeakObjectPtr<AQuillstoneTransportActor>& Weak : TickSnapshot)
    {
        AQuillstoneTransportActor* Transport = Weak.Get();
        // A weak pointer whose transport has gone gives null here, and one that left play, was
        // disabled or became inactive during an earlier update in this same pass is skipped.
        if (Transport && Transport->bHasBegunPlay && Transport->IsEnabled() && Transport->IsActive())
        {
            Transport->GetFormationGroup()->UpdateMembers(DeltaTime);
        }
    }
}

// --- registration ---------------------------------------------------------------------------------------------------

void UQuillstoneTransportSubsystem::OnTransportBeginPlay(AQuillstoneTransportActor* Transport)
{
    if (!Transport)
    {
        return;
    }
    const FGuid Guid = Transport->TransportGuid;
    // Assignment, not insertion: a second actor with the same GUID replaces the first, and from
    // then on FindTransport returns the newer one.
    RegisteredTransports[Guid] = Transport;
    if (const auto Pending = PendingEnabledTransports.find(Guid); Pending != PendingEnabledTransports.end())
    {
        // The stored value, not always true: a disable asked for while the transport was away holds too.
        const bool bEnabled = Pending->second;
        // Erased before SetEnabled, so the stored request is used once and a later begin of play
        // does not repeat it.
        PendingEnabledTransports.erase(Pending);
        Transport->SetEnabled(bEnabled);
    }
    // Sent last, so listeners find the transport in the map and with its stored enabled state
    // applied.
    OnTransportRegistered.Broadcast(Guid, Transport);
}

void UQuillstoneTransportSubsystem::OnTransportEndPlay(AQuillstoneTransportActor* Transport)
{
    if (!Transport)
    {
        return;
    }
    const FGuid Guid = Transport->TransportGuid;
    // The pointer is compared as well as the GUID. If a newer actor has taken over the GUID, the
    // end of the older one must not remove the newer one's entry.
    if (const auto Found = RegisteredTransports.find(Guid); Found != RegisteredTransports.end() && Found->second.Get() == Transport)
    {
        RegisteredTransports.erase(Found);
    }
    OnTransportUnregistered.Broadcast(Guid);
}

AQuillstoneTransportActor* UQuillstoneTransportSubsystem::FindTransport(const FGuid& Guid) const
{
    const auto Found = RegisteredTransports.find(Guid);
    return Found != RegisteredTransports.end() ? Found->second.Get() : nullptr;
}

// Works for transports that are not in play as well. Their value waits in PendingEnabledTransports
// until OnTransportBeginPlay applies it, and Save writes it out meanwhile. With several calls for
// one GUID the last value wins: enable, then disable, leaves false.
void UQuillstoneTransportSubsystem::SetTransportEnabled(const FGuid& Guid, bool bEnabled)
{
    if (AQuillstoneTransportActor* Transport = FindTransport(Guid))
    {
        Transport->SetEnabled(bEnabled);
        return;
    }
    PendingEnabledTransports[Guid] = bEnabled;
}

bool UQuillstoneTransportSubsystem::IsStarted(const FGuid& Guid) const
{
    return std::find(StartedTransports.begin(), StartedTransports.end(), Guid) != StartedTransports.end();
}

// --- movement -------------------------------------------------------------------------------------------------------

std::vector<FVector> UQuillstoneTransportSubsystem::CollectRoadPoints(const AQuillstoneTransportActor& Transport) const
{
    std::vector<FVector> Points;
    const AQuillstoneTransportRoute* Route = Transport.Route.Get();
    const UOstraRoadsSubsystemInterface* Roads = GetRoads();
    if (!Route)
    {
        return Points;
    }
    for (const TSoftObjectPtr<AWayPoint>& Soft : Route->Waypoints)
    {
        const AWayPoint* WayPoint = Soft.Get();
        // Way points that do not resolve are left out, so indices count the points kept, not the
        // route's entries. With A, B and C where B does not resolve, the result holds A and C, and
        // index 1 means C.
        if (!WayPoint)
        {
            continue;
        }
        // Tested only once a further way point has resolved, so a route of exactly MaxRoadPoints
        // gives no warning.
        if (int32(Points.size()) == MaxRoadPoints)
        {
            QS_LOG(LogQuillstoneTransport, Warning, "Transport %s: its route has more than %d way points; the rest are left out",
                   Transport.GetName().c_str(), MaxRoadPoints);
            break;
        }
        const USceneComponent* Root = WayPoint->GetRootComponent();
        const FVector Location = Root ? Root->GetComponentLocation() : FVector();
        FVector OnRoad;
        if (Roads)
        {
            Roads->FindNearestPointOnSegments(Location, OnRoad);
        }
        Points.push_back(OnRoad);
    }
    return Points;
}

// Makes the move target and fills both maps, but starts no movement. It returns false before
// either map is touched, so a refusal leaves no entries to undo here; StartTransport takes back
// its own.
bool UQuillstoneTransportSubsystem::BeginRoute(AQuillstoneTransportActor& Transport, std::vector<FVector> RoadPoints)
{
    UOstraRoadsMoveTargetSubsystemInterface* Targets = GetMoveTargets();
    if (!Targets)
    {
        return false;
    }
    // The first request makes the target without a path; each leg gives it one.
    FOstraRoadsMoveTargetRequest Request = MakeTransportRequest(Transport, -1);
    Request.Flags = FOstraRoadsMoveTargetRequest::bKeepPath;
    const int32 Handle = Targets->RequestMoveTarget(Request);
    if (Handle == -1)
    {
        QS_LOG(LogQuillstoneTransport, Warning, "Transport %s: the road service refused its move target; it stays where it is",
               Transport.GetName().c_str());
        return false;
    }
    MoveTargetTransports[Handle] = Transport.TransportGuid;
    FQuillstoneTransportRouteRecord& Record = TransportRoutes[Transport.TransportGuid];
    // StopTransport leaves the old record in the map. Starting from a fresh one keeps handles and
    // points of an earlier run out of this one.
    Record = FQuillstoneTransportRouteRecord();
    Record.Guid = Transport.TransportGuid;
    Record.RoadPoints = std::move(RoadPoints);
    Record.MoveTargetHandle = Handle;
    // This delegate is what links one leg to the next. Its handle is kept because StopTransport
    // and Deinitialize need it to unregister.
    Record.StatusDelegateHandle = Targets->RegisterDelegate(Handle, FOstraRoadsMoveTargetDelegate::FDelegate::CreateUObject(this, &UQuillstoneTransportSubsystem::OnLegFinished));
    return true;
}

// Starts at the first point, or resumes the leg that WaypointIndex names. The transport has to be
// registered already, because MoveTransportToWaypoint finds it again through FindTransport. A
// second call for a started transport does nothing.
void UQuillstoneTransportSubsystem::StartTransport(AQuillstoneTransportActor* Transport)
{
    if (!Transport || IsStarted(Transport->TransportGuid) || !Transport->Route.Get() || !Transport->Definition)
    {
        return;
    }
    std::vector<FVector> RoadPoints = CollectRoadPoints(*Transport);
    if (RoadPoints.empty())
    {
        // Nothing to travel: the transport stays idle, not started.
        return;
    }
    // A saved leg of a route that has fewer points since the save starts afresh.
    const bool bResume = Transport->WaypointIndex >= 0 && Transport->WaypointIndex < int32(RoadPoints.size());
    const FVector FirstPoint = RoadPoints.front();
    // Listed before any request goes out, because OnLegFinished ignores transports that are not
    // started. If BeginRoute fails the entry is removed again, so a later start is not turned
    // away.
    StartedTransports.push_back(Transport->TransportGuid);
    if (!bResume)
    {
        Transport->GetFormationGroup()->FormationPositionData.SpawnPosition = FirstPoint;
        Transport->SetWaypointIndex(0);
    }
    if (!BeginRoute(*Transport, std::move(RoadPoints)))
    {
        std::erase(StartedTransports, Transport->TransportGuid);
        return;
    }
    // BeginRoute has just written this record, so the lookup finds a valid handle and does not add
    // an empty entry.
    MoveTransportToWaypoint(TransportRoutes[Transport->TransportGuid].MoveTargetHandle, Transport->WaypointIndex, bResume);
}

// Gives the target the leg from point Index to the one after it. With bResume the leg continues
// from the formation's position and the saved path index. A failure is logged and the transport
// stays in the started list, with no new leg requested.
void UQuillstoneTransportSubsystem::MoveTransportToWaypoint(int32 Handle, int32 Index, bool bResume)
{
    const auto Guid = MoveTargetTransports.find(Handle);
    AQuillstoneTransportActor* Transport = Guid != MoveTargetTransports.end() ? FindTransport(Guid->second) : nullptr;
    // Guid is dereferenced only when Transport is set, and Transport can be set only if the handle
    // was found.
    const auto Route = Transport ? TransportRoutes.find(Guid->second) : TransportRoutes.end();
    UOstraRoadsSubsystemInterface* Roads = GetRoads();
    UOstraRoadsMoveTargetSubsystemInterface* Targets = GetMoveTargets();
    if (!Transport || Route == TransportRoutes.end() || !Roads || !Targets)
    {
        return;
    }
    const std::vector<FVector>& Points = Route->second.RoadPoints;
    if (Index < 0 || Index >= int32(Points.size()))
    {
        return;
    }
    // The last point leads back to the first: with 4 points, index 3 gives (3 + 1) % 4 = 0. The
    // check above has ruled out an empty list, so the divisor is never zero.
    const int32 Next = (Index + 1) % int32(Points.size());
    std::shared_ptr<FNavigationPath> Path;
    if (!Roads->GeneratePath(this, Points[size_t(Index)], Points[size_t(Next)], Path) || !Path)
    {
        QS_LOG(LogQuillstoneTransport, Warning, "Transport %s: no road path from route point %d to %d", Transport->GetName().c_str(), Index, Next);
        return;
    }
    FOstraRoadsMoveTargetRequest Request = MakeTransportRequest(*Transport, Handle);
    Request.Path = AsRoadPath(Path);
    if (bResume)
    {
        Request.Location = Transport->GetFormationGroup()->GetFormationPosition();
        Request.StartIndex = Transport->LegStartIndex;
    }
    // The request carries the existing handle, so the target made by BeginRoute is reused and its
    // delegate registration goes on serving each leg.
    if (Targets->RequestMoveTarget(Request) != -1)
    {
        QS_LOG(LogQuillstoneTransport, Log, "Transport %s: leg %d -> %d%s", Transport->GetName().c_str(), Index, Next, bResume ? " resumed" : "");
        return;
    }
    // A saved place that the leg's path no longer has (the roads changed since the save) would leave the transport
    // standing for good: the leg starts over from its first point.
    if (bResume)
    {
        const int32 SavedStartIndex = Request.StartIndex;
        Request.Location = FVector();
        Request.StartIndex = -1;
        if (Targets->RequestMoveTarget(Request) != -1)
        {
            // The saved index is cleared on the transport too, since it belongs to a path that was
            // refused.
            Transport->SetLegStartIndex(-1);
            QS_LOG(LogQuillstoneTransport, Log, "Transport %s: leg %d -> %d started again (its saved path point %d is not on it)", Transport->GetName().c_str(),
                   Index, Next, SavedStartIndex);
            return;
        }
    }
    QS_LOG(LogQuillstoneTransport, Warning, "Transport %s: the road service refused the leg from route point %d to %d", Transport->GetName().c_str(), Index, Next);
}

// Called by the service for each event of a target; only a status of Done ends a leg. Events for
// handles that StopTransport has removed find no GUID and are dropped.
void UQuillstoneTransportSubsystem::OnLegFinished(int32 Handle, EOstraRoadsMoveTargetDelegateType Kind, EOstraRoadsMoveTargetState State)
{
    if (Kind != EOstraRoadsMoveTargetDelegateType::Status || State != EOstraRoadsMoveTargetState::Done)
    {
        return;
    }
    const auto Guid = MoveTargetTransports.find(Handle);
    if (Guid == MoveTargetTransports.end() || !IsStarted(Guid->second))
    {
        return;
    }
    AQuillstoneTransportActor* Transport = FindTransport(Guid->second);
    const auto Route = TransportRoutes.find(Guid->second);
    if (!Transport || Route == TransportRoutes.end() || Route->second.RoadPoints.empty())
    {
        return;
    }
    // The finished leg ended at the next point, which now becomes the start. With 4 points, 2
    // becomes 3 and the leg 3 -> 0 follows; after that 3 becomes 4, exceeds the last index and
    // wraps to 0.
    int32 Index = Transport->WaypointIndex + 1;
    if (Index > int32(Route->second.RoadPoints.size()) - 1)
    {
        Index = 0;
    }
    // The index is narrowed to int8, which holds at most 127, so raising MaxRoadPoints above 128
    // would break the stored value.
    Transport->SetWaypointIndex(int8(Index));
    MoveTransportToWaypoint(Handle, Index, false);
}

// Ends the movement and asks the group to despawn, but keeps WaypointIndex and the leg's path
// index on the transport. The next StartTransport can therefore resume the same leg.
void UQuillstoneTransportSubsystem::StopTransport(AQuillstoneTransportActor* Transport)
{
    if (!Transport || !IsStarted(Transport->TransportGuid))
    {
        return;
    }
    const auto Route = TransportRoutes.find(Transport->TransportGuid);
    if (Route == TransportRoutes.end())
    {
        return;
    }
    const int32 Handle = Route->second.MoveTargetHandle;
    if (UOstraRoadsMoveTargetSubsystemInterface* Targets = GetMoveTargets())
    {
        // Has to be read before the target is destroyed, as the service is asked for it by handle.
        Transport->SetLegStartIndex(Targets->GetMoveTargetCurrentStartIndex(Handle));
        Targets->DestroyMoveTarget(Handle);
        Targets->UnregisterMoveTargetDelegate(Handle, Route->second.StatusDelegateHandle);
    }
    MoveTargetTransports.erase(Handle);
    Transport->GetFormationGroup()->RequestDespawn();
    std::erase(StartedTransports, Transport->TransportGuid);
    QS_LOG(LogQuillstoneTransport, Log, "Transport %s: stopped at leg %d, path point %d", Transport->GetName().c_str(), int32(Transport->WaypointIndex),
           Transport->LegStartIndex);
}

// Looks at no members itself: any started transport passed in is marked defeated, so the caller
// must already have decided that. Transports that are not started are left alone.
void UQuillstoneTransportSubsystem::CheckTransportDefeated(AQuillstoneTransportActor* Transport)
{
    if (Transport && IsStarted(Transport->TransportGuid))
    {
        Transport->SetDefeated(true);
    }
}

int32 UQuillstoneTransportSubsystem::GetCurrentLegStartIndex(const FGuid& Guid, int32 Fallback) const
{
    const auto Route = TransportRoutes.find(Guid);
    const UOstraRoadsMoveTargetSubsystemInterface* Targets = GetMoveTargets();
    // The started test matters because a stopped transport still has its route record, whose
    // handle belongs to a destroyed target. In that case the caller's Fallback is returned.
    if (!IsStarted(Guid) || Route == TransportRoutes.end() || !Targets)
    {
        return Fallback;
    }
    return Targets->GetMoveTargetCurrentStartIndex(Route->second.MoveTargetHandle);
}

// --- pause ----------------------------------------------------------------------------------------------------------

void UQuillstoneTransportSubsystem::PauseTransport(AQuillstoneTransportActor* Transport) { SetTransportPaused(Transport, true); }

void UQuillstoneTransportSubsystem::ResumeTransport(AQuillstoneTransportActor* Transport) { SetTransportPaused(Transport, false); }

void UQuillstoneTransportSubsystem::SetTransportPaused(AQuillstoneTransportActor* Transport, bool bPaused)
{
    // Only the actor registered under the GUID may pause or resume; another actor with the same
    // GUID is ignored.
    if (!Transport || FindTransport(Transport->TransportGuid) != Transport)
    {
        return;
    }
    (bPaused ? Transport->OnTransportStopped : Transport->OnTransportResumed).Broadcast();
    // Looked up after the broadcast, since a listener may change the routes. The broadcast itself
    // does not depend on a target being there.
    const auto Route = TransportRoutes.find(Transport->TransportGuid);
    UOstraRoadsMoveTargetSubsystemInterface* Targets = GetMoveTargets();
    if (Targets && Route != TransportRoutes.end())
    {
        if (bPaused)
        {
            Targets->PauseMoveTarget(Route->second.MoveTargetHandle);
        }
        else
        {
            Targets->ResumeMoveTarget(Route->second.MoveTargetHandle);
        }
    }
    QS_LOG(LogQuillstoneTransport, Log, "Transport %s: %s", Transport->GetName().c_str(), bPaused ? "paused" : "resumed");
}

// The paused state is read from the move target, not from a flag on the transport, so a transport
// without a target counts as not paused.
bool UQuillstoneTransportSubsystem::IsTransportPaused(const AQuillstoneTransportActor* Transport) const
{
    if (!Transport || FindTransport(Transport->TransportGuid) != Transport)
    {
        return false;
    }
    const auto Route = TransportRoutes.find(Transport->TransportGuid);
    const UOstraRoadsMoveTargetSubsystemInterface* Targets = GetMoveTargets();
    const FOstraRoadsMoveTarget* Target = Targets && Route != TransportRoutes.end() ? Targets->GetMoveTarget(Route->second.MoveTargetHandle) : nullptr;
    return Target && Target->State == EOstraRoadsMoveTargetState::Paused;
}

void UQuillstoneTransportSubsystem::SetTransportSpeed(const AQuillstoneTransportActor* Transport, float Scale)
{
    if (!Transport || std::find(StartedTransports.begin(), StartedTransports.end(), Transport->TransportGuid) == StartedTransports.end())
    {
        return;
    }
    const auto Route = TransportRoutes.find(Transport->TransportGuid);
    UOstraRoadsMoveTargetSubsystemInterface* Targets = GetMoveTargets();
    FOstraRoadsMoveTarget* Target = Targets && Route != TransportRoutes.end() ? Targets->GetMoveTargetMutable(Route->second.MoveTargetHandle) : nullptr;
    if (Target)
    {
        // Scale applies to the console speed, not to the present speed, so calls do not add up:
        // with a console speed of 300, calling twice with 0.5 gives 150 both times. Setting both
        // fields changes the current speed at once along with the desired one.
        Target->DesiredSpeed = Target->CurrentSpeed = Scale * CVarFormationSpeed.GetValueOnGameThread();
    }
}

// --- save -----------------------------------------------------------------------------------------------------------

bool UQuillstoneTransportSubsystem::Save(SaveArchiveBase& Archive) { return SerializePendingEnabledTransports(PendingEnabledTransports, Archive); }

bool UQuillstoneTransportSubsystem::Load(SaveArchiveBase& Archive)
{
    // Older saves hold no such block. Nothing is read, which keeps the archive's position right
    // for what follows, and true is returned because this is not an error. From that version on,
    // Load uses the same function as Save.
    if (Archive.GetSaveVersion() < ESaveVersion::SavingTransportEnabledInfo)
    {
        return true;
    }
    return SerializePendingEnabledTransports(PendingEnabledTransports, Archive);
}
