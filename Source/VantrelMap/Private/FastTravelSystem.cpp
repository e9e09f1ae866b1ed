#include "FastTravelSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFastTravelSystem, "VantrelMap")
