#pragma once
#include "AI/EnvironmentQuery/EnvQueryGenerator.h"

QS_ENUM(EPointOnCircleSpacingMethod, uint8, BySpaceBetween, ByNumberOfPoints)

// Points on a horizontal circle around each location of a context, the first along world X, then
// counter-clockwise: NumberOfPoints of them, or as many as fit SpaceBetween apart on the circumference.
class UEnvQueryGenerator_OnCircle : public UEnvQueryGenerator
{
    QS_CLASS(UEnvQueryGenerator_OnCircle, UEnvQueryGenerator)
public:
    UEnvQueryGenerator_OnCircle();
    void GenerateItems(FEnvQueryInstance& QueryInstance) const override;
    void CollectDataProviders(std::vector<const FAIDataProviderValue*>& Out) const override;

    FAIDataProviderFloatValue CircleRadius{1000.0f};
    FAIDataProviderFloatValue SpaceBetween{50.0f};
    FAIDataProviderIntValue NumberOfPoints{8};
    EPointOnCircleSpacingMethod PointOnCircleSpacingMethod = EPointOnCircleSpacingMethod::BySpaceBetween;
    TSubclassOf<UEnvQueryContext> CircleCenter;
};
