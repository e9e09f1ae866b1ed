// Currency operations of an inventory, moves between inventories, transaction values and exchanges.
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "InventoryTransaction.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"

#include <cstdlib>
#include <limits>

// Downstream items go from Source to Target and upstream items from Target to Source; both map an
// item handle to a quantity.
QS_IMPLEMENT_STRUCT(FInventoryTransaction, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, Source);
    QS_PROPERTY(S, Target);
    QS_PROPERTY(S, DownstreamItems);
    QS_PROPERTY(S, UpstreamItems);
})
QS_IMPLEMENT_CLASS(UInventoryTransactionBlueprintLibrary, "VantrelInventory")

// --- currency ---

EInventoryResult UInventoryComponent::AddCurrency(ECurrencyType Currency, int32 Quantity)
{
    // A currency is held as an item under a handle the subsystem supplies, so adding currency
    // means adding that item.
    if (InventorySystem)
    {
        AddItemInternal(InventorySystem->GetCurrencyItemHandle(Currency), Quantity, false, false);
    }
    return EInventoryResult::Success;
}

EInventoryResult UInventoryComponent::RemoveCurrency(ECurrencyType Type, int32 Amount)
{
    // The balance is tested first, so a refused payment takes nothing. An amount of zero or less
    // that passes this test succeeds without touching the inventory.
    if (!HasEnoughCurrency(Type, Amount))
    {
        return EInventoryResult::NotEnoughCurrency;
    }
    if (Amount > 0)
    {
        RemoveItemInternal(InventorySystem->GetCurrencyItemHandle(Type), Amount);
    }
    return EInventoryResult::Success;
}

EInventoryResult UInventoryComponent::CanAddItems(const std::map<FItemHandle, int32>& Items, float ExtraFreedWeight) const
{
    // Starting below zero credits the weight that leaves in the same exchange: giving away 10 and
    // receiving 12 leaves 2 to test against the limit.
    float Weight = -ExtraFreedWeight;
    for (const auto& [Handle, Quantity] : Items)
    {
        // A negative handle or quantity refuses the whole map. An entry of quantity 0 passes even
        // when its handle isn't usable, since nothing would be added for it.
        if (Handle < 0 || Quantity < 0 || (Quantity > 0 && !(InventorySystem && InventorySystem->IsHandleUsable(Handle))))
        {
            return EInventoryResult::Failure;
        }
        const UItemBaseDataAsset* Item = AssetOf(Handle);
        Weight += float(Quantity) * (Item ? Item->ItemWeight : 0.0f);
    }
    // Only a net gain is tested, so an inventory that is already overweight can still take part in
    // an exchange that leaves it no heavier.
    if (HasWeightLimit() && !CanExceedWeightLimit() && Weight > 0.0f && WouldExceedWeightLimit(Weight))
    {
        return EInventoryResult::NotEnoughSpace;
    }
    return EInventoryResult::Success;
}

EInventoryResult UInventoryComponent::CanRemoveItems(const std::map<FItemHandle, int32>& Items) const
{
    for (const auto& [Handle, Quantity] : Items)
    {
        // Entries below 1 ask for nothing and are skipped; the first item that isn't held in the
        // wanted quantity decides the result.
        if (Quantity >= 1)
        {
            if (const EInventoryResult Result = HasItem(Handle, Quantity, false); Result != EInventoryResult::Success)
            {
                return Result;
            }
        }
    }
    return EInventoryResult::Success;
}

// --- moves and values ---

EInventoryResult UInventorySubsystem::TransferItemInternal(UInventoryComponent* Source, UInventoryComponent* Destination, FItemHandle Handle, int32 Quantity,
                                                           bool bSkipNewItemCheck)
{
    if (!Source || !Destination)
    {
        return EInventoryResult::Failure;
    }
    // Holding is checked before anything moves, because the destination receives the items before
    // the source gives them up. A refusal here or at the adding step returns before the source is
    // reduced.
    if (const EInventoryResult Held = Source->HasItem(Handle, Quantity, false); Held != EInventoryResult::Success)
    {
        return Held;
    }
    // The destination may get a different handle from the one taken, so the removal at the end
    // must use Handle and not Received.
    const FItemHandle Received = Source->GetItemToLoot(Handle);
    if (const EInventoryResult Added = Destination->TryAddItemChecked(Received, Quantity, bSkipNewItemCheck); Added != EInventoryResult::Success)
    {
        return Added;
    }
    return Source->RemoveItem(Handle, Quantity);
}

