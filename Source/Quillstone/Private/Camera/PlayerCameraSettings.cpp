/*
 * Holds the configured camera mode classes for exploration and combat as soft references, and
 * loads them when they are handed to a camera component.
 */
#include "Camera/PlayerCameraSettings.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/OstraCameraMode.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPlayerCameraSettings, "Quillstone", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, ExplorationCameraModes);
    QS_CONFIG_PROPERTY(C, CombatCameraModes);
})

namespace
{
std::vector<TSubclassOf<UOstraCameraMode>> Load(const std::vector<TSoftClassPtr<UOstraCameraMode>>& Classes)
{
    std::vector<TSubclassOf<UOstraCameraMode>> Loaded;
    for (const TSoftClassPtr<UOstraCameraMode>& Class : Classes)
    {
        // Loads on the spot, blocking the caller. A class that cannot be loaded is skipped, so the
        // result may be shorter but keeps its order.
        if (UClass* Mode = Class.LoadSynchronous())
        {
            Loaded.emplace_back(Mode);
        }
    }
    return Loaded;
}
} // namespace

void UPlayerCameraSettings::ApplyTo(UOstraCameraComponent& Camera) const
{
    Camera.ExplorationCameraModes = Load(ExplorationCameraModes);
    Camera.CombatCameraModes = Load(CombatCameraModes);
}
