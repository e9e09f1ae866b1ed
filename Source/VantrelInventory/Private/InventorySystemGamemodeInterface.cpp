/*
 * Registers five interface classes with the object system under the VantrelInventory name, through
 * one macro line per class. It holds no other logic and no state.
 */
#include "InventorySystemGamemodeInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UInventorySystemGamemodeInterface, "VantrelInventory")
#include "Interfaces/CustomItemStatProvider.h"
#include "Interfaces/ItemDurationProvider.h"
#include "Interfaces/RespecHandler.h"
#include "Interfaces/Weapon.h"

QS_IMPLEMENT_CLASS(UWeapon, "VantrelInventory")
QS_IMPLEMENT_CLASS(UCustomItemStatProvider, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemDurationProvider, "VantrelInventory")
QS_IMPLEMENT_CLASS(URespecHandler, "VantrelInventory")
