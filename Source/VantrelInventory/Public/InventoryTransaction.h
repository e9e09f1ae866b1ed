#pragma once
// A two-way exchange between two inventories: the price difference is settled in coin first, then the goods move
// both ways. Every add and remove of both sides is checked before any coin moves, so a refused exchange changes
// nothing. Game thread only; Apply runs its steps back to back.
#include "InventoryTypes.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "Object/ObjectMacros.h"

#include <map>

class UInventoryComponent;

// Failure: a side would refuse its goods (weight, unheld units, unusable handles); appended, never saved.
QS_ENUM(EInventoryTransactionResult, uint8, Success = 0, NotEnoughCurrencyDownstream = 1, NotEnoughCurrencyUpstream = 2, Failure = 3)

struct FInventoryTransaction
{
    QS_STRUCT(FInventoryTransaction)
    // Gives the downstream items.
    UInventoryComponent* Source = nullptr;
    // Gives the upstream items.
    UInventoryComponent* Target = nullptr;
    std::map<FItemHandle, int32> DownstreamItems;
    std::map<FItemHandle, int32> UpstreamItems;

    // What Target owes Source (negative: what Source owes Target), in 64 bits.
    int64 GetNetCurrency() const;
    EInventoryTransactionResult Apply();
};

class UInventoryTransactionBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UInventoryTransactionBlueprintLibrary, UBlueprintFunctionLibrary)
};
