// What the inventory service does between inventories: special storages, transfers, purchases, sales, services,
// buyback and the merchants' stock.
#include "CharDevAttributeSet.h"
#include "FactsDB.h"
#include "InventoryComponent.h"
#include "InventoryLog.h"
#include "InventorySubsystem.h"
#include "InventoryTransaction.h"
#include "NewGamePlusConfig.h"
#include "PersistencyComponent.h"
#include "QuestSystemInterface.h"
#include "StatsConfig.h"
#include "VantrelInventorySettings.h"
#include "VantrelStatsSettings.h"
#include "Items/ItemBaseDataAsset.h"
#include "Loot/StoreDataAsset.h"
#include "Loot/StoresContainerDataAsset.h"
#include "Storage/PlayerStorageReference.h"
#include "Storage/QuestStorage.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Core/Random.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Type is the property exposed here because BeginPlay uses it as the key under which the actor's
// inventory is registered.
QS_IMPLEMENT_CLASS(ASpecialStorageReference, "VantrelInventory", [](auto& C) { QS_PROPERTY(C, Type); })
QS_IMPLEMENT_CLASS(APlayerStorageReference, "VantrelInventory")
QS_IMPLEMENT_CLASS(AQuestStorage, "VantrelInventory")

namespace
{
// A template lets actor classes that each declare their own component members share one setup. It
// has to be called from the actor's constructor, since default subobjects can only be created
// there.
template <typename TActor>
void CreateStorageComponents(TActor& Actor)
{
    Actor.PersistencyComponent = Actor.template CreateDefaultSubobject<UPersistencyComponent>(FName("Persistency"));
    // The persistency component doubles as the root, so it must exist before this call.
    Actor.SetRootComponent(Actor.PersistencyComponent);
    Actor.InventoryComponent = Actor.template CreateDefaultSubobject<UInventoryComponent>(FName("Inventory"));
    Actor.PrimaryActorTick.bCanEverTick = false;
}

// Neither pointer is checked here, so callers must have rejected null inventories first. Source
// listeners run before destination listeners.
void BroadcastContents(UInventoryComponent* Source, UInventoryComponent* Destination)
{
    Source->OnInventoryContentsChanged.Broadcast();
    Destination->OnInventoryContentsChanged.Broadcast();
}

// Held as int64 so that 64-bit totals are compared without narrowing. It caps prices, and also the
// remembered buyback counts, at 2147483647, which keeps the later casts to int32 lossless.
constexpr int64 MaxPrice = std::numeric_limits<int32>::max();
} // namespace

ASpecialStorageReference::ASpecialStorageReference() { CreateStorageComponents(*this); }

void ASpecialStorageReference::BeginPlay()
{
    // Registration happens before the base BeginPlay, so the storage can already be looked up by
    // anything that call triggers. A second actor with the same Type replaces the first one's
    // entry.
    if (UInventorySubsystem* Inventories = UInventorySubsystem::Get(this))
    {
        Inventories->RegisterSpecialStorage(Type, InventoryComponent);
    }
    Super::BeginPlay();
}

AQuestStorage::AQuestStorage() { CreateStorageComponents(*this); }

// --- special storages ---

void UInventorySubsystem::RegisterSpecialStorage(ESpecialInventoryType Type, UInventoryComponent* Inventory) { SpecialInventoryMap[Type] = Inventory; }

FText UInventorySubsystem::GetMissingSpecialStorageText(ESpecialInventoryType Type)
{
    return FText::Format(QS_LOCTEXT("InventorySubsystem", "MissingSpecialStorage", "No reference to special storage of type {0}, has one been added to the level?"),
                         FText::FromString(StaticEnum<ESpecialInventoryType>()->GetNameStringByValue(int64(Type))));
}

// An entry whose component has since been destroyed counts the same as no entry: both log the
// warning and return null, so callers must handle null.
UInventoryComponent* UInventorySubsystem::GetSpecialStorageComponent(ESpecialInventoryType Type) const
{
    if (const auto Found = SpecialInventoryMap.find(Type); Found != SpecialInventoryMap.end() && Found->second.IsValid())
    {
        return Found->second.Get();
    }
    QS_LOG(LogInventory, Warning, "%s", GetMissingSpecialStorageText(Type).ToString().c_str());
    return nullptr;
}

