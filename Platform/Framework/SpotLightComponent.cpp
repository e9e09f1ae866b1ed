/*
 * Registers the light component classes, with no properties listed for either.
 */
#include "Framework/SpotLightComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ULightComponent, "Engine")
QS_IMPLEMENT_CLASS(USpotLightComponent, "Engine")
