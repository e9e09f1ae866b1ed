#pragma once
// The engine path test for navigation that custom links join: a path that takes any custom link (a door's, a
// jump's) counts as none. Synchronous, inside the query step.
#include "AI/EnvironmentQuery/EnvQueryTest_Pathfinding.h"

#include <functional>

struct FNavigationPath;

class UOstraAIEnvQueryTest_PathfindingWithoutLinks : public UEnvQueryTest_Pathfinding
{
    QS_CLASS(UOstraAIEnvQueryTest_PathfindingWithoutLinks, UEnvQueryTest_Pathfinding)
public:
    void RunTest(FEnvQueryInstance& QueryInstance) const override;
    // "PathExistWithoutLinks: from Querier", "PathCost: ...", "PathLength: ...".
    FText GetDescriptionTitle() const override;

    // The run of a path test whose accepted paths are those the predicate accepts: cost or length of an accepted full
    // path (the largest float otherwise, which SkipUnreachable fails), or whether one exists against BoolValue.
    // Scores nothing without world, navigation, owner, navigation data or context.
    static void RunWithPathPredicate(const UEnvQueryTest_Pathfinding& Test, FEnvQueryInstance& QueryInstance,
                                     const std::function<bool(const FNavigationPath&)>& Accepts);
};
