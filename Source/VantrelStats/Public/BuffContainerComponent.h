#pragma once
// Holds the buffs a character carries. Declared for the player character; the buffs come with the stats.
#include "Framework/ActorComponent.h"

class UBuffContainerComponent : public UActorComponent
{
    QS_CLASS(UBuffContainerComponent, UActorComponent)
};
