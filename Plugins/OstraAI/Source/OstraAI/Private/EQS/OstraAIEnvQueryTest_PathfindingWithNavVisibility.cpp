/*
 * Scores environment query items by how closely the navigation path between an item and a context
 * location keeps to the straight line joining them. RunTest prepares the shared search setup,
 * finds a path pair by pair and compares the result of MaxDeviation with the configured limit.
 * With bUsePathVisibility off, the parent pathfinding test does the work instead.
 */
#include "EQS/OstraAIEnvQueryTest_PathfindingWithNavVisibility.h"
#include "EQS/OstraAIEnvQueryPathSearch.h"

#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UOstraAIEnvQueryTest_PathfindingWithNavVisibility, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, bUsePathVisibility);
    QS_PROPERTY(C, MaxDeviationFromLine);
    QS_PROPERTY(C, bDrawDebug);
    QS_PROPERTY(C, DebugDrawTime);
})

float UOstraAIEnvQueryTest_PathfindingWithNavVisibility::MaxDeviation(const FNavigationPath& Path, const FVector& Start, const FVector& End)
{
    const float DX = float(End.X - Start.X);
    const float DY = float(End.Y - Start.Y);
    const float LengthSquared = DX * DX + DY * DY;
    // The negated comparison also catches NaN. Without this exit, a Start and End with the same XY
    // would lead to a division by zero.
    if (!(LengthSquared > 0.0001f))
    {
        return 0.0f;
    }
    float Largest = 0.0f;
    // Measuring the points is enough, because the distance to a segment peaks at the ends of each
    // straight stretch of path.
    for (const FNavPathPoint& Point : Path.GetPathPoints())
    {
        const float PX = float(Point.Location.X - Start.X);
        const float PY = float(Point.Location.Y - Start.Y);
        // T is clamped to the segment: for Start (0,0) and End (100,0), the point (120,0) gives
        // 1.2, becomes 1 and deviates by 20.
        const float T = std::clamp((PX * DX + PY * DY) / LengthSquared, 0.0f, 1.0f);
        Largest = std::max(Largest, std::hypot(PX - T * DX, PY - T * DY));
    }
    return Largest;
}

void UOstraAIEnvQueryTest_PathfindingWithNavVisibility::RunTest(FEnvQueryInstance& QueryInstance) const
{
    if (!bUsePathVisibility)
    {
        UEnvQueryTest_Pathfinding::RunTest(QueryInstance);
        return;
    }
    using namespace OstraAIEnvQueryPathSearch;
    FSyncSetup Setup;
    if (!PrepareSync(*this, QueryInstance, Setup))
    {
        return;
    }
    const bool bFromContext = PathFromContext.GetValue();
    const float Limit = std::max(MaxDeviationFromLine, 0.0f);
    const FNavigationBatchQueryScope Batch(*Setup.NavData);
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        const FVector Item = QueryInstance.GetItemAsLocation(It.GetIndex());
        for (const FVector& Other : Setup.ContextLocations)
        {
            const FVector& Start = bFromContext ? Other : Item;
            const FVector& End = bFromContext ? Item : Other;
            const FPathFindingResult Found = Setup.NavSys->FindPathSync(Setup.Agent, MakeQuery(*Setup.Owner, *Setup.NavData, Setup.Filter, Start, End));
            // One unreachable context location fails the whole item, so its remaining pairs are
            // not searched.
            if (!Found.IsSuccessful() || !Found.Path)
            {
                It.ForceItemState(EEnvItemStatus::Failed);
                break;
            }
            It.SetScore(TestPurpose, EEnvTestFilterType::Match, MaxDeviation(*Found.Path, Start, End) <= Limit, true);
        }
    }
}
