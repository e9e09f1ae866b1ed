#include "Characters/Components/WoundContainerComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWoundContainerComponent, "Quillstone")
