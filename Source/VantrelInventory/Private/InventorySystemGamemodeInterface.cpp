#include "InventorySystemGamemodeInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInventorySystemGamemodeInterface, "VantrelInventory")
