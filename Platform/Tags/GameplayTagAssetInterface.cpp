#include "Tags/GameplayTagAssetInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameplayTagAssetInterface, "GameplayTags")
