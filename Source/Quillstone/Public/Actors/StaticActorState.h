#pragma once
// A state of a placed actor: applied to the live actor and to its record in the persistency service.
#include "Actors/ActorState.h"

class AActor;
class UPersistencySystemInterface;

class UStaticActorState : public UActorState
{
    QS_CLASS(UStaticActorState, UActorState)
public:
    virtual bool ApplyToActor(UPersistencySystemInterface* Persistency, AActor* Actor) { return false; }
    virtual bool ApplyToRecord(UPersistencySystemInterface* Persistency, uint32 PersistentId) { return false; }
};
