#include "CinematicLighting.h"
#include "Settings/DialogueSystemConsoleVariables.h"
#include "Framework/PrimitiveComponent.h"

void ApplyDialogueLightingChannels(UPrimitiveComponent* Component, bool bInCinematic)
{
    if (!Component)
    {
        return;
    }
    // SetLightingChannels writes (and marks the render state dirty) only on a change.
    Component->SetLightingChannels(true, true, bInCinematic && CVarDialogueKeyLightOnLightChannel2.GetValueOnGameThread());
}
