#pragma once
// The player's inventory as the game's dialogue choices and conditions see it, and the items they list as handles.
#include "InventoryTypes.h"

#include <map>

class UInventoryComponent;
class UItemBaseDataAsset;
class UObject;

namespace PlayerInventoryItems
{
// The first inventory component of the pawn of the world's first player controller; null without one.
UInventoryComponent* Find(const UObject* WorldContextObject);
// Each listed item's handle with its quantity; in a New Game+ run, the New Game+ replacement's. Items without a handle
// are left out.
std::map<FItemHandle, int32> ResolveItems(const UObject* WorldContextObject, const std::map<UItemBaseDataAsset*, int32>& Items);
} // namespace PlayerInventoryItems
