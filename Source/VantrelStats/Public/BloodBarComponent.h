#pragma once
// The vampire's blood as a bar of segments, kept on the player state. Declared for the classes that create
// it; the bar itself comes with the attributes.
#include "Framework/ActorComponent.h"

class UBloodBarComponent : public UActorComponent
{
    QS_CLASS(UBloodBarComponent, UActorComponent)
};
