#pragma once
// The world's actors that stand for points of the map (villages, houses, pillories, fast-travel and time-skip points,
// quest starts, traders, small points of interest). Their pins and states are the open-world journal's; the actors
// that discover themselves are the trigger mappables (TriggerMappinable.h, FastTravelPoint.h).
#include "Framework/Actor.h"

class AMappinable : public AActor
{
    QS_CLASS(AMappinable, AActor)
public:
    // Null unless a subclass makes it.
    USceneComponent* DefaultRoot = nullptr;
};

// A map point that is never discovered by coming near.
class ANotTriggerMappinable : public AMappinable
{
    QS_CLASS(ANotTriggerMappinable, AMappinable)
};

class AHouse : public AMappinable
{
    QS_CLASS(AHouse, AMappinable)
};

class AVillage : public AMappinable
{
    QS_CLASS(AVillage, AMappinable)
};

// Where the police put a caught player.
class APillory : public AMappinable
{
    QS_CLASS(APillory, AMappinable)
public:
    // Where a teleport to this pillory puts the player.
    FTransform DestinationPoint;
};
