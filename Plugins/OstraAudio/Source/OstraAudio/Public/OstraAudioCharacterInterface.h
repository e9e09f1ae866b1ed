#pragma once
// Implemented by the characters whose sounds play on emitters of their own: the root emitter (steps, body) and the
// head emitter (voice, breath).
#include "Object/Object.h"

class AActor;
class UOVAudioComponent;

class UOstraAudioCharacterInterface : public UInterface
{
    QS_CLASS(UOstraAudioCharacterInterface, UInterface)
};

class IOstraAudioCharacterInterface
{
    QS_INTERFACE(UOstraAudioCharacterInterface)
public:
    virtual ~IOstraAudioCharacterInterface() = default;
    // Null when the character has none (or it is gone).
    virtual UOVAudioComponent* GetAudioCharacterRootComponent() const = 0;
    virtual UOVAudioComponent* GetAudioCharacterHeadComponent() const = 0;

    // The root emitter of an object that implements this interface; null for any other object.
    static UOVAudioComponent* RootComponentOf(const UObject* Object);
    // Where an actor's own sounds play: a character's root emitter (null when it has none), else the actor's first
    // emitter.
    static UOVAudioComponent* ActorAudioComponentOf(const AActor* Actor);
};
