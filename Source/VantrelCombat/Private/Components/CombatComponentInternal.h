#pragma once
// Helpers the combat component's source files share.
#include "Core/Log.h"
#include "InventoryTypes.h"

class UItemBaseDataAsset;
class UObject;

// The item data of an inventory handle, through the world's inventory service; null for an unknown handle.
UItemBaseDataAsset* CombatItemAsset(const UObject* WorldContext, FItemHandle Handle);


QS_DECLARE_LOG_CATEGORY(LogCombatComponent);
