/*
 * Finds the audio component to use for an object or actor, asking its audio character interface
 * first when it has one.
 */
#include "OstraAudioCharacterInterface.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraAudioCharacterInterface, "OstraAudio")

UOVAudioComponent* IOstraAudioCharacterInterface::RootComponentOf(const UObject* Object)
{
    const auto* Character = Cast<IOstraAudioCharacterInterface>(Object);
    return Character ? Character->GetAudioCharacterRootComponent() : nullptr;
}

UOVAudioComponent* IOstraAudioCharacterInterface::ActorAudioComponentOf(const AActor* Actor)
{
    // The interface's answer is final here, even when null: the component search is for actors
    // without it.
    if (Cast<IOstraAudioCharacterInterface>(Actor))
    {
        return RootComponentOf(Actor);
    }
    return Actor ? Actor->FindComponentByClass<UOVAudioComponent>() : nullptr;
}
