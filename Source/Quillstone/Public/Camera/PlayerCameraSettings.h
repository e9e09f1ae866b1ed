#pragma once
// The player's camera modes (configuration file "Game"): the lists of exploration and combat modes its camera
// chooses from by the camera-distance settings.
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class UOstraCameraComponent;
class UOstraCameraMode;

class UPlayerCameraSettings : public UDeveloperSettings
{
    QS_CLASS(UPlayerCameraSettings, UDeveloperSettings)
public:
    std::vector<TSoftClassPtr<UOstraCameraMode>> ExplorationCameraModes;
    std::vector<TSoftClassPtr<UOstraCameraMode>> CombatCameraModes;

    // Loads the configured classes into the camera's lists; a class that does not load is left out.
    void ApplyTo(UOstraCameraComponent& Camera) const;
};
