#pragma once
// The project's settings of the authored navigation data ("Game" configuration); the authoring tools read them.
#include "Framework/Actor.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UOstraNavigationSettings : public UDeveloperSettings
{
    QS_CLASS(UOstraNavigationSettings, UDeveloperSettings)
public:
    // Actors of these classes are left out when the tools gather what shapes the navigation.
    std::vector<TSoftClassPtr<AActor>> IgnoredActorClasses;
};
