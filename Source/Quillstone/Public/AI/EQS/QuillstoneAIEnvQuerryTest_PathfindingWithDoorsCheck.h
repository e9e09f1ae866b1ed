#pragma once
// The engine path test for the game's navigation, where doors carry custom links: a path whose link stretches pass
// a door that is not unlocked counts as none. Synchronous, inside the query step.
#include "AI/EnvironmentQuery/EnvQueryTest_Pathfinding.h"

class UWorld;
struct FNavigationPath;

class UQuillstoneAIEnvQuerryTest_PathfindingWithDoorsCheck : public UEnvQueryTest_Pathfinding
{
    QS_CLASS(UQuillstoneAIEnvQuerryTest_PathfindingWithDoorsCheck, UEnvQueryTest_Pathfinding)
public:
    void RunTest(FEnvQueryInstance& QueryInstance) const override;
    // "PathExistWithDoorsCheck: from Querier", "PathCost: ...", "PathLength: ...".
    FText GetDescriptionTitle() const override;

    // Whether a path that takes a custom link runs into a door that is not unlocked: each segment is traced 50 above
    // its points on the world statics, and the first door the trace meets decides the segment. A path without
    // custom links is never blocked.
    static bool PathBlockedByDoor(const UWorld& World, const FNavigationPath& Path);

    // How far above the path points the segments are traced.
    static constexpr double TraceHeight = 50.0;
};
