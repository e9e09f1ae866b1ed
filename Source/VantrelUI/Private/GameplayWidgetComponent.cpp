#include "GameplayWidgetComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameplayWidgetComponent, "VantrelUI")
