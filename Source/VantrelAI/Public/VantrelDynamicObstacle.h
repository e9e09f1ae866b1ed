#pragma once
// A placed obstacle for navigation: its sphere's box is marked with the obstacle area while its components are
// active. Both start inactive, so a placed obstacle changes nothing until level script, a blueprint or game code
// activates them; end of play switches an active one off again.
#include "Framework/Actor.h"

class UNavModifierComponent;
class USphereComponent;

class AVantrelDynamicObstacle : public AActor
{
    QS_CLASS(AVantrelDynamicObstacle, AActor)
public:
    AVantrelDynamicObstacle();

    // The root: a query-only sphere of WorldDynamic that meets no channel, only shaping the modifier. Its radius
    // (cm) comes from the placed instance or data.
    USphereComponent* SphereComponent = nullptr;
    // Marks the sphere's box with UNavArea_Obstacle while active.
    UNavModifierComponent* NavModifier = nullptr;

protected:
    void EndPlay(EEndPlayReason Reason) override;
};
