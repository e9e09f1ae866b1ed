/*
 * Registers UQuillstoneInventoryProvider with the class system under the name VantrelInventory.
 */
#include "InventoryTypes.h"
#include "QuillstoneInventoryProvider.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneInventoryProvider, "VantrelInventory")

