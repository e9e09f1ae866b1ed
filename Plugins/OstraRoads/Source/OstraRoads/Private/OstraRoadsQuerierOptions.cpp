/*
 * Turns whoever asked for a path into road path-finding options. The road service, a query owner
 * carrying ready options and an agent interface are tried in that order, and the first match
 * decides. False means nobody answered, and the options stay as the caller filled them.
 */
#include "OstraRoadsQuerierOptions.h"

#include "OstraRoadsAgentInterface.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"
#include "OstraRoadsSubsystemImpl.h"

bool OstraRoads::FillRoadOptionsFromQuerier(const TWeakObjectPtr<const UObject>& Querier, FOstraRoadsPathFindingOptions& InOutOptions)
{
    const UObject* Object = Querier.Get();
    if (!Object)
    {
        return false;
    }
    // The service owns its own queries (GeneratePath), so both it and what it owns count as the service asking.
    if (Object->IsA<UOstraRoadsSubsystemImpl>() || (Object->GetOuter() && Object->GetOuter()->IsA<UOstraRoadsSubsystemImpl>()))
    {
        InOutOptions.Flags |= FOstraRoadsPathFindingOptions::bRoadPath | FOstraRoadsPathFindingOptions::bNavMeshResultAsRoadPath;
        InOutOptions.ContextName = FName("RoadsSubsystem");
        return true;
    }
    if (const auto* Owner = Cast<UOstraRoadsPathFindingQueryOwnerWithContext>(Object))
    {
        // Replaces the whole struct, whereas the other two branches change only some fields of
        // what the caller passed in.
        InOutOptions = Owner->Options;
        return true;
    }
    const auto* Agent = Cast<IOstraRoadsAgentInterface>(Object);
    if (!Agent)
    {
        return false;
    }
    using EFlags = FOstraRoadsPathFindingOptions::EFlags;
    // Can only add a flag: an agent answering no leaves a flag the caller had already set.
    const auto SetIf = [&InOutOptions](bool bAnswer, EFlags Flag) {
        if (bAnswer)
        {
            InOutOptions.Flags |= Flag;
        }
    };
    SetIf(Agent->CanFollowRoads(), FOstraRoadsPathFindingOptions::bRoadPath);
    SetIf(Agent->IsHybridAllowed(), FOstraRoadsPathFindingOptions::bHybridAllowed);
    if (Agent->WantsNavMeshIfNoRoadPath())
    {
        InOutOptions.Flags |= FOstraRoadsPathFindingOptions::bNavMeshIfNoRoadPath;
    }
    else
    {
        // Here a no does clear the flag, so the agent's answer overrides the caller's default
        // either way.
        InOutOptions.Flags &= uint8(~FOstraRoadsPathFindingOptions::bNavMeshIfNoRoadPath);
    }
    SetIf(Agent->WantsNavMeshResultAsRoadPath(), FOstraRoadsPathFindingOptions::bNavMeshResultAsRoadPath);
    SetIf(Agent->WantsDirectionPenalties(), FOstraRoadsPathFindingOptions::bDirectionPenalties);
    FTransform ZoneTransform = FTransform::Identity();
    FVector ZoneExtent = FVector::ZeroVector();
    if (Agent->GetRoadZone(ZoneTransform, ZoneExtent))
    {
        InOutOptions.Flags |= FOstraRoadsPathFindingOptions::bUseZone;
        InOutOptions.ZoneTransform = ZoneTransform;
        InOutOptions.ZoneExtent = ZoneExtent;
    }
    SetIf(Agent->WantsHybridPath(), FOstraRoadsPathFindingOptions::bHybridPath);
    if (Agent->WantsHybridSmoothing())
    {
        // This flag lives in Flags2, which SetIf does not write.
        InOutOptions.Flags2 |= FOstraRoadsPathFindingOptions::bHybridSmoothing;
    }
    return true;
}
