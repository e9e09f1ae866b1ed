#pragma once
// The lasting injuries of a character, kept on its ability system.
#include "Framework/ActorComponent.h"

class UWoundContainerComponent : public UActorComponent
{
    QS_CLASS(UWoundContainerComponent, UActorComponent)
};
