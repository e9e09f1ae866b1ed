#include "Characters/Components/CharacterMaterialParamsConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCharacterMaterialParamsConfig, "Quillstone")
