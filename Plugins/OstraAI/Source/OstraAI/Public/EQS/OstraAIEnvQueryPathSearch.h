#pragma once
// What the AI plug-in's path query tests share: the path-finding query they search, what its answer measures, and
// the navigation pieces a synchronous test resolves before it walks the items.
#include "AI/EnvironmentQuery/EnvQueryTest_Pathfinding.h"
#include "Framework/PawnMovementComponent.h"
#include "Navigation/NavigationTypes.h"

#include <memory>
#include <vector>

class ANavigationData;
class FEnvQueryInstance;
struct FNavigationQueryFilter;
class UNavigationSystemV1;
struct FNavigationPath;

namespace OstraAIEnvQueryPathSearch
{
// The navigation-data flag of the asynchronous tests' cost and length searches (no data of ours gives it a meaning).
inline constexpr int32 AsyncNavDataFlags = 8;

// A full path only, to a navigable end, with no cost limit.
FPathFindingQuery MakeQuery(const UObject& Querier, const ANavigationData& NavData, std::shared_ptr<const FNavigationQueryFilter> Filter,
                            const FVector& Start, const FVector& End, int32 NavDataFlags = 0);

enum class EPathAnswer : uint8
{
    // A full path: Value is its cost or length.
    Full,
    // No full path (the search failed or its path is partial): Value is the largest float.
    NoPath,
    // An error, an invalid query or a success without a path.
    Failed,
};
struct FPathAnswer
{
    EPathAnswer Kind = EPathAnswer::Failed;
    float Value = 3.4e38f;
};
// The path's total cost for PathCost, else its length along its points (0 without points).
FPathAnswer Measure(ENavigationQueryResult Result, const FNavigationPath* Path, EEnvTestPathfinding Mode);

// The pieces of a synchronous path test's step, resolved as the engine path test resolves them.
struct FSyncSetup
{
    UNavigationSystemV1* NavSys = nullptr;
    const UObject* Owner = nullptr;
    ANavigationData* NavData = nullptr;
    std::shared_ptr<const FNavigationQueryFilter> Filter;
    FNavAgentProperties Agent;
    std::vector<FVector> ContextLocations;
};
// False when the world, its navigation system, the owner or navigation data is missing or the context gives nothing.
bool PrepareSync(const UEnvQueryTest_Pathfinding& Test, FEnvQueryInstance& QueryInstance, FSyncSetup& Out);
} // namespace OstraAIEnvQueryPathSearch
