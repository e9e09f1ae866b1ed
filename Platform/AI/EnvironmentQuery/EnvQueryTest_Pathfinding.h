#pragma once
// Whether, at what cost or over what length a path joins each item and each location of a context on the
// navigation mesh, searched synchronously within the query step. PathExist scores found against BoolValue; the
// float modes score the cost or length, the largest float for an item without a full path, which SkipUnreachable
// discards. Without world, navigation, querier or navigation data the test scores nothing.
#include "AI/EnvironmentQuery/EnvQueryContext.h"
#include "AI/EnvironmentQuery/EnvQueryTest.h"
#include "Object/SubclassOf.h"

class ANavigationData;
class UNavigationQueryFilter;

QS_ENUM(EEnvTestPathfinding, uint8, PathExist, PathCost, PathLength)

class UEnvQueryTest_Pathfinding : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_Pathfinding, UEnvQueryTest)
public:
    UEnvQueryTest_Pathfinding();
    void RunTest(FEnvQueryInstance& QueryInstance) const override;
    void CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const override;
    // "PathExist: from Querier", "PathCost: to Querier", ...
    FText GetDescriptionTitle() const override;

    EEnvTestPathfinding TestMode = EEnvTestPathfinding::PathExist;
    TSubclassOf<UEnvQueryContext> Context;
    // True: paths run from the context to the item.
    FAIDataProviderBoolValue PathFromContext{true};
    FAIDataProviderBoolValue SkipUnreachable{true};
    // None: the navigation data's default filter.
    TSubclassOf<UNavigationQueryFilter> FilterClass;

    // The navigation data the test searches for the query's owner; null without one.
    static ANavigationData* FindNavigationDataFor(const FEnvQueryInstance& QueryInstance);

protected:
    // The title with a mode name of the derived test's own.
    FText FormatTitle(const FString& ModeName) const;
};
