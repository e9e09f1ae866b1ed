#include "Characters/Components/QSPlayerTraversalComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSPlayerTraversalComponent, "Quillstone")
