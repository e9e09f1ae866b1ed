#include "Abilities/GameplayEffect.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameplayEffect, "GameplayAbilities")
