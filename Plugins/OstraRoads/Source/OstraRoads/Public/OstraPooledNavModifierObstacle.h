#pragma once
// An obstacle of the pool: a scene root and one cylinder of obstacle area that the pool places, sizes and switches.
#include "Framework/Actor.h"
#include "Navigation/NavModifierComponent.h"

// The obstacle's cylinder: centred on the owner's root location plus the offset, of the obstacle area.
class UOstraPooledNavModifierObstacleComponent : public UNavModifierComponent
{
    QS_CLASS(UOstraPooledNavModifierObstacleComponent, UNavModifierComponent)
public:
    UOstraPooledNavModifierObstacleComponent();

    float ObstacleRadius = 25.0f;
    float ObstacleHeight = 100.0f;
    // From the owner's root location to the cylinder's location.
    FVector ObstacleOffset;

    // The owner's root location plus the offset; zero without an owner.
    FVector GetObstacleLocation() const;
    FBox GetNavigationBounds() const override;
    void GetNavigationData(FNavigationRelevantData& Data) const override;
};

class AOstraPooledNavModifierObstacle : public AActor
{
    QS_CLASS(AOstraPooledNavModifierObstacle, AActor)
public:
    AOstraPooledNavModifierObstacle();

    UOstraPooledNavModifierObstacleComponent* NavModifierComponent = nullptr;
};
