#include "LootBags/LootBagsConfig.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ULootBagsConfig, "VantrelWorld")
