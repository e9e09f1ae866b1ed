/*
 * Answers road and move-target queries from data a test lays out, and records what was asked. Road
 * queries read the segment map and the preset random locations, while move-target calls create,
 * change and erase records in one map keyed by identifier, which the getters read back. Nothing
 * here advances a target, so after a request it stays at its path's start until a test edits the
 * record. The controller at the end answers from its pawn and its path-following component.
 */
#include "RoadsDoubles.h"
#include "GraphFollowing/OstraRoadsFollowingComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsNavigationPath.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UTestRoads, "QSTestDoubles", [](auto& C) { C.TestDouble(); })

bool UTestRoads::FindNearestPointOnSegments(const FVector& Location, FVector& OutLocation) const
{
    OutLocation = bRoadPaths ? Location + RoadLift : FVector();
    return bRoadPaths;
}

bool UTestRoads::GeneratePath(const UObject*, const FVector& Start, const FVector& End, std::shared_ptr<FNavigationPath>& OutPath)
{
    if (!bRoadPaths)
    {
        return false;
    }
    // Recorded only past the check above, so a refused call leaves no entry.
    GeneratedPaths.emplace_back(Start, End);
    auto Path = std::make_shared<FOstraRoadsNavigationPath>();
    Path->PathPoints = {FNavPathPoint(Start), FNavPathPoint(End)};
    // One info per path point, so both arrays can be read with the same index.
    Path->RoadPointInfos.resize(2);
    Path->MarkReady();
    OutPath = Path;
    return true;
}

bool UTestRoads::GetRandomRoadLocation4(const FOstraRoadsAreaQuery& Query, std::vector<FOstraRoadsQueryResult>& Out) const
{
    // Recorded even when the answer will be false. Null boxes or extents are stored as empty
    // lists, so the record does not tell the two apart.
    FRandomQuery& Asked = RandomQueries.emplace_back();
    Asked.Boxes = Query.Boxes ? *Query.Boxes : std::vector<FTransform>();
    Asked.BoxExtents = Query.BoxExtents ? *Query.BoxExtents : std::vector<FVector>();
    Asked.Count = Query.Count;
    Asked.bHasCenter = Query.Center.has_value();
    // Appends without clearing Out, and Query.Count does not limit how many are added.
    Out.insert(Out.end(), RandomLocations.begin(), RandomLocations.end());
    return !RandomLocations.empty();
}

bool UTestRoads::QueryRoadsInRadius(const FOstraRoadsAreaQuery& Query, std::vector<int64>& OutSegments) const
{
    // Counted before the check, so refused queries count too.
    ++Queries;
    OutSegments.clear();
    if (!bAnswers || !Query.Center || !Query.Radius)
    {
        return false;
    }
    // Distance is horizontal, since Z is ignored, and the edge counts as inside: with radius 500,
    // a point 300 by 400 away gives 250000 <= 250000.
    const auto Within = [&Query](const FVector& Point) {
        const double DX = Point.X - Query.Center->X;
        const double DY = Point.Y - Query.Center->Y;
        return DX * DX + DY * DY <= double(*Query.Radius) * *Query.Radius;
    };
    for (const auto& [Key, Segment] : Segments)
    {
        // Only these three points are tested. A segment from X 0 to 1000 on the centre's line,
        // with the centre at X 250 and radius 200, is left out, its nearest tested points being
        // 250 away.
        if (Within(Segment.Start) || Within(Segment.End) || Within((Segment.Start + Segment.End) * 0.5))
            OutSegments.push_back(Key);
    }
    // True means the query was answered, even if no segment matched.
    return true;
}

bool UTestRoads::GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FOstraRoadsSegmentInfo& Out) const
{
    const auto Found = Segments.find(MakeKey(GraphId, SegmentIndex));
    if (Found == Segments.end())
    {
        return false;
    }
    Out = Found->second;
    return true;
}

QS_IMPLEMENT_CLASS(UTestMoveTargets, "QSTestDoubles", [](auto& C) { C.TestDouble(); })

