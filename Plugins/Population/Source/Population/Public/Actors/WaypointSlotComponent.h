#pragma once
// A slot of a way point: a place to stand.
#include "Actors/CommunityObjectSlotComponent.h"

class UWaypointSlotComponent : public UCommunityObjectSlotComponent
{
    QS_CLASS(UWaypointSlotComponent, UCommunityObjectSlotComponent)
public:
    FColor GetDebugColor() const override;
};
