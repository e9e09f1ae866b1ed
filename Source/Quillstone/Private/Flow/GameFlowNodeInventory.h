#pragma once
// What the game's inventory flow nodes share: the first player, its inventory, item handles at level 0 and the
// notifications of what changed.
#include "Characters/QuillstonePlayerCharacter.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Object/ObjectPathLess.h"
#include "UISystem/Notifications/NotificationSystemLibrary.h"

#include <map>

namespace GameFlowNodeInventory
{
inline AQuillstonePlayerCharacter* FindPlayer(const UObject& Node) { return Cast<AQuillstonePlayerCharacter>(UGameplayStatics::GetPlayerPawn(&Node, 0)); }

inline UInventorySubsystem* FindInventories(const UObject& Node)
{
    const UWorld* World = Node.GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
}

// Each item at level 0, without New Game+ replacement.
inline std::map<FItemHandle, int32> HandlesAtLevelZero(const std::map<UItemBaseDataAsset*, int32, FObjectPathLess>& Items, const UInventorySubsystem* Inventories)
{
    std::map<FItemHandle, int32> Handles;
    for (const auto& [Item, Quantity] : Items)
    {
        Handles[Inventories ? Inventories->GetItemHandle(Item, 0) : InvalidItemHandle] = Quantity;
    }
    return Handles;
}

inline void PushItems(const UObject& Node, const std::map<FItemHandle, int32>& Items, bool bRemoval)
{
    for (const auto& [Handle, Quantity] : Items)
    {
        UNotificationSystemLibrary::PushItemNotification(&Node, Handle, Quantity, bRemoval);
    }
}

inline void PushCurrencies(const UObject& Node, const std::map<ECurrencyType, int32>& Currencies, bool bRemoval)
{
    UNotificationSystemLibrary::PushCurrenciesNotification(&Node, Currencies, bRemoval);
}
// Takes the coins, all or nothing, with their notification when taken.
inline EInventoryResult RemoveCurrenciesNotified(const UObject& Node, UInventoryComponent& Inventory, const std::map<ECurrencyType, int32>& Currencies)
{
    const EInventoryResult Result = Inventory.RemoveCurrencies(Currencies);
    if (Result == EInventoryResult::Success)
    {
        PushCurrencies(Node, Currencies, true);
    }
    return Result;
}
} // namespace GameFlowNodeInventory
