/*
 * Registers the decal component's class, with its size, colour and material as named properties.
 */
#include "Framework/DecalComponent.h"
#include "Framework/MaterialInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UDecalComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, DecalSize);
    QS_PROPERTY(C, DecalColor);
    QS_PROPERTY(C, DecalMaterial);
})
