#pragma once
// Placed on an actor whose sounds persist: after a load it posts, on the actor's audio component, the events the
// save recorded for the actor. The owner gives the persistent id it is known by (else its persistency component's
// is used) and asks for the events once it plays (PostPendingPersistentAudioData). Game thread only.
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UAkAudioEvent;
class UOVAudioComponent;

class UOstraAudioPersistencyComponent : public UActorComponent
{
    QS_CLASS(UOstraAudioPersistencyComponent, UActorComponent)
public:
    // The owner's persistent id, under which its sounds are recorded (0: its persistency component's).
    void SetPersistentID(int32 InPersistentID) { PersistentID = InPersistentID; }
    int32 GetPersistentID() const;

    // Takes the events the loaded save recorded for the owner (each once) and posts each on the target as it loads,
    // its path redirected first. Nothing without a persistent id, the world's persistency subsystem or pending events.
    void PostPendingPersistentAudioData(UOVAudioComponent* RWAudioTarget);

    UOVAudioComponent* GetAudioTarget() const { return AudioTarget.Get(); }
    // The restored events, kept so that they stay loaded.
    const std::vector<UAkAudioEvent*>& GetPersistentAudioEvents() const { return PersistentAudioEvents; }

private:
    TWeakObjectPtr<UOVAudioComponent> AudioTarget;
    std::vector<UAkAudioEvent*> PersistentAudioEvents;
    int32 PersistentID = 0;
};
