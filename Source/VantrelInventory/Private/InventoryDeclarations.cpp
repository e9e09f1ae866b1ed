#include "InventoryTypes.h"
#include "QuillstoneInventoryProvider.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneInventoryProvider, "VantrelInventory")

QS_IMPLEMENT_STRUCT(FCountedItem, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, Item);
    QS_PROPERTY(S, Quantity);
})
