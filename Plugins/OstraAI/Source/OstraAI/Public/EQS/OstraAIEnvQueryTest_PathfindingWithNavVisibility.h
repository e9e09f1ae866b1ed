#pragma once
// The engine path test, or, with bUsePathVisibility, a filter that passes an item when the path between it and each
// context location stays within MaxDeviationFromLine of the straight line between them (measured horizontally); an
// item without a path fails. Synchronous, inside the query step.
#include "AI/EnvironmentQuery/EnvQueryTest_Pathfinding.h"

struct FNavigationPath;

class UOstraAIEnvQueryTest_PathfindingWithNavVisibility : public UEnvQueryTest_Pathfinding
{
    QS_CLASS(UOstraAIEnvQueryTest_PathfindingWithNavVisibility, UEnvQueryTest_Pathfinding)
public:
    void RunTest(FEnvQueryInstance& QueryInstance) const override;

    // The largest horizontal distance of a path point from the segment Start-End (z ignored); 0 when the two are
    // under 0.01 apart or the path has no points.
    static float MaxDeviation(const FNavigationPath& Path, const FVector& Start, const FVector& End);

    // False: exactly the engine path test.
    bool bUsePathVisibility = false;
    // Centimetres any path point may lie from the straight line; below 0 counts as 0.
    float MaxDeviationFromLine = 150.0f;
    // Debug drawing; no effect on results.
    bool bDrawDebug = false;
    // Seconds a debug drawing stays.
    float DebugDrawTime = 2.0f;
};
