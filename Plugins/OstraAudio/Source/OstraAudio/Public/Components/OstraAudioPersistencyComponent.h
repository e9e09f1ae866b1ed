#pragma once
// Keeps its owner's sound states across saves. Declared for the player character; the states come with audio.
#include "Framework/ActorComponent.h"

class UOstraAudioPersistencyComponent : public UActorComponent
{
    QS_CLASS(UOstraAudioPersistencyComponent, UActorComponent)
};
