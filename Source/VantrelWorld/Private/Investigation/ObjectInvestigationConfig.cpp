#include "Investigation/ObjectInvestigationConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UObjectInvestigationConfig, "VantrelWorld")
