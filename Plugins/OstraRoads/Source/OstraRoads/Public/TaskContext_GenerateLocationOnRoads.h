#pragma once
// Placed on a blackboard by whoever sends an agent looking for road way points, to keep the search within a zone.
#include "Core/Math.h"
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

class UTaskContext_GenerateLocationOnRoads : public UObject
{
    QS_CLASS(UTaskContext_GenerateLocationOnRoads, UObject)
public:
    FGameplayTag Tag;
    // The zone box (ZoneExtent half sizes around ZoneTransform); used only while bZoneValid.
    FTransform ZoneTransform;
    FVector ZoneExtent;
    bool bZoneValid = false;
};
