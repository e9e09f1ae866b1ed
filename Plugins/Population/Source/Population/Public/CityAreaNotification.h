#pragma once
// The population's city-area notification, process-wide: the player is about to be put at the location of the world
// without walking there (a fast travel), so every town applies what holds at that place. Raised on the game thread;
// a weakly bound listener that is gone is dropped as it is raised.
#include "Core/Delegate.h"
#include "Core/Math.h"

class UWorld;

using FOnCityAreaNotification = TMulticastDelegate<void(const UWorld*, const FVector&)>;
FOnCityAreaNotification& GetCityAreaNotification();