// Only disabled functionalities are stored, so one that was never configured counts as enabled.
bool UInventorySubsystem::IsFunctionalityEnabled(EInventoryFunctionalityType Functionality) const
{
    return std::ranges::find(DisabledFunctionalities, Functionality) == DisabledFunctionalities.end();
}

void UInventorySubsystem::SetFunctionalityEnabled(EInventoryFunctionalityType Functionality, bool bEnabled)
{
    // Erasing first keeps at most one entry per functionality, however often it is disabled. For
    // enabling, the erase is all that is needed.
    std::erase(DisabledFunctionalities, Functionality);
    if (!bEnabled)
    {
        DisabledFunctionalities.push_back(Functionality);
    }
}

// --- transfers ---

EInventoryResult UInventorySubsystem::TransferItem(EInventoryMode InventoryMode, UInventoryComponent* SourceInventory, UInventoryComponent* DestinationInventory,
                                                   FItemHandle ItemHandle, int32 Quantity)
{
    // Handles are valid from 0 upwards, so only negative ones are refused. This early return sends
    // no broadcast, whereas every later outcome does.
    if (!SourceInventory || !DestinationInventory || ItemHandle < 0 || Quantity < 1)
    {
        return EInventoryResult::Failure;
    }
    EInventoryResult Result = EInventoryResult::Failure;
    switch (InventoryMode)
    {
    case EInventoryMode::Looting:
    case EInventoryMode::Storage:
        Result = TransferItemInternal(SourceInventory, DestinationInventory, ItemHandle, Quantity, false);
        break;
    case EInventoryMode::Buy:
    case EInventoryMode::Sell:
        // Purchases and sales share one path. The source gives up the item and the destination
        // pays, so a purchase passes the merchant as source and a sale passes the player.
        Result = TradeItem(SourceInventory, DestinationInventory, ItemHandle, Quantity, InventoryMode == EInventoryMode::Sell);
        break;
    default:
        break;
    }
    // Sent even when the transfer failed, so listeners must not take it as proof that something
    // moved.
    BroadcastContents(SourceInventory, DestinationInventory);
    // The sold event follows the contents broadcast, so its listeners run once the item, the money
    // and the buyback count have all been settled.
    if (InventoryMode == EInventoryMode::Sell && Result == EInventoryResult::Success)
    {
        SourceInventory->OnInventorySold.Broadcast(ItemHandle, DestinationInventory);
    }
    return Result;
}

EInventoryResult UInventorySubsystem::TransferAllItems(EInventoryMode InventoryMode, UInventoryComponent* SourceInventory, UInventoryComponent* DestinationInventory)
{
    if (!SourceInventory || !DestinationInventory)
    {
        return EInventoryResult::Failure;
    }
    EInventoryResult Result = EInventoryResult::Failure;
    // Null when the source has no storage record, in which case the result stays Failure. An
    // existing but empty record yields Success.
    const FInventoryStorageState* Entry = SourceInventory->GetStorage();
    if (InventoryMode == EInventoryMode::Looting && Entry)
    {
        Result = EInventoryResult::Success;
        const auto& Suppressed = PersistentData.SuppressedItemHandles;
        // Handle 0 is the record's first valid handle and moves like any other.
        for (const FItemHandle Handle : std::vector(Entry->ItemHandles))
        {
            // Suppressed handles and handles without an asset stay in the source and do not affect
            // the result. The loop walks a copy of the handle list because removing items can
            // change the original.
            if (Handle < 0 || std::ranges::count(Suppressed, Handle) > 0 || !GetAssetForItem(Handle))
            {
                continue;
            }
            // The handle that arrives can differ from the one stored, so the weight check and the
            // add use Received, while the held quantity and the removal use Handle. A negative
            // answer leaves the stack where it is.
            const FItemHandle Received = SourceInventory->GetItemToLoot(Handle);
            if (Received < 0)
            {
                continue;
            }
            const int32 Held = SourceInventory->GetItemQuantity(Handle, false);
            // The clamp keeps the amount between nothing and the whole stack. With 5 held and room
            // for 3, 3 move, 2 stay and the result becomes NotEnoughSpace, yet the loop goes on,
            // because later stacks may still fit.
            const int32 Fitting = std::clamp(DestinationInventory->GetQuantityFittingInWeightLimit(Received, Held), 0, Held);
            if (Fitting > 0)
            {
                DestinationInventory->AddItemInternal(Received, Fitting, false, false);
                SourceInventory->RemoveItemInternal(Handle, Fitting);
            }
            if (Fitting < Held)
            {
                Result = EInventoryResult::NotEnoughSpace;
            }
        }
    }
    BroadcastContents(SourceInventory, DestinationInventory);
    return Result;
}

