// A merchant's current stock: the store sets active at the current game time, rolled with a salt that changes at
// each refresh point, restocked by the refresh, less what the player bought and plus what the player sold.
#include "FactsDB.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "NewGamePlusConfig.h"
#include "QuestSystemInterface.h"
#include "StatsConfig.h"
#include "VantrelInventorySettings.h"
#include "VantrelStatsSettings.h"
#include "Items/ItemBaseDataAsset.h"
#include "Loot/LootRollContext.h"
#include "Loot/StoreDataAsset.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Framework/GameInstance.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int64 MsPerHour = 3600000;
constexpr int64 HoursPerDay = 24;

// The first refresh day StartDay + k * RefreshTime (k >= 1) that the base time has not reached; 0 without refreshes.
int32 RefreshPoint(const UTimeSystemInterface& Time, const FStoreItemSet& Set, int64 BaseTime, int64 BaseDay)
{
    if (Set.RefreshTime <= 0)
    {
        return 0;
    }
    // Starts from an estimate to avoid stepping through long past refreshes, then moves on to the
    // first one not reached. With start day 3, an interval of 7 and base day 20, K starts at 17 /
    // 7 = 2; day 17 has passed, so the result is day 24.
    int64 K = std::max<int64>(1, (BaseDay - Set.StartDay) / Set.RefreshTime);
    while (Time.IsDayReached(BaseTime, int32(Set.StartDay + K * Set.RefreshTime), Set.RefreshEvening))
    {
        ++K;
    }
    return int32(std::clamp<int64>(Set.StartDay + K * Set.RefreshTime, 0, std::numeric_limits<int32>::max()));
}
} // namespace

