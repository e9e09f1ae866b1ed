/*
 * Picks a road point and writes its location to the blackboard, either at random or as the nearest
 * one not handed out yet. The candidates come from the roads subsystem on the first run that needs
 * them and stay on the node, one list per zone and one for runs without a zone. Each list also
 * remembers which candidates were used, as indices into it, so reordering or refilling candidates
 * requires clearing those indices.
 */
#include "BTTask_GenerateLocationOnRoads.h"

#include "AI/AIController.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Core/Random.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "TaskContext_GenerateLocationOnRoads.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_CLASS(UBTTask_GenerateLocationOnRoads, "OstraRoads", [](auto& C) {
    QS_PROPERTY(C, Mode);
    QS_PROPERTY(C, bZoneFromContext);
    QS_PROPERTY(C, MinDistance);
    QS_PROPERTY(C, ContextKey);
    QS_PROPERTY(C, OutputLocationKey);
})
QS_IMPLEMENT_CLASS(UTaskContext_GenerateLocationOnRoads, "OstraRoads", [](auto& C) { QS_PROPERTY(C, Tag); })

namespace
{
// Compares exactly, without tolerance: a zone that moved or grew by the smallest amount counts as
// a new one and gets its own list.
bool SameZone(const FTransform& A, const FVector& AExtent, const FTransform& B, const FVector& BExtent)
{
    return A.GetLocation() == B.GetLocation() && A.GetRotation() == B.GetRotation() && A.GetScale3D() == B.GetScale3D() && AExtent == BExtent;
}
} // namespace

UBTTask_GenerateLocationOnRoads::UBTTask_GenerateLocationOnRoads()
{
    NodeName = "Generate location on roads";
    ContextKey.AddObjectFilter(UObject::StaticClass());
    OutputLocationKey.AddVectorFilter();
    SharedList.Candidates.reserve(100);
}

void UBTTask_GenerateLocationOnRoads::InitializeFromAsset(UBehaviorTree& Asset)
{
    UBTTaskNode::InitializeFromAsset(Asset);
    if (const UBlackboardData* Blackboard = Asset.BlackboardAsset)
    {
        // The keys are resolved against the tree's own blackboard; a tree without one leaves them
        // as they are.
        ContextKey.ResolveSelectedKey(Blackboard);
        OutputLocationKey.ResolveSelectedKey(Blackboard);
    }
}

const UBTTask_GenerateLocationOnRoads::FCandidateList* UBTTask_GenerateLocationOnRoads::FindCandidateList(const FTransform* Zone, const FVector* ZoneExtent) const
{
    // A zone needs both its transform and its extent; with either missing the shared list answers.
    // Null therefore means a complete zone that has no list yet.
    if (!Zone || !ZoneExtent)
        return &SharedList;
    for (const FZoneList& Entry : ZoneLists)
        if (SameZone(Entry.Zone, Entry.Extent, *Zone, *ZoneExtent))
            return &Entry.List;
    return nullptr;
}

UBTTask_GenerateLocationOnRoads::FCandidateList& UBTTask_GenerateLocationOnRoads::CandidateListFor(const FTransform* Zone, const FVector* ZoneExtent)
{
    if (const FCandidateList* Found = FindCandidateList(Zone, ZoneExtent))
        return const_cast<FCandidateList&>(*Found);
    // Reached only with both pointers set, because FindCandidateList answers null in no other
    // case; that is why they can be dereferenced here.
    FZoneList& Made = ZoneLists.emplace_back();
    Made.Zone = *Zone;
    Made.Extent = *ZoneExtent;
    Made.List.Candidates.reserve(100);
    return Made.List;
}

