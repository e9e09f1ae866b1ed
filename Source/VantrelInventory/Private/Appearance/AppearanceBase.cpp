#include "Appearance/AppearanceBase.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelInventory)
QS_IMPLEMENT_CLASS(UAppearanceBase, "VantrelInventory")
