#pragma once
// Helpers the combat component's source files share.
#include "InventoryTypes.h"

class UItemBaseDataAsset;
class UObject;

// The item data of an inventory handle, through the world's inventory service; null for an unknown handle.
UItemBaseDataAsset* CombatItemAsset(const UObject* WorldContext, FItemHandle Handle);
