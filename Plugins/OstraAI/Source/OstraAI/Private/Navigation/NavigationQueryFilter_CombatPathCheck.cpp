/*
 * Judges whether one agent's pawn can walk to another's on the default navigation data. The filter
 * class only describes how obstacle areas are priced; the test passes that class to a synchronous
 * path query and then accepts or refuses the path by completeness, custom links and length.
 */
#include "Navigation/NavigationQueryFilter_CombatPathCheck.h"

#include "OstraAIStub.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNavigationQueryFilter_CombatPathCheck, "OstraAI")

UNavigationQueryFilter_CombatPathCheck::UNavigationQueryFilter_CombatPathCheck()
{
    // Obstacle areas stay passable because they are not excluded, but travel in them costs 5, so
    // the search prefers a way round unless the detour costs more.
    FNavigationFilterArea Obstacle;
    Obstacle.AreaClass = UNavArea_Obstacle::StaticClass();
    Obstacle.TravelCostOverride = 5.0f;
    Obstacle.bOverrideTravelCost = true;
    Obstacle.EnteringCostOverride = 0.0f;
    Obstacle.bOverrideEnteringCost = true;
    Obstacle.bIsExcluded = false;
    Areas.push_back(Obstacle);
}

bool OstraAICombatPath::TestCombatPathBetweenActors(const UOstraAIStub* From, const UOstraAIStub* To, double MaxLength, bool bSkipCustomLinkTest)
{
    if (!From || !To || !From->IsInitializedAndHasPawn() || !To->IsInitializedAndHasPawn())
    {
        return false;
    }
    const APawn* Querier = From->GetPawn();
    const APawn* Target = To->GetPawn();
    UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(Querier->GetWorld());
    ANavigationData* NavData = Navigation ? Navigation->GetDefaultNavDataInstance() : nullptr;
    // A missing navigation system also leaves NavData null, so this one check covers both pointers
    // used below.
    if (!NavData)
    {
        return false;
    }
    FPathFindingQuery Query;
    Query.Querier = Querier;
    Query.NavData = NavData;
    Query.QueryFilter = UNavigationQueryFilter::GetQueryFilter(*NavData, Querier, UNavigationQueryFilter_CombatPathCheck::StaticClass());
    Query.StartLocation = Querier->GetActorLocation();
    Query.EndLocation = Target->GetActorLocation();
    const FPathFindingResult Result = Navigation->FindPathSync(FNavAgentProperties(), Query, EPathFindingMode::Regular);
    const FNavigationPath* Path = Result.Path.get();
    if (!Path || Path->GetPathPoints().size() < 2 || !Path->IsValid() || Path->IsPartial())
    {
        return false;
    }
    if (!bSkipCustomLinkTest && Path->ContainsCustomLink())
    {
        return false;
    }
    // A MaxLength of 0 means no limit, while 1500 refuses a complete path of 1600.
    return MaxLength <= 0.0001 || Path->GetLength() <= MaxLength;
}