EInventoryResult UInventorySubsystem::TransferCurrency(EInventoryMode InventoryMode, UInventoryComponent* SourceInventory, UInventoryComponent* DestinationInventory,
                                                       ECurrencyType Currency, int32 Quantity)
{
    if (!SourceInventory || !DestinationInventory || Quantity < 1)
    {
        return EInventoryResult::Failure;
    }
    EInventoryResult Result = EInventoryResult::Failure;
    // Currency moves on its own only while looting; other modes report Failure but still
    // broadcast.
    if (InventoryMode == EInventoryMode::Looting)
    {
        // Set before the check so that a source holding less than Quantity gives this result.
        // Nothing is moved in part.
        Result = EInventoryResult::NotEnoughCurrency;
        if (SourceInventory->HasEnoughCurrency(Currency, Quantity))
        {
            DestinationInventory->AddCurrency(Currency, Quantity);
            SourceInventory->RemoveCurrency(Currency, Quantity);
            Result = EInventoryResult::Success;
        }
    }
    BroadcastContents(SourceInventory, DestinationInventory);
    return Result;
}

// --- prices and trade ---

float UInventorySubsystem::GetPlayerBuySellItemMultiplier(bool bSell) const
{
    // Found by name once per run.
    static const FGameplayAttribute Buy = FGameplayAttribute::Find(UCharDevAttributeSet::StaticClass(), "HumanBuyStorePricesMultiplier");
    static const FGameplayAttribute Sell = FGameplayAttribute::Find(UCharDevAttributeSet::StaticClass(), "HumanSellStorePricesMultiplier");
    const UGameInstance* Instance = GetGameInstance();
    APlayerController* Controller = Instance ? Instance->GetFirstLocalPlayerController() : nullptr;
    const UAbilitySystemComponent* Component = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller ? Controller->GetPawn() : nullptr);
    const FGameplayAttribute& Attribute = bSell ? Sell : Buy;
    // Without a controller, pawn, ability component or matching attribute set, the multiplier
    // falls back to 1.0, which leaves prices unchanged.
    return Component && Component->HasAttributeSetForAttribute(Attribute) ? Component->GetNumericAttribute(Attribute) : 1.0f;
}

// Counts are kept per item handle, not per merchant, so units sold to one merchant can be bought
// back from another shop. An inventory whose merchant tag is not a shop offers no buyback.
int32 UInventorySubsystem::GetItemBuybackCount(const UInventoryComponent* Inventory, FItemHandle ItemHandle) const
{
    if (!Inventory || !IsShop(Inventory->GetMerchantTag()))
    {
        return 0;
    }
    const auto Found = BuybackCounts.find(ItemHandle);
    return Found != BuybackCounts.end() ? Found->second : 0;
}

