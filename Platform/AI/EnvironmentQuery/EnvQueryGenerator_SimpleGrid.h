#pragma once
#include "AI/EnvironmentQuery/EnvQueryGenerator.h"

// A square grid of points around each location of a context, at its height: from -GridSize to +GridSize on both
// axes, SpaceBetween apart, rows along X outside and Y inside.
class UEnvQueryGenerator_SimpleGrid : public UEnvQueryGenerator
{
    QS_CLASS(UEnvQueryGenerator_SimpleGrid, UEnvQueryGenerator)
public:
    UEnvQueryGenerator_SimpleGrid();
    void GenerateItems(FEnvQueryInstance& QueryInstance) const override;
    void CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const override;

    // Half the square's side (cm).
    FAIDataProviderFloatValue GridSize{500.0f};
    // Distance between neighbouring points (cm); at or below 0 makes nothing.
    FAIDataProviderFloatValue SpaceBetween{100.0f};
    TSubclassOf<UEnvQueryContext> GenerateAround;
};
