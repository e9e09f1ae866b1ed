#include "Characters/Components/SynchronisedAnimationComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(USynchronisedAnimationComponent, "Quillstone")
