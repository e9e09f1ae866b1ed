#pragma once
// A path placed in a level for quests: NPCs led or sent along it walk its spline ("SplineComponent", the root).
#include "Framework/Actor.h"

class USplineComponent;

class AQuestSplinePath : public AActor
{
    QS_CLASS(AQuestSplinePath, AActor)
public:
    AQuestSplinePath();

    USplineComponent* SplineComponent = nullptr;
};