EBTNodeResult UBTTask_GenerateLocationOnRoads::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    if (!Blackboard)
        return EBTNodeResult::Failed;
    const UTaskContext_GenerateLocationOnRoads* Context = nullptr;
    if (bZoneFromContext)
    {
        Context = Cast<UTaskContext_GenerateLocationOnRoads>(Blackboard->GetValueAsObject(ContextKey));
        // A run that asks for a zone fails without a valid one instead of falling back to the
        // whole road network.
        if (!Context || !Context->bZoneValid)
            return EBTNodeResult::Failed;
    }
    const FTransform* Zone = Context ? &Context->ZoneTransform : nullptr;
    const FVector* ZoneExtent = Context ? &Context->ZoneExtent : nullptr;
    FCandidateList& List = CandidateListFor(Zone, ZoneExtent);
    // A filled list is not fetched again. One that stayed empty after a successful call is asked
    // for anew at the next run.
    if (List.Candidates.empty())
    {
        const UWorld* World = OwnerComp.GetWorld();
        const auto* Roads = World ? World->GetSubsystem<UOstraRoadsSubsystemInterface>() : nullptr;
        if (!Roads || !Roads->GetRoadWayPointsLocations(-1, List.Candidates, Zone, ZoneExtent))
            return EBTNodeResult::Failed;
    }
    const AAIController* Controller = OwnerComp.GetAIOwner();
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;

    const int32 Count = int32(List.Candidates.size());
    int32 Chosen = -1;
    switch (Mode)
    {
    case EGenerateLocationOnRoads_Mode::Random:
        // Scales the random number to 0..Count. With 4 candidates a draw of half the maximum gives
        // 2; the maximum itself gives 4, which the min brings back to the last index, 3.
        if (Count > 0)
            Chosen = std::min(int32(double(FMath::Rand()) / double(FMath::RandMax) * double(Count)), Count - 1);
        break;
    case EGenerateLocationOnRoads_Mode::NearestUnusedShared:
        // Starts over once more than nine tenths are used. With 20 candidates the limit is 18, so
        // the run after the 19th use clears the list.
        if (int32(List.UsedCandidates.size()) > int32(0.9 * double(Count)))
            List.UsedCandidates.clear();
        Chosen = FindNearestUnusedCandidate(List, Pawn, *Blackboard);
        // Nothing was far enough away and unused. This run fails at the range check below, but the
        // next one can choose from all candidates again.
        if (Chosen == -1)
            List.UsedCandidates.clear();
        else if (std::find(List.UsedCandidates.begin(), List.UsedCandidates.end(), Chosen) == List.UsedCandidates.end())
            List.UsedCandidates.push_back(Chosen);
        break;
    default:
        return EBTNodeResult::Failed;
    }
    if (Chosen < 0 || Chosen >= Count)
        return EBTNodeResult::Failed;
    return Blackboard->SetValueAsVector(OutputLocationKey, List.Candidates[size_t(Chosen)].Location) ? EBTNodeResult::Succeeded : EBTNodeResult::Failed;
}

int32 UBTTask_GenerateLocationOnRoads::FindNearestUnusedCandidate(const FCandidateList& List, const APawn* Pawn, const UBlackboardComponent& Blackboard) const
{
    // The output key still holds the answer of the run before. Candidates closer to it than
    // MinDistance are left out, so that the agent is not sent to the same place again.
    const FVector Previous = Blackboard.GetValueAsVector(OutputLocationKey);
    const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr;
    // Without a pawn or a root component distances are measured from the origin.
    const FVector AgentLocation = Root ? Root->GetComponentLocation() : FVector();
    int32 Best = -1;
    double BestDistanceSquared = std::numeric_limits<double>::max();
    for (int32 Index = 0; Index < int32(List.Candidates.size()); ++Index)
    {
        const FVector& Location = List.Candidates[size_t(Index)].Location;
        if (FVector::Dist(Location, Previous) < double(MinDistance))
            continue;
        const double DistanceSquared = FVector::DistSquared(Location, AgentLocation);
        // The cheap distance test comes first, so the used list is searched only for a candidate
        // that would win. Of two equally near ones the lower index stays.
        if (DistanceSquared < BestDistanceSquared &&
            std::find(List.UsedCandidates.begin(), List.UsedCandidates.end(), Index) == List.UsedCandidates.end())
        {
            BestDistanceSquared = DistanceSquared;
            Best = Index;
        }
    }
    return Best;
}
