#pragma once
// A named spot of a big inspectable object.
#include "World/Inspectables/InspectableSpot.h"

class AInspectableBigSpot : public AInspectableSpot
{
    QS_CLASS(AInspectableBigSpot, AInspectableSpot)
};
