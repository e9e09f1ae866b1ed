#include "Appearance/AppearanceComponent.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInventoryComponent, "VantrelInventory", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UInventorySubsystem, "VantrelInventory", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UAppearanceComponent, "VantrelInventory", [](auto& C) { C.Abstract(); })

