#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UHUDVisibilityPreset, "VantrelUI")