// Prices a stack by who holds it: a player inventory's goods count at sell cost, those of other
// inventories at buy cost. A missing inventory or asset, or a quantity of 0, is worth 0.
int64 UInventorySubsystem::GetTransactionValue(const UInventoryComponent* Inventory, FItemHandle Handle, int32 Quantity) const
{
    auto* Self = const_cast<UInventorySubsystem*>(this);
    uint8 Level = 0;
    const UItemBaseDataAsset* Item = Quantity != 0 && Inventory ? Self->GetAssetForItem(Handle, Level) : nullptr;
    if (!Item)
    {
        return 0;
    }
    const int32 Price = Inventory->bIsPlayerInventory ? Item->GetSellCost(Inventory, Level) : Item->GetBuyCost(Inventory, Level);
    // Both factors are widened before multiplying: 100000 items at 50000 each make 5000000000,
    // which int32 can't hold.
    return int64(Quantity) * int64(Price);
}

// Net is the value going down minus the value coming up. If Source is the player and gives 3 items
// that sell at 20, while Target gives one that costs 100, Net is 60 - 100 = -40 and Source owes
// 40. A positive Net is owed by Target.
int64 FInventoryTransaction::GetNetCurrency() const
{
    const UInventorySubsystem* Inventories = UInventorySubsystem::Get(Source ? Source : Target);
    if (!Inventories)
    {
        return 0;
    }
    int64 Net = 0;
    for (const auto& [Handle, Quantity] : DownstreamItems)
    {
        Net += Inventories->GetTransactionValue(Source, Handle, Quantity);
    }
    for (const auto& [Handle, Quantity] : UpstreamItems)
    {
        Net -= Inventories->GetTransactionValue(Target, Handle, Quantity);
    }
    return Net;
}

namespace
{
// The weight a side gives away, which makes room for what it receives.
float WeightOf(const UInventorySubsystem& Inventories, const std::map<FItemHandle, int32>& Items)
{
    auto& Mutable = const_cast<UInventorySubsystem&>(Inventories);
    float Weight = 0.0f;
    for (const auto& [Handle, Quantity] : Items)
    {
        const UItemBaseDataAsset* Item = Quantity > 0 ? Mutable.GetAssetForItem(Handle) : nullptr;
        Weight += Item ? float(Quantity) * Item->ItemWeight : 0.0f;
    }
    return Weight;
}
} // namespace

EInventoryTransactionResult FInventoryTransaction::Apply()
{
    const bool bEmpty = DownstreamItems.empty() && UpstreamItems.empty();
    if (bEmpty)
    {
        return EInventoryTransactionResult::Success;
    }
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(Source ? Source : Target);
    if (!Source || !Target || !Inventories)
    {
        return EInventoryTransactionResult::Failure;
    }
    const int64 Net = GetNetCurrency();
    const int64 Owed = std::llabs(Net);
    // A balance beyond int32 cannot be paid: the payer is short, whatever it holds.
    const bool bPayable = Owed <= std::numeric_limits<int32>::max();
    if (Net < 0 && (!bPayable || !Source->HasEnoughCurrency(ECurrencyType::Coin, Owed)))
    {
        return EInventoryTransactionResult::NotEnoughCurrencyDownstream;
    }
    if (Net > 0 && (!bPayable || !Target->HasEnoughCurrency(ECurrencyType::Coin, Owed)))
    {
        return EInventoryTransactionResult::NotEnoughCurrencyUpstream;
    }
    // Both sides must hold what they give and accept what they receive, in the order the goods move below: the
    // target receives before it gives, the source after it gave.
    if (Source->CanRemoveItems(DownstreamItems) != EInventoryResult::Success || Target->CanRemoveItems(UpstreamItems) != EInventoryResult::Success ||
        Target->CanAddItems(DownstreamItems) != EInventoryResult::Success ||
        Source->CanAddItems(UpstreamItems, WeightOf(*Inventories, DownstreamItems)) != EInventoryResult::Success)
    {
        return EInventoryTransactionResult::Failure;
    }
    // State changes from here on and nothing below returns a failure, so a new reason to refuse an
    // exchange belongs above this point.
    if (Owed != 0)
    {
        UInventoryComponent* Payer = Net < 0 ? Source : Target;
        UInventoryComponent* Payee = Net < 0 ? Target : Source;
        // Owed fits int32 here, because a balance that doesn't was refused above for either sign
        // of Net.
        Payer->RemoveCurrency(ECurrencyType::Coin, int32(Owed));
        Payee->AddCurrency(ECurrencyType::Coin, int32(Owed));
    }
    if (!DownstreamItems.empty())
    {
        Target->AddItems(DownstreamItems, false);
        Source->RemoveItems(DownstreamItems);
    }
    if (!UpstreamItems.empty())
    {
        Source->AddItems(UpstreamItems, false);
        Target->RemoveItems(UpstreamItems);
    }
    return EInventoryTransactionResult::Success;
}