// Works in a fixed order: price the deal, check that the destination can pay, book the buyback
// count, move the items, then move the money. A failed move restores the count, and no money has
// changed hands by then.
EInventoryResult UInventorySubsystem::TradeItem(UInventoryComponent* Source, UInventoryComponent* Destination, FItemHandle Handle, int32 Quantity, bool bSale)
{
    uint8 Level = 0;
    const UItemBaseDataAsset* Item = GetAssetForItem(Handle, Level);
    if (!Item)
    {
        return EInventoryResult::Failure;
    }
    const ECurrencyType Currency = Item->CostCurrency;
    const int64 SellPrice = Item->GetSellCost(Source, Level);
    // Multiplied in 64 bits so that a large quantity cannot overflow before the MaxPrice check. A
    // sale uses this price for all units.
    int64 Price = int64(Quantity) * SellPrice;
    if (!bSale)
    {
        // Units still remembered from earlier sales cost only the sell price, the rest the buy
        // price. Buying 5 with 2 remembered, at a sell price of 10 and a buy price of 40, costs 2
        // * 10 + 3 * 40 = 140.
        const int64 Bought = std::min(GetItemBuybackCount(Source, Handle), Quantity);
        Price = Bought * SellPrice + int64(Quantity - Bought) * int64(Item->GetBuyCost(Source, Level));
    }
    // A price beyond int32 cannot be paid.
    if (Price > MaxPrice || !Destination->HasEnoughCurrency(Currency, Price))
    {
        return EInventoryResult::NotEnoughCurrency;
    }
    const auto Entry = BuybackCounts.find(Handle);
    // Kept so that the count can be put back if the move fails.
    const int32 Remembered = Entry != BuybackCounts.end() ? Entry->second : 0;
    if (bSale)
    {
        BuybackCounts[Handle] = int32(std::min<int64>(int64(Remembered) + Quantity, MaxPrice));
    }
    else if (Entry != BuybackCounts.end())
    {
        // Buying more units than are remembered uses up the count and stops at zero: 2 remembered
        // and 5 bought leaves 0.
        Entry->second = std::max(0, Remembered - Quantity);
    }
    const EInventoryResult Moved = TransferItemInternal(Source, Destination, Handle, Quantity, true);
    if (Moved != EInventoryResult::Success)
    {
        if (const auto Booked = BuybackCounts.find(Handle); Booked != BuybackCounts.end())
        {
            // A sale that created the entry removes it again; an entry that existed before gets
            // its old count back.
            if (Entry == BuybackCounts.end() && bSale)
            {
                BuybackCounts.erase(Booked);
            }
            else
            {
                Booked->second = Remembered;
            }
        }
        return Moved;
    }
    // The item move has succeeded, and the casts are lossless because Price was checked against
    // MaxPrice.
    Source->AddCurrency(Currency, int32(Price));
    Destination->RemoveCurrency(Currency, int32(Price));
    return EInventoryResult::Success;
}

EInventoryResult UInventorySubsystem::BuyService(EInventoryMode InventoryMode, UInventoryComponent* SourceInventory, UInventoryComponent* DestinationInventory,
                                                 FItemHandle ItemHandle)
{
    if (!SourceInventory || ItemHandle < 0 || !DestinationInventory)
    {
        return EInventoryResult::Failure;
    }
    EInventoryResult Result = EInventoryResult::Failure;
    uint8 Level = 0;
    // Services are sold only in Medic mode. Any other mode, or a handle without an asset, leaves
    // Service null and ends in Failure.
    const UItemBaseDataAsset* Service = InventoryMode == EInventoryMode::Medic ? GetAssetForItem(ItemHandle, Level) : nullptr;
    if (Service)
    {
        const int32 Cost = Service->GetBuyCost(SourceInventory, Level);
        Result = EInventoryResult::NotEnoughCurrency;
        if (DestinationInventory->HasEnoughCurrency(Service->CostCurrency, Cost))
        {
            SourceInventory->AddCurrency(Service->CostCurrency, Cost);
            DestinationInventory->RemoveCurrency(Service->CostCurrency, Cost);
            // The service takes effect on the paying inventory once the payment is made. No item
            // is transferred, and the seller keeps its entry.
            Service->OnItemUsed(ItemHandle, DestinationInventory);
            Result = EInventoryResult::Success;
        }
    }
    BroadcastContents(SourceInventory, DestinationInventory);
    return Result;
}

