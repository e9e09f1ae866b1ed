#pragma once
// A behaviour that an NPC runs through its behaviour component (a walk, a routine). One behaviour object serves
// every pawn it is started on: what belongs to one run stays with the component. Game thread only.
#include "Object/Object.h"

class UVantrelNPCBehaviorComponent;

class UVantrelNPCBehavior : public UObject
{
    QS_CLASS(UVantrelNPCBehavior, UObject)
public:
    // Begins the behaviour on the component's pawn; false when it cannot run there. The base has nothing to run
    // and answers true.
    virtual bool OnBehaviorStarted(UVantrelNPCBehaviorComponent& Component) { return true; }
};