// Rolls the stock anew on each call; what lasts between calls is the shop state with its
// purchases, sales and last stock time. The output stays empty when there is no store, time system
// or facts database.
void UInventorySubsystem::BuildMerchantStock(const UInventoryComponent& MerchantInventory, std::map<FItemHandle, int32>& OutStock)
{
    OutStock.clear();
    const FGameplayTag Merchant = MerchantInventory.GetMerchantTag();
    const UStoreDataAsset* Store = GetShopDataForMerchant(Merchant);
    if (!Store)
    {
        return;
    }
    FShopState& Shop = FindOrAddShop(Merchant);
    UGameInstance* Instance = GetGameInstance();
    const UTimeSystemInterface* Time = Instance ? Instance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    if (!Time)
    {
        return;
    }
    const int64 Now = Time->GetCurrentTime();
    const int64 NowHours = std::max<int64>(0, Now / MsPerHour);
    const int64 Today = NowHours / HoursPerDay;
    // The stored day is one byte: the latest day not after today with that value modulo 256.
    const int64 BaseDay = std::max<int64>(0, Today - ((Today - Shop.LastStockDay) % 256 + 256) % 256);
    // With Today at 300 and a stored day of 40, the base day is 300 - 4 = 296.
    const int64 BaseTime = (BaseDay * HoursPerDay + Shop.LastStockHour) * MsPerHour;
    // Must follow the base time computation: stored any earlier, the base would equal the present
    // and no refresh would be seen as passed.
    Shop.LastStockDay = uint8(Today % 256);
    Shop.LastStockHour = uint8(NowHours % HoursPerDay);
    const UQuestSystemInterface* Quests = Instance->GetSubsystem<UQuestSystemInterface>();
    if (!Quests || !Quests->GetFactsDB())
    {
        return;
    }
    const bool bNewGamePlus = IsNewGamePlusRunning();
    // In New Game Plus, ids are those of the item's New Game Plus version, for restocking and for
    // subtracting purchases alike. -1 means no id, and the loops below then do nothing.
    const auto IdOf = [&](const UItemBaseDataAsset* Item) {
        const UItemBaseDataAsset* Version = bNewGamePlus ? GetNewGamePlusItemAsset(Item) : Item;
        return Version ? PersistentData.FindItemId(Version->ItemID) : -1;
    };

    // Restock.
    bool bRestocked = false;
    for (const FStoreItemSet& Set : Store->ItemSets)
    {
        // The refresh point is the first one after the previous stock time, so a set restocks only
        // if that point has passed since.
        if (Set.RefreshTime <= 0 || !Time->IsDayReached(Now, RefreshPoint(*Time, Set, BaseTime, BaseDay), Set.RefreshEvening))
        {
            continue;
        }
        Set.ForEachItem([&](const FRandomizedItemGroup&, const FRandomizedItem& Entry) {
            const int32 Id = Entry.Item ? IdOf(Entry.Item) : -1;
            for (size_t Index = 0; Id >= 0 && Index < Shop.BoughtItemIds.size() && Index < Shop.BoughtItemCounts.size(); ++Index)
            {
                if (Shop.BoughtItemIds[Index] == Id)
                {
                    // Only the count is cleared. The id stays, because IsEligible looks it up for
                    // unique offers.
                    Shop.BoughtItemCounts[Index] = 0;
                }
            }
            bRestocked |= Entry.Item != nullptr;
            return ERandomizedVisit::Continue;
        });
    }
    // One refreshed set holding an item is enough to drop the sold goods and currency change of
    // the whole shop, while bought counts are cleared only for the items of refreshed sets.
    if (bRestocked)
    {
        Shop.CurrencyDelta = 0;
        Shop.SoldItemHandles.clear();
        Shop.SoldItemCounts.clear();
    }

    // Roll the active sets, each on its own stream.
    const UVantrelInventorySettings* Settings = UVantrelInventorySettings::Get();
    // An empty set means no limit, as RollTable turns its filter on only for a non-empty one.
    const std::set<EItemRarityType> NoRarityLimit;
    FLootGenerationData Data;
    Data.Output = &OutStock;
    Data.RarityOverride = &NoRarityLimit;
    Data.Region = MerchantInventory.GetLootRegion();
    Data.Merchant = Merchant;
    Data.StorageId = MerchantInventory.GetStorageId();
    Data.OwnerLevel = MerchantInventory.GetOwnerLevel();
    Data.StoreLootBaseLevel = MerchantInventory.GetLootBaseLevel(EInventoryType::Store);
    Data.LootBaseLevel = Data.StoreLootBaseLevel;
    for (const FStoreItemSet& Set : Store->ItemSets)
    {
        const int32 Refresh = RefreshPoint(*Time, Set, BaseTime, BaseDay);
        int64 Salt = Refresh;
        if (Set.RefreshTime > 0 && Time->IsDayReached(Now, Refresh, Set.RefreshEvening))
        {
            Salt += Today - BaseDay;
        }
        // Each level moves the salt by 1000, so refresh day 24 at base level 12 gives 12024.
        if (Settings->bRefreshShopsOnPlayerLevelUp)
        {
            Salt += 1000 * int64(Data.StoreLootBaseLevel);
        }
        const uint32 Seed = MerchantInventory.GetLootSeed(uint32(Salt));
        // The owner's level also serves as the player level here, so it selects the rarity
        // bracket.
        FRollContext Roll{Data, FRandomStream(int32(Seed)), FRandomStream(int32(Seed)), Data.OwnerLevel, true};
        // The chance is drawn first, so the stream advances by one whatever the dates say. An end
        // day of 0 leaves the set open-ended.
        const bool bActive = Roll.Decisions.GetFraction() <= Set.SetChance && Time->IsDayReached(Now, Set.StartDay, Set.StartEvening) &&
                             (Set.EndDay == 0 || !Time->IsDayReached(Now, Set.EndDay, Set.EndEvening));
        if (bActive)
        {
            RollTable(Roll, Set, Data.StoreLootBaseLevel);
        }
    }

    // Coins, then what the player bought and sold.
    const FItemHandle Coin = GetCurrencyItemHandle(ECurrencyType::Coin);
    // The currency change applies only if the roll produced coins. The multiplier comes first,
    // since the change is counted in scaled coins: 500 at 1.5 is 750, and a change of -200 leaves
    // 550.
    if (const auto Coins = OutStock.find(Coin); Coins != OutStock.end())
    {
        if (bNewGamePlus)
        {
            const UStatsConfig* Stats = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
            const float Multiplier = Stats && Stats->NewGamePlusConfig ? Stats->NewGamePlusConfig->VendorCurrencyMultiplier : 1.0f;
            Coins->second = int32(std::clamp<double>(std::trunc(double(Coins->second) * Multiplier), 0.0, double(std::numeric_limits<int32>::max())));
        }
        Coins->second = int32(std::clamp<int64>(int64(Coins->second) + Shop.CurrencyDelta, 0, std::numeric_limits<int32>::max()));
    }
    // Sold-out items stay in the map with quantity 0.
    for (auto& [Handle, Quantity] : OutStock)
    {
        const int32 Id = IdOf(GetAssetForItem(Handle));
        for (size_t Index = 0; Id >= 0 && Index < Shop.BoughtItemIds.size() && Index < Shop.BoughtItemCounts.size(); ++Index)
        {
            if (Shop.BoughtItemIds[Index] == Id)
            {
                Quantity = std::max(0, Quantity - Shop.BoughtItemCounts[Index]);
            }
        }
    }
    // Added after the purchases are subtracted, so goods the player sold are not reduced by them:
    // 3 rolled, 3 bought and 1 sold back leaves 1.
    for (size_t Index = 0; Index < Shop.SoldItemHandles.size() && Index < Shop.SoldItemCounts.size(); ++Index)
    {
        if (Shop.SoldItemCounts[Index] > 0)
        {
            OutStock[Shop.SoldItemHandles[Index]] += Shop.SoldItemCounts[Index];
        }
    }
}
