#include "Characters/Components/QSCharacterGapSqueezeComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSCharacterGapSqueezeComponent, "Quillstone")
