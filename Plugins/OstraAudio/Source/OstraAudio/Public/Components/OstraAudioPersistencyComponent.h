#pragma once
// Keeps its owner's sound states across saves. Declared for the player character; the states come with audio.
#include "Framework/ActorComponent.h"

class UOstraAudioPersistencyComponent : public UActorComponent
{
    QS_CLASS(UOstraAudioPersistencyComponent, UActorComponent)
public:
    // The owner's persistent id, under which its sound states are kept (0: none yet).
    void SetPersistentID(int32 InPersistentID) { PersistentID = InPersistentID; }
    int32 GetPersistentID() const { return PersistentID; }

private:
    int32 PersistentID = 0;
};
