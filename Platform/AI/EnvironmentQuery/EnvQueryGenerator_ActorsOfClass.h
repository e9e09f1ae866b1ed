#pragma once
#include "AI/EnvironmentQuery/EnvQueryGenerator.h"

class AActor;

// The actors of a class within SearchRadius of any location of SearchCenter, in the world's actor order; actor
// items. No class makes nothing.
class UEnvQueryGenerator_ActorsOfClass : public UEnvQueryGenerator
{
    QS_CLASS(UEnvQueryGenerator_ActorsOfClass, UEnvQueryGenerator)
public:
    UEnvQueryGenerator_ActorsOfClass();
    void GenerateItems(FEnvQueryInstance& QueryInstance) const override;
    void CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const override;

    TSubclassOf<AActor> SearchedActorClass;
    FAIDataProviderFloatValue SearchRadius{500.0f};
    TSubclassOf<UEnvQueryContext> SearchCenter;
};