EInventoryResult UInventorySubsystem::SellAllJunk(UInventoryComponent* SourceInventory, UInventoryComponent* DestinationInventory)
{
    const FInventoryStorageState* Entry = SourceInventory && DestinationInventory ? SourceInventory->GetStorage() : nullptr;
    if (!Entry)
    {
        return EInventoryResult::Failure;
    }
    // A running estimate of the buyer's coins, lowered as stacks are planned. The loop itself
    // moves nothing; the collected transaction is applied in one go afterwards.
    int64 Budget = DestinationInventory->GetCurrencyAmount(ECurrencyType::Coin);
    FInventoryTransaction Transaction;
    Transaction.Source = SourceInventory;
    Transaction.Target = DestinationInventory;
    bool bPartial = false;
    // Handles and quantities are parallel arrays, and checking both sizes keeps the index inside
    // the shorter one.
    for (size_t Stack = 0; Stack < Entry->ItemHandles.size() && Stack < Entry->ItemQuantities.size(); ++Stack)
    {
        const FItemHandle Handle = Entry->ItemHandles[Stack];
        const UItemBaseDataAsset* Item = Handle >= 0 ? GetAssetForItem(Handle) : nullptr;
        if (!Item || Item->ItemType != EItemType::Junk)
        {
            continue;
        }
        int32 Count = Entry->ItemQuantities[Stack];
        // Drops one unit at a time until the rest is affordable. With a budget of 35 and a stack
        // of 5 worth 10 per unit, the count falls to 3, 5 coins remain for later stacks, and the
        // sale is marked partial.
        while (Count > 0 && Budget < GetTransactionValue(SourceInventory, Handle, Count))
        {
            --Count;
            bPartial = true;
        }
        if (Count > 0)
        {
            // Adds to the entry because several stacks can share one handle.
            Transaction.DownstreamItems[Handle] += Count;
            Budget -= GetTransactionValue(SourceInventory, Handle, Count);
        }
    }
    // Taken before Apply, so it reflects the plan whatever Apply does to the map.
    const bool bAnySold = !Transaction.DownstreamItems.empty();
    switch (Transaction.Apply())
    {
    case EInventoryTransactionResult::Success:
        break;
    case EInventoryTransactionResult::NotEnoughCurrencyDownstream:
    case EInventoryTransactionResult::NotEnoughCurrencyUpstream:
        return EInventoryResult::NotEnoughCurrency;
    default:
        return EInventoryResult::Failure;
    }
    return bPartial ? EInventoryResult::NotAllItemsSold : bAnySold ? EInventoryResult::Success : EInventoryResult::NotEnoughCurrency;
}

bool UInventorySubsystem::HasAnyJunk(const UInventoryComponent* TargetInventory) const
{
    const FInventoryStorageState* Entry = TargetInventory ? TargetInventory->GetStorage() : nullptr;
    if (!Entry)
    {
        return false;
    }
    // The cast is needed because GetAssetForItem cannot be called through the const this pointer.
    auto* Self = const_cast<UInventorySubsystem*>(this);
    return std::ranges::any_of(Entry->ItemHandles, [&](FItemHandle Handle) {
        // Suppressed handles are ignored, so hidden junk alone does not count. The search stops at
        // the first match.
        const UItemBaseDataAsset* Item = Handle >= 0 && std::ranges::count(PersistentData.SuppressedItemHandles, Handle) == 0 ? Self->GetAssetForItem(Handle) : nullptr;
        return Item && Item->ItemType == EItemType::Junk;
    });
}

UStoreDataAsset* UInventorySubsystem::GetShopDataForMerchant(FGameplayTag MerchantTag) const
{
    // This check has to come first: at() does not tolerate a missing key, so the lookup relies on
    // IsShop accepting only tags that are in StoresMap. Other tags give null.
    if (!IsShop(MerchantTag))
    {
        return nullptr;
    }
    return LoadedShops->StoresMap.at(MerchantTag);
}
