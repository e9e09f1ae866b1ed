#include "Harvestables/HarvestablesConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UHarvestablesConfig, "VantrelWorld")
