#pragma once
#include "AI/EnvironmentQuery/EnvQueryGenerator.h"

// Points on a horizontal circle around the querier's location at its height, the first along world X, then
// counter-clockwise at equal angles.
class UEnvQueryGenerator_PointsAroundQuerier : public UEnvQueryGenerator
{
    QS_CLASS(UEnvQueryGenerator_PointsAroundQuerier, UEnvQueryGenerator)
public:
    void GenerateItems(FEnvQueryInstance& QueryInstance) const override;
    float Radius = 300.0f;
    int32 NumberOfPoints = 8;
};
