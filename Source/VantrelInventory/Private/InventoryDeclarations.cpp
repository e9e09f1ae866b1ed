#include "Appearance/AppearanceComponent.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UInventoryComponent, "VantrelInventory")
QS_IMPLEMENT_ABSTRACT_CLASS(UInventorySubsystem, "VantrelInventory")
QS_IMPLEMENT_ABSTRACT_CLASS(UAppearanceComponent, "VantrelInventory")

