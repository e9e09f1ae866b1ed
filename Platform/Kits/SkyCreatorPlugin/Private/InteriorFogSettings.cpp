/*
 * Registers the fog struct and its eight fields with the property system; a field added to the
 * struct needs its own line here.
 */
#include "InteriorFogSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FInteriorFogSettings, "SkyCreatorPlugin", [](auto& S) {
    QS_PROPERTY(S, bIsInteriorFogOverride);
    QS_PROPERTY(S, FogDensity);
    QS_PROPERTY(S, FogHeightFalloff);
    QS_PROPERTY(S, VolumetricFogAlbedo);
    QS_PROPERTY(S, VolumetricFogEmissive);
    QS_PROPERTY(S, VolumetricFogExtinctionScale);
    QS_PROPERTY(S, isOverrideFadeDistance);
    QS_PROPERTY(S, VolumetricFogNearFadeInDistance);
})
