#pragma once
// A big inspectable object; it adds nothing to the inspectable object.
#include "World/Inspectables/InspectableObject.h"

class AInspectableBigObject : public AInspectableObject
{
    QS_CLASS(AInspectableBigObject, AInspectableObject)
};