int32 UTestMoveTargets::RequestMoveTarget(const FOstraRoadsMoveTargetRequest& Request)
{
    // Kept before the refusal check, so Requests also holds refused requests, while Calls lists
    // only granted ones.
    Requests.push_back(Request);
    if (bRefuse || (Refuses && Refuses(Request)))
    {
        return -1;
    }
    // -1 asks for a new identifier; any other value is reused as given and leaves NextId alone. A
    // refusal returns earlier and uses up no number.
    const int32 Id = Request.MoveTargetId == -1 ? NextId++ : Request.MoveTargetId;
    Calls.push_back("Request " + std::to_string(Id));
    // Creates the record or reuses the existing one, whose movement fields not set below, such as
    // StartIndex, keep their values.
    FOstraRoadsMoveTarget& Target = Targets[Id];
    Target.Id = Id;
    Target.Path = Request.Path;
    Target.Agent = Request.Agent;
    Target.State = EOstraRoadsMoveTargetState::Moving;
    if (Request.Path && !Request.Path->PathPoints.empty())
    {
        const FNavPathPoint* Next = Request.Path->PathPoints.size() > 1 ? &Request.Path->PathPoints[1] : nullptr;
        Target.Movement.Location = Target.Movement.TargetLocation = Target.Movement.SmoothedLocation = Request.Path->PathPoints.front().Location;
        // Unit vector towards the second point: from (0,0,0) to (0,200,0) it is (0,1,0). A path of
        // one point gives zero.
        Target.Movement.Direction = Next ? (Next->Location - Target.Movement.Location).GetSafeNormal() : FVector();
    }
    return Id;
}

FDelegateHandle UTestMoveTargets::RegisterDelegate(int32 MoveTargetId, FOstraRoadsMoveTargetDelegate::FDelegate Delegate)
{
    return Delegates[MoveTargetId].Add(std::move(Delegate));
}

void UTestMoveTargets::UnregisterMoveTargetDelegate(int32 MoveTargetId, FDelegateHandle Handle)
{
    // A lookup by find adds no empty entry for an unknown identifier, as indexing would.
    if (const auto Found = Delegates.find(MoveTargetId); Found != Delegates.end())
    {
        Found->second.Remove(Handle);
    }
}

void UTestMoveTargets::DestroyMoveTarget(int32 MoveTargetId)
{
    Calls.push_back("Destroy " + std::to_string(MoveTargetId));
    // Delegates are kept, so a test can still broadcast to listeners of a destroyed target.
    // Pointers from the getters to this record dangle from here on.
    Targets.erase(MoveTargetId);
}

const FOstraRoadsMoveTarget* UTestMoveTargets::GetMoveTarget(int32 MoveTargetId) const
{
    const auto Found = Targets.find(MoveTargetId);
    return Found == Targets.end() ? nullptr : &Found->second;
}

FOstraRoadsMoveTarget* UTestMoveTargets::GetMoveTargetMutable(int32 MoveTargetId)
{
    const auto Found = Targets.find(MoveTargetId);
    return Found == Targets.end() ? nullptr : &Found->second;
}

void UTestMoveTargets::PauseMoveTarget(int32 MoveTargetId)
{
    // Logged even when no such target exists.
    Calls.push_back("Pause " + std::to_string(MoveTargetId));
    if (FOstraRoadsMoveTarget* Target = GetMoveTargetMutable(MoveTargetId))
        Target->State = EOstraRoadsMoveTargetState::Paused;
}

void UTestMoveTargets::ResumeMoveTarget(int32 MoveTargetId)
{
    Calls.push_back("Resume " + std::to_string(MoveTargetId));
    if (FOstraRoadsMoveTarget* Target = GetMoveTargetMutable(MoveTargetId))
        Target->State = EOstraRoadsMoveTargetState::Moving;
}

int32 UTestMoveTargets::GetMoveTargetCurrentStartIndex(int32 MoveTargetId) const
{
    const FOstraRoadsMoveTarget* Target = GetMoveTarget(MoveTargetId);
    return Target ? Target->Movement.StartIndex : -1;
}

// The constant below exists for its initializer, which at static initialization makes the
// road-following component this controller's path-following class; GetRoadsFollowingComponent's
// cast depends on it.
QS_IMPLEMENT_CLASS(ATestRoadsAIController, "QSTestDoubles", [](auto& C) { C.template Interface<IOstraRoadsAgentInterface>(); })
const bool bTestRoadsControllerFollowsRoads =
    AActor::SetDefaultSubobjectClass(ATestRoadsAIController::StaticClass(), AAIController::PathFollowingComponentName, UOstraRoadsFollowingComponent::StaticClass());

bool ATestRoadsAIController::CanFollowRoads() const
{
    const auto* Agent = Cast<IOstraRoadsAgentInterface>(GetPawn());
    return Agent && Agent->CanFollowRoads();
}

UOstraRoadsFollowingComponent* ATestRoadsAIController::GetRoadsFollowingComponent() const { return Cast<UOstraRoadsFollowingComponent>(GetPathFollowingComponent()); }

QS_IMPLEMENT_CLASS(ATestRoadsCharacter, "QSTestDoubles", [](auto& C) { C.template Interface<IOstraRoadsAgentInterface>(); })
