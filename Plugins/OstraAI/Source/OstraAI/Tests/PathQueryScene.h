#pragma once
// The path query tests' scene: the AI wall scene (a floor split by a wall along X = 0 up to Y 400), a querier at
// (-500, -500), the world's query manager and queries of items at fixed places.
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "AI/Tests/AIWallSceneTest.h"
#include "Framework/SceneComponent.h"
#include "AI/Tests/EnvQueryFixedPoints.h"

#include <map>

// Items at fixed places.
QS_FIXED_POINTS_GENERATOR(UEnvQueryGenerator_OstraFixedPoints)

// Beside the querier, and behind the wall (round its end at Y 400).
inline const FVector Near(-500, 500, 0);
inline const FVector Behind(500, -500, 0);

class FPathQueryScene : public FAIWallSceneTest
{
protected:
    void SpawnQuerier()
    {
        Querier = World()->SpawnActor<AActor>();
        Querier->SetRootComponent(Cast<USceneComponent>(Querier->AddComponentByClass(USceneComponent::StaticClass())));
        Querier->SetActorLocation(FVector(-500, -500, 0));
        Manager = UEnvQueryManager::GetCurrent(World());
    }
    UEnvQuery* MakeFixedQuery(const std::vector<FVector>& Locations) const
    {
        auto* Made = NewObject<UEnvQuery>(World());
        auto* Fixed = NewObject<UEnvQueryGenerator_OstraFixedPoints>(Made);
        Fixed->Locations = Locations;
        Made->Generator = Fixed;
        return Made;
    }
    // The query's one test, of the class given, in a query of the items.
    template <typename T>
    T* MakeTestQuery(const std::vector<FVector>& Locations, UEnvQuery*& OutQuery) const
    {
        OutQuery = MakeFixedQuery(Locations);
        auto* Test = NewObject<T>(OutQuery);
        OutQuery->Tests.push_back(Test);
        return Test;
    }
    std::shared_ptr<FEnvQueryResult> RunInstant(UEnvQuery* Query) const
    {
        return Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
    }
    // The items that passed, by place, with their scores.
    static std::map<std::tuple<double, double>, float> ScoresByPlace(const FEnvQueryResult& Result)
    {
        std::map<std::tuple<double, double>, float> Out;
        for (int32 Index = 0; Index < int32(Result.Items.size()); ++Index)
        {
            const FVector Location = Result.GetItemAsLocation(Index);
            Out[{Location.X, Location.Y}] = Result.GetItemScore(Index);
        }
        return Out;
    }

    AActor* Querier = nullptr;
    UEnvQueryManager* Manager = nullptr;
};
