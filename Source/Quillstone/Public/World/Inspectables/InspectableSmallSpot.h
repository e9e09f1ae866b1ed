#pragma once
// A named spot of a small inspectable object.
#include "World/Inspectables/InspectableSpot.h"

class AInspectableSmallSpot : public AInspectableSpot
{
    QS_CLASS(AInspectableSmallSpot, AInspectableSpot)
};
