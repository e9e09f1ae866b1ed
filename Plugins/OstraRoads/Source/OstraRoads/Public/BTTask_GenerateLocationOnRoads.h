#pragma once
// Writes the location of a road way point into a vector key: a random one, or the nearest that no agent of the same
// node took lately. The candidates and the taken list belong to the node, shared by every agent that runs its tree;
// with bZoneFromContext each zone (the context's transform and extent) has its own, shared by that zone's agents.
// Game thread.
#include "AI/BTNode.h"
#include "AI/BlackboardData.h"
#include "OstraRoadsSubsystemInterface.h"

#include <vector>

class APawn;
class UBlackboardComponent;

QS_ENUM(EGenerateLocationOnRoads_Mode, uint8, Random = 0, NearestUnusedShared = 1)

class UBTTask_GenerateLocationOnRoads : public UBTTaskNode
{
    QS_CLASS(UBTTask_GenerateLocationOnRoads, UBTTaskNode)
public:
    UBTTask_GenerateLocationOnRoads();
    ~UBTTask_GenerateLocationOnRoads() override = default;

    EGenerateLocationOnRoads_Mode Mode = EGenerateLocationOnRoads_Mode::Random;
    // The zone comes from the context object under ContextKey (which must hold a valid one).
    bool bZoneFromContext = false;
    // NearestUnusedShared: a candidate nearer than this (cm) to the key's current location is skipped.
    float MinDistance = 50.0f;
    FBlackboardKeySelector ContextKey;
    FBlackboardKeySelector OutputLocationKey;

    void InitializeFromAsset(UBehaviorTree& Asset) override;
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;

    // The way points to choose from (filled on first use) and the indices taken lately.
    struct FCandidateList
    {
        std::vector<FOstraRoadsQueryResult> Candidates;
        std::vector<int32> UsedCandidates;
    };
    // The list of the zone, or the node's one without a zone; null when none was made yet.
    const FCandidateList* FindCandidateList(const FTransform* Zone, const FVector* ZoneExtent) const;

private:
    struct FZoneList
    {
        FTransform Zone;
        FVector Extent;
        FCandidateList List;
    };
    FCandidateList& CandidateListFor(const FTransform* Zone, const FVector* ZoneExtent);
    int32 FindNearestUnusedCandidate(const FCandidateList& List, const APawn* Pawn, const UBlackboardComponent& Blackboard) const;

    FCandidateList SharedList;
    std::vector<FZoneList> ZoneLists;
};
