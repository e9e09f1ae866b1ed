#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSCharacterAntiGravComponent, "Quillstone")
