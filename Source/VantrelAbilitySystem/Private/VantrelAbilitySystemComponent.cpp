#include "VantrelAbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelAbilitySystemComponent, "VantrelAbilitySystem")
