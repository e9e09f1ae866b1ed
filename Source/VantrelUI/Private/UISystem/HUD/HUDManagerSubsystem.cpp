#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UHUDManagerSubsystem, "VantrelUI")
