#pragma once
// A debug state of the test actors: shows a value on the actor and keeps it in its persistent record.
#include "Actors/StaticActorState.h"

class UActorStateTest : public UStaticActorState
{
    QS_CLASS(UActorStateTest, UStaticActorState)
public:
    FString GetDescription() const override;
    bool ApplyToActor(UPersistencySystemInterface* Persistency, AActor* Actor) override;
    bool ApplyToRecord(UPersistencySystemInterface* Persistency, uint32 PersistentId) override;

    int32 ValueToSet = 0;
};
