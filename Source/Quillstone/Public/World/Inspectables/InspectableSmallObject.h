#pragma once
// A small inspectable object: at begin play it links the item its "Actor To Pick Up" property holds (a variable its
// subclass declares), so that the item's notifications reach it.
#include "World/Inspectables/InspectableObject.h"

class AInspectableSmallObject : public AInspectableObject
{
    QS_CLASS(AInspectableSmallObject, AInspectableObject)
public:
    void BeginPlay() override;
};
