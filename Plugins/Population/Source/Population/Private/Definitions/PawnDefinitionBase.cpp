#include "Definitions/PawnDefinitionBase.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPawnDefinitionBase, "Population")
