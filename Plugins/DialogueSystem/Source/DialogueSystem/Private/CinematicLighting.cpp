#include "CinematicLighting.h"
#include "Core/ConsoleManager.h"
#include "Framework/PrimitiveComponent.h"

TAutoConsoleVariable<bool> CVarDialogueKeyLightOnLightChannel2(
    "ov.dlg.Lighting.KeyLightOnLightChannel2", true,
    "When enabled, participants have light channel 2 active for the duration of the dialogue. This requires the dialogue key light to also use "
    "light channel 2, which should be configured in Blueprint.");

void ApplyCinematicLightingChannels(UPrimitiveComponent* Component, bool bInCinematic)
{
    if (!Component)
    {
        return;
    }
    // SetLightingChannels writes (and marks the render state dirty) only on a change.
    Component->SetLightingChannels(true, true, bInCinematic && CVarDialogueKeyLightOnLightChannel2.GetValueOnGameThread());
}
