/*
 * Runs reward rows, and the quest and flow nodes built on them, against doubles of the game's
 * services. The doubles and recorders here append a line of text to the shared DoubleCalls() list,
 * so a test compares one ordered list to see which calls were made, with what values, and where a
 * report fell between them. The QuestRewards fixture installs the doubles before the engine
 * starts, then gives the player an inventory whose answers a test can set. Tests clear the list
 * just before the step they check. The flow tests reuse the fixture and add graph recorders that
 * log which output a node left through.
 */
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "UISystem/Notifications/ItemNotificationInfo.h"
#include "ProgressionDoubles.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CourtDouble.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "VantrelInventorySettings.h"
#include "Quest.h"
#include "Quest/QuestItemTransactionRewards.h"
#include "Actors/ActorReference.h"
#include "Cinematic/CinematicDialogue.h"
#include "Flow/FlowNode_AddItemsToInventory.h"
#include "Flow/FlowNode_DayPhaseBranch.h"
#include "Flow/FlowNode_InteractiveScene.h"
#include "Flow/FlowNode_RemoveItemsFromInventory.h"
#include "Flow/FlowNode_Reward.h"
#include "FlowAsset.h"
#include "FlowSubsystem.h"
#include "InteractiveScene/InteractiveSceneObject.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Regions/QuillstoneRegionConfigDataAsset.h"
#include "Tags/GameplayTagsManager.h"
#include "VantrelWorldTags.h"
#include "Content/AssetRegistry.h"
#include "Core/Hash.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Framework/PlayerController.h"
#include "Journal.h"
#include "QuestSystemDouble.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
// Items: handle = 100 * item id + level; the New Game+ version adds 1000. Levels roll as the region's plus the id.
class URewardItem : public UItemBaseDataAsset
{
    // The level is predictable while the stream is still used, so a test can check both the handle
    // and how the stream was passed along.
    QS_CLASS(URewardItem, UItemBaseDataAsset)
public:
    // The result wraps at 256 through the uint8 cast; the tests stay far below that.
    uint8 GetItemLevelForRegionLevel(uint8 RegionLevel, FRandomStream& Stream) const override
    {
        // Recorded before the draw, so the second value of the pair shows how far earlier rolls
        // had moved the stream.
        Seen.emplace_back(uint32(Stream.GetInitialSeed()), Stream.GetCurrentSeed());
        // The number is thrown away; drawing it is what moves the stream, and without it two items
        // sharing one stream would look the same as two items with a stream each.
        Stream.GetUnsignedInt();
        return uint8(RegionLevel + Id);
    }
    // Has to be set after creation, since handles are built from it: id 2 at level 3 becomes 203,
    // while an item left at 0 would get its bare level as handle.
    int32 Id = 0;
    // The stream each roll got: its seed and where it stood.
    static std::vector<std::pair<uint32, uint32>>& SeenStreams()
    {
        // Lives as long as the test program, so rolls of earlier tests stay in it until a test
        // clears it.
        static std::vector<std::pair<uint32, uint32>> List;
        return List;
    }
    // A reference to the one shared list, which lets the const roll above append to it.
    std::vector<std::pair<uint32, uint32>>& Seen = SeenStreams();
};

// Keeps no items or coins: each take, grant or refusal is decided by the three result fields
// alone, and a call is logged before its result is returned, so refused calls show up in the list
// too.
class URewardInventory : public UInventoryComponent
{
    QS_CLASS(URewardInventory, UInventoryComponent)
public:
    EInventoryResult CleanEquipmentSlot(EEquipmentSlotType, bool) override { return EInventoryResult::Success; }
    EInventoryResult UnequipItem(EEquipmentSlotType, bool) override { return EInventoryResult::Success; }
    void EquipItem(FItemHandle, EEquipmentSlotType) override {}
    EInventoryResult AddItems(const std::map<FItemHandle, int32>& Items, bool bSkipNewItemCheck) override
    {
        // The word new marks a call that lets the inventory flag its items as new, that is, one
        // with bSkipNewItemCheck false.
        DoubleCalls().push_back("Inventory.AddItems " + Describe(Items) + (bSkipNewItemCheck ? "" : " new"));
        return AddResult;
    }
    EInventoryResult RemoveItems(const std::map<FItemHandle, int32>& Items) override
    {
        DoubleCalls().push_back("Inventory.RemoveItems " + Describe(Items));
        return RemoveResult;
    }
    // Reads the Coin entry with at(), which throws when the caller passes a map without coins; a
    // map with 0 coins is fine and logs 0.
    void AddCurrencies(const std::map<ECurrencyType, int32>& Coins) override { DoubleCalls().push_back(QS::Printf("Inventory.AddCoins %d", Coins.at(ECurrencyType::Coin))); }
    EInventoryResult RemoveCurrencies(const std::map<ECurrencyType, int32>& Coins) override
    {
        DoubleCalls().push_back(QS::Printf("Inventory.RemoveCoins %d", Coins.at(ECurrencyType::Coin)));
        return CurrencyResult;
    }
    // Pretends that the player holds item 1 at level 50 and nothing else. A removal that looks up
    // the held item therefore names 150, and one that finds none falls back to the level-0 handle,
    // such as 200 for item 2.
    FItemHandle GetHandleForAssetInInventory(const UItemBaseDataAsset* Item) const override
    {
        const auto* Reward = Cast<URewardItem>(Item);
        return Reward && Reward->Id == 1 ? 150 : InvalidItemHandle;
    }
    // One of the parts the item stream's seed is made of, next to the loot seed of the inventory
    // subsystem.
    uint32 GetStorageId() const override { return 3; }
    // Entries come out in ascending handle order because the map is sorted by key: an invalid
    // handle, -1, with one item 102 reads "-1x1,102x1".
    static FString Describe(const std::map<FItemHandle, int32>& Items)
    {
        FString Text;
        for (const auto& [Handle, Quantity] : Items)
        {
            Text += QS::Printf("%s%dx%d", Text.empty() ? "" : ",", Handle, Quantity);
        }
        return Text;
    }
    // What the next calls answer. A value stays until it is set again, so a test that goes through
    // several cases has to put it back to Success itself.
    EInventoryResult AddResult = EInventoryResult::Success;
    EInventoryResult RemoveResult = EInventoryResult::Success;
    EInventoryResult CurrencyResult = EInventoryResult::Success;
};

// Supplies the numbers that the expected texts are computed from: item handles, coin amounts and
// the loot seed.
class URewardInventories : public UInventorySubsystem
{
    QS_CLASS(URewardInventories, UInventorySubsystem)
    QS_SERVICE_DOUBLE()
public:
    bool HasStoredInventory(uint32) const override { return false; }
    int32 GetNumLoadouts(uint32) const override { return 0; }
    int32 GetCurrentLoadoutIndex(uint32) const override { return 0; }
    bool IsSlotOccupied(uint32, int32, EEquipmentSlotType) const override { return false; }
    void SetSlotItemIndex(uint32, int32, EEquipmentSlotType, int32) override {}
    FItemHandle GetDefaultItemForSlot(uint32, EEquipmentSlotType) const override { return InvalidItemHandle; }
    // Item 1 at level 2 gives 102. A null item, or one that is not a URewardItem, gives the
    // invalid handle, which the logs show as -1.
    FItemHandle GetItemHandle(const UItemBaseDataAsset* Item, uint8 Level) const override
    {
        const auto* Reward = Cast<URewardItem>(Item);
        return Reward ? 100 * Reward->Id + Level : InvalidItemHandle;
    }
    // Integer division picks out the handles 200 to 299, so only item 2 has a New Game+ version:
    // 202 becomes 1202, while 101 stays 101.
    FItemHandle GetNewGamePlusItemHandle(FItemHandle Handle) const override { return Handle / 100 == 2 ? Handle + 1000 : Handle; }
    const UItemBaseDataAsset* GetNewGamePlusItemAsset(const UItemBaseDataAsset* Item) const override { return Item; }
    // Small is worth 25 coins and each other size 0, so a test that wants another amount uses
    // Custom with its own number.
    int32 GetQuestCurrencyAmount(EQuestCurrencyTransactionType Size) const override { return Size == EQuestCurrencyTransactionType::Small ? 25 : 0; }
    // The handle coins carry in notifications; it lies outside the ranges used by items 1 and 2,
    // so a coin notice cannot be taken for an item's.
    FItemHandle GetCurrencyItemHandle(ECurrencyType) const override { return 999; }
    uint32 GetLootSeed() const override { return 7; }
};

// Writes reports into the same list as the service calls, which is what lets a test see that a
// report came right after the call that failed.
class URewardReporter : public UQuestNode
{
    QS_CLASS(URewardReporter, UQuestNode)
public:
    void ReportError(const FText& Text) override { DoubleCalls().push_back("Report " + Text.ToString()); }
};

// Hears the journal's quest endings.
class UEndedQuestListener : public UObject
{
    QS_CLASS(UEndedQuestListener, UObject)
public:
    // The quest passed in may be a running instance or the asset itself. An instance is named by
    // the asset it was made from, so both log the same name; a null quest logs none.
    void OnQuestEnded(UQuest* Quest, bool bSilent)
    {
        const UQuest* Asset = Quest && Quest->QuestAssetPtr ? Quest->QuestAssetPtr : Quest;
        DoubleCalls().push_back("Ended " + (Asset ? Asset->GetName() : FString("none")) + (bSilent ? " silent" : ""));
    }
};

// Each test gets a fresh player, inventory and pair of items. The members are public because the
// set-up functions in the case table receive the fixture as a plain QuestRewards&.
class QuestRewards : public FEngineTest
{
public:
    FString GetMapUrl() const override { return "/Game/Maps/GameMap"; }
    void SetUp() override
    {
        // Set before the base SetUp, as are the doubles, so that both are in place when the engine
        // comes up; nothing that needs World() or GameInstance() can run until that call returns.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/Quillstone/Tests/Content");
        // The first list holds the doubles, the second the service classes that game code looks up
        // and that the doubles stand behind.
        FServiceDoubles::Install({URewardInventories::StaticClass(), UTestCourt::StaticClass(), UTestCharacterDevelopment::StaticClass(),
                                  UTestQuestSystem::StaticClass(), UTestNotifications::StaticClass(), UTestNewGamePlus::StaticClass()},
                                 {UInventorySubsystem::StaticClass(), UCourtSubsystem::StaticClass(), UCharacterDevelopmentSubsystem::StaticClass(),
                                  UQuestSystemInterface::StaticClass(), UNotificationSubsystem::StaticClass(), UNewGamePlusSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
        // The rewards find the player through the first player controller, so without possession
        // the player steps would report that no character was found.
        World()->GetFirstPlayerController()->Possess(Player);
        // Replaces the character's own inventory with the double; the pointer has to be redirected
        // as well, since adding the component alone would leave the character using the other one.
        Inventory = Cast<URewardInventory>(Player->AddComponentByClass(URewardInventory::StaticClass()));
        Player->InventoryComponent = Inventory;
        // The two items differ on purpose: item 1 counts as held and has no New Game+ version,
        // item 2 is not held and has one.
        for (int32 Id : {1, 2})
        {
            Items[Id] = NewObject<URewardItem>(GameInstance());
            Items[Id]->Id = Id;
        }
        Reporter = NewObject<URewardReporter>(World());
        // Drops whatever spawning and possessing logged, so that a test starts with an empty list.
        DoubleCalls().clear();
    }
    // Undoes SetUp in reverse, so the doubles are still installed while the engine shuts down.
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        FAssetRegistry::Get().ClearContentRoot();
    }
    UGameInstance* Game() const { return GameInstance(); }
    UWorld* Map() const { return World(); }
    URewardInventories* Inventories() const { return GameInstance()->GetSubsystem<URewardInventories>(); }
    UTestNotifications* Notifications() const { return World()->GetSubsystem<UTestNotifications>(); }
    // The facts live in the quest system's double, so a fact set here is the one the reward code
    // reads.
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UTestQuestSystem>()->Facts; }

    AQuillstonePlayerCharacter* Player = nullptr;
    URewardInventory* Inventory = nullptr;
    std::map<int32, URewardItem*> Items;
    URewardReporter* Reporter = nullptr;
    QuestItemTransactionRewards::FRewardReporter Reports() const { return QuestItemTransactionRewards::FRewardReporter::Of(*Reporter); }
};
} // namespace

QS_IMPLEMENT_CLASS(URewardItem, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(URewardInventory, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(URewardInventories, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(URewardReporter, "QuillstoneTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UEndedQuestListener, "QuillstoneTests")

TEST_F(QuestRewards, ARowRunsItsStepsInOrderWithEveryFailureReportedAndNoneStoppingTheRest)
{
    struct FCase
    {
        // Printed with each failed check, as the cases share one loop.
        const char* Name;
        // Fills in the row and may also change the fixture: results, facts, New Game+ or
        // possession. The end of the loop has to undo each such change.
        std::function<void(FQuestItemTransactionRow&, QuestRewards&)> Setup;
        // Service calls and reports in the order they happen; notifications are filtered out
        // before the comparison.
        std::vector<FString> Calls;
        // Listed as items, skills, coins, experience, trait points, mutation charges. An empty {}
        // means that nothing was counted.
        FQuestRewardInfo Total;
    };
    // An empty asset id is enough, because only the number of skills is compared.
    const FQuestSkillReward Skill{FPrimaryAssetId(), 2};
    // Levels: no regions configured, so the region level is 1 and an item of id N lands at 1 + N.
    const FCase Cases[] = {
        {"everything granted",
         [&](FQuestItemTransactionRow& Row, QuestRewards& T) {
             // Item 1 lands at level 2, so its handle is 100 * 1 + 2 = 102, and the quantity 2
             // gives "102x2".
             Row.TransactionItems = {{T.Items[1], 2}};
             Row.CurrencyTransaction = EQuestCurrencyTransactionType::Small;
             // The call logs 3 for Medium while the total counts 30. The cases below show the same
             // factor of ten: Small logs 2 and counts 20, VerySmall logs 1 and counts 10.
             Row.XPRewardAmount = EQuestExperienceRewardAmount::Medium;
             Row.TraitPointsRewardAmount = 1;
             Row.VampireMutationRewardAmount = 2;
             Row.SkillRewards = {Skill};
             Row.bChangeAlertLevel = true;
             // Plus3 is logged as 6. The blocked experience case leaves AlertChange at its default
             // and logs 0, so the call is made for bChangeAlertLevel alone.
             Row.AlertChange = EAlertChange::Plus3;
         },
         {"Inventory.AddItems 102x2", "Inventory.AddCoins 25", "CharDev.AddQuestXP 3", "CharDev.ReceiveTraitPoints 1", "CharDev.AddMutationCharges 2",
          "CharDev.ReceiveQuestSkillRewards 1", "Court.ChangeAlertLevel 6"},
         {{{102, 2}}, {Skill}, 25, 30, 1, 2}},
        {"a custom amount of 0 still calls the add and counts 0",
         [](FQuestItemTransactionRow& Row, QuestRewards&) { Row.CurrencyTransaction = EQuestCurrencyTransactionType::Custom; },
         {"Inventory.AddCoins 0"},
         {}},
        {"coins taken are not counted, the experience is granted",
         [](FQuestItemTransactionRow& Row, QuestRewards&) {
             // Only the currency flag is set, so the 40 coins go through RemoveCurrencies and the
             // total stays at 0 coins, not -40.
             Row.CurrencyTransaction = EQuestCurrencyTransactionType::Custom;
             Row.CustomCurrencyAmount = 40;
             Row.bRemoveCurrencyFromInventory = true;
             Row.XPRewardAmount = EQuestExperienceRewardAmount::Small;
         },
         {"Inventory.RemoveCoins 40", "CharDev.AddQuestXP 2"},
         {{}, {}, 0, 20, 0, 0}},
        {"blocked experience blocks only the experience",
         [&](FQuestItemTransactionRow& Row, QuestRewards& T) {
             // The block is a fact in the database, not part of the row, so it would carry over
             // into the following cases if the loop did not clear the facts.
             T.Facts()->FactSetInt(TAG_Gamestate_Player_ExperienceBlocked, 1);
             Row.TransactionItems = {{T.Items[2], 1}};
             Row.CurrencyTransaction = EQuestCurrencyTransactionType::Custom;
             Row.CustomCurrencyAmount = 5;
             Row.XPRewardAmount = EQuestExperienceRewardAmount::Large;
             Row.TraitPointsRewardAmount = 3;
             Row.bChangeAlertLevel = true;
         },
         {"Inventory.AddItems 203x1", "Inventory.AddCoins 5", "CharDev.ReceiveTraitPoints 3", "Court.ChangeAlertLevel 0"},
         {{{203, 1}}, {}, 5, 0, 3, 0}},
        {"missing item data adds and records no item, the rest is granted",
         [&](FQuestItemTransactionRow& Row, QuestRewards& T) {
             // Both items go to the inventory in one call, so its failure drops the good item 102
             // from the total along with the missing one.
             T.Inventory->AddResult = EInventoryResult::Failure;
             Row.TransactionItems = {{T.Items[1], 1}, {nullptr, 1}};
             Row.CurrencyTransaction = EQuestCurrencyTransactionType::Small;
             Row.XPRewardAmount = EQuestExperienceRewardAmount::VerySmall;
         },
         {"Inventory.AddItems -1x1,102x1", "Report Add Items to Inventory: Critical Error - Missing Item Data!", "Inventory.AddCoins 25",
          "CharDev.AddQuestXP 1"},
         {{}, {}, 25, 10, 0, 0}},
        {"items refused for their weight are not counted",
         [&](FQuestItemTransactionRow& Row, QuestRewards& T) {
             // Unlike a failure, a lack of space produces no report from the row; the only trace
             // is that the 4 items are missing from the total.
             T.Inventory->AddResult = EInventoryResult::NotEnoughSpace;
             Row.TransactionItems = {{T.Items[1], 4}};
         },
         {"Inventory.AddItems 102x4"},
         {}},
        {"missing items to take",
         [&](FQuestItemTransactionRow& Row, QuestRewards& T) {
             // Item 1 is held, so its held handle 150 is asked for; item 2 is not, so the request
             // uses 200. The trait point after the failed take is still granted.
             T.Inventory->RemoveResult = EInventoryResult::ItemsNotFound;
             Row.bRemoveItemsFromInventory = true;
             Row.TransactionItems = {{T.Items[1], 1}, {T.Items[2], 3}};
             Row.TraitPointsRewardAmount = 1;
         },
         {"Inventory.RemoveItems 150x1,200x3", "Report Missing Items!", "CharDev.ReceiveTraitPoints 1"},
         {{}, {}, 0, 0, 1, 0}},
        {"too few items and too few coins to take",
         [&](FQuestItemTransactionRow& Row, QuestRewards& T) {
             // Each failed take is reported directly after its own call, and the refused items do
             // not keep the coins from being tried.
             T.Inventory->RemoveResult = EInventoryResult::NotEnoughItems;
             T.Inventory->CurrencyResult = EInventoryResult::NotEnoughCurrency;
             Row.bRemoveItemsFromInventory = true;
             Row.TransactionItems = {{T.Items[1], 9}};
             Row.CurrencyTransaction = EQuestCurrencyTransactionType::Custom;
             Row.CustomCurrencyAmount = 9;
             Row.bRemoveCurrencyFromInventory = true;
         },
         {"Inventory.RemoveItems 150x9", "Report Not enough Items!", "Inventory.RemoveCoins 9", "Report Not enough currency!"},
         {}},
        {"in a New Game+ items with a New Game+ version are granted as it",
         [&](FQuestItemTransactionRow& Row, QuestRewards& T) {
             // With region level 0, item 1 rolls level 1 and stays 101; item 2 rolls level 2, and
             // its 202 is then exchanged for 1202. The level is thus settled before the exchange.
             T.Game()->GetSubsystem<UTestNewGamePlus>()->bNewGamePlus = true;
             Row.TransactionItems = {{T.Items[1], 1}, {T.Items[2], 1}};
         },
         // The New Game+ regions level (0 here) is the region level.
         {"Inventory.AddItems 101x1,1202x1"},
         {{{101, 1}, {1202, 1}}, {}, 0, 0, 0, 0}},
        {"no player: every player step reports, the rest is granted",
         [](FQuestItemTransactionRow& Row, QuestRewards& T) {
             // The row has no items, yet the item step reports. The 3 coins reach no inventory but
             // are still in the total, and the mutation charge needs no character.
             T.Map()->GetFirstPlayerController()->UnPossess();
             Row.CurrencyTransaction = EQuestCurrencyTransactionType::Custom;
             Row.CustomCurrencyAmount = 3;
             Row.VampireMutationRewardAmount = 1;
         },
         {"Report Add Items to Inventory: No Player Character Found!", "Report AddCurrencies: No Player Character Found!", "CharDev.AddMutationCharges 1"},
         {{}, {}, 3, 0, 0, 1}},
        {"no player and no coins: no coin error",
         [](FQuestItemTransactionRow&, QuestRewards& T) { T.Map()->GetFirstPlayerController()->UnPossess(); },
         {"Report Add Items to Inventory: No Player Character Found!"},
         {}},
    };
    for (const FCase& Case : Cases)
    {
        // A new row for each case, so no field set by an earlier case is left over.
        FQuestItemTransactionRow Row;
        Case.Setup(Row, *this);
        // Cleared after the set-up, so that changes such as unpossessing the player cannot add to
        // the calls being compared.
        DoubleCalls().clear();
        FQuestRewardInfo Total;
        // The false makes the inventory skip its new-item check, which is why none of the expected
        // item calls ends in new.
        QuestItemTransactionRewards::ApplyRewardRow(Total, Row, false, *Inventories(), Reports());
        std::vector<FString> Calls = DoubleCalls();
        // A search limited to position 0 is a test for the prefix. Notices have a test of their
        // own below and would only clutter these lists.
        std::erase_if(Calls, [](const FString& Call) { return Call.rfind("Notifications", 0) == 0; });
        EXPECT_EQ(Calls, Case.Calls) << Case.Name;
        // The row's items are keyed by asset pointer, so their order follows the allocator's.
        EXPECT_THAT(Total.Items, testing::UnorderedElementsAreArray(Case.Total.Items)) << Case.Name;
        EXPECT_EQ(Total.Coins, Case.Total.Coins) << Case.Name;
        EXPECT_EQ(Total.Experience, Case.Total.Experience) << Case.Name;
        EXPECT_EQ(Total.TraitPoints, Case.Total.TraitPoints) << Case.Name;
        EXPECT_EQ(Total.VampireMutation, Case.Total.VampireMutation) << Case.Name;
        // Compared by count, not by content.
        EXPECT_EQ(Total.Skills.size(), Case.Total.Skills.size()) << Case.Name;
        // Back to the common start.
        Facts()->ClearAllFacts();
        // Facts, New Game+, the inventory's results and possession are what the set-ups change; a
        // new case that touches anything else needs its own line here.
        GameInstance()->GetSubsystem<UTestNewGamePlus>()->bNewGamePlus = false;
        Inventory->AddResult = Inventory->RemoveResult = Inventory->CurrencyResult = EInventoryResult::Success;
        // The last cases take the player away from the controller, and a case added after them
        // would otherwise run without a character.
        World()->GetFirstPlayerController()->Possess(Player);
    }
}

// The order in which the two items roll is not fixed, so the checks look at first and second roll
// rather than at a particular item.
TEST_F(QuestRewards, OneStreamSeededFromTheInventorysLootSeedServesAllItemsOfARow)
{
    FQuestItemTransactionRow Row;
    Row.TransactionItems = {{Items[1], 1}, {Items[2], 1}};
    // The list outlives single tests, so without this the size check would also count rolls from
    // before.
    URewardItem::SeenStreams().clear();
    FQuestRewardInfo Total;
    QuestItemTransactionRewards::ApplyRewardRow(Total, Row, false, *Inventories(), Reports());
    // Loot seed 7, storage id 3, salt 0.
    const uint32 Seed = HashCombineFast(HashCombineFast(7, 3), 0);
    // Stops the test here on a mismatch, since the next lines index both entries.
    ASSERT_EQ(URewardItem::SeenStreams().size(), 2u);
    // Before the first draw a stream's current value equals its initial seed, so both halves of
    // the pair are the seed.
    EXPECT_EQ(URewardItem::SeenStreams()[0], std::make_pair(Seed, Seed));
    EXPECT_EQ(URewardItem::SeenStreams()[1].first, Seed);
    // Same initial seed but already moved on: this tells one shared stream from two streams
    // created with the same seed, where the second would also stand at the start.
    EXPECT_NE(URewardItem::SeenStreams()[1].second, Seed);
}

// The same row is applied twice, first as a grant and then, with both remove flags set, as a take.
TEST_F(QuestRewards, GrantsAndLossesAreNotifiedAndAFailedTakeAnswersFalse)
{
    FQuestItemTransactionRow Row;
    Row.TransactionItems = {{Items[1], 2}};
    Row.CurrencyTransaction = EQuestCurrencyTransactionType::Custom;
    Row.CustomCurrencyAmount = 12;
    FQuestRewardInfo Total;
    // With true the inventory checks for new items, so the call logged here ends in new.
    QuestItemTransactionRewards::ApplyRewardRow(Total, Row, true, *Inventories(), Reports());
    Row.bRemoveItemsFromInventory = true;
    Row.bRemoveCurrencyFromInventory = true;
    QuestItemTransactionRewards::ApplyRewardRow(Total, Row, false, *Inventories(), Reports());
    std::vector<FString> Notified;
    for (UObject* Info : Notifications()->Pushed)
    {
        const auto* Item = Cast<UItemNotificationInfo>(Info);
        ASSERT_NE(Item, nullptr);
        // The sign is printed for gains too, so a grant reads "102 +2" and a loss "150 -2". The
        // two handles differ because a grant uses the rolled level and a take the handle that is
        // held.
        Notified.push_back(QS::Printf("%d %+d", Item->TargetItemHandle, Item->QuantityDelta));
    }
    EXPECT_THAT(Notified, testing::ElementsAre("102 +2", "999 +12", "150 -2", "999 -12"));
    EXPECT_THAT(DoubleCalls(), testing::Contains("Inventory.AddItems 102x2 new"));
    // A row without items has nothing to take and counts as success; false is reserved for a take
    // that the inventory refuses.
    EXPECT_TRUE(QuestItemTransactionRewards::RemoveRewardItems(FQuestItemTransactionRow(), *Inventories(), Reports()));
    Inventory->RemoveResult = EInventoryResult::NotEnoughItems;
    EXPECT_FALSE(QuestItemTransactionRewards::RemoveRewardItems(Row, *Inventories(), Reports()));
}

// The node's State is left at its default for the first grant, which counts as a success, and is
// set to failure for the second.
TEST_F(QuestRewards, TheEndQuestNodeSumsItsRowsIntoOneNotificationOnlyOnSuccess)
{
    auto* Table = NewObject<UDataTable>(GameInstance());
    Table->SetRowStruct(FQuestItemTransactionRow::StaticStruct());
    FQuestItemTransactionRow First;
    First.CurrencyTransaction = EQuestCurrencyTransactionType::Small;
    First.TransactionItems = {{Items[1], 1}};
    FQuestItemTransactionRow Second;
    Second.CurrencyTransaction = EQuestCurrencyTransactionType::Custom;
    Second.CustomCurrencyAmount = 5;
    Second.XPRewardAmount = EQuestExperienceRewardAmount::Small;
    Table->AddRow(FName("First"), First);
    Table->AddRow(FName("Second"), Second);
    auto* Quest = NewObject<UQuest>(GameInstance());
    auto* Node = NewObject<UQuestNodeEndQuest>(World());
    Node->bShowNotification = true;
    // The two handles in the middle name a row that does not exist and a table that is null.
    // Neither may stop the sum, so the last row still has to be counted after them.
    Node->RewardRows = {{Table, FName("First")}, {Table, FName("Missing")}, {nullptr, FName("Second")}, {Table, FName("Second")}};
    Node->GrantQuestRewards(Quest);
    const UQuestEndNotificationInfo* Shown = nullptr;
    for (UObject* Info : Notifications()->Pushed)
    {
        // Granting rows can push item notices as well, so the loop picks out the quest ending; if
        // there were several it would keep the last.
        Shown = Cast<UQuestEndNotificationInfo>(Info) ? Cast<UQuestEndNotificationInfo>(Info) : Shown;
    }
    ASSERT_NE(Shown, nullptr);
    EXPECT_EQ(Shown->TargetQuest, Quest);
    // 25 coins for Small in the first row plus 5 custom coins in the second.
    EXPECT_EQ(Shown->Reward.Coins, 30);
    EXPECT_EQ(Shown->Reward.Experience, 20);
    EXPECT_EQ(Shown->Reward.Items, std::vector<FCountedItem>({{102, 1}}));
    // Emptied so that the check after the failed ending cannot find the notice of the successful
    // one.
    Notifications()->Pushed.clear();
    Node->State = EQuestState::EQS_Failure;
    Node->GrantQuestRewards(Quest);
    EXPECT_THAT(DoubleCalls(), testing::Contains("Inventory.AddCoins 30").Times(0));
    EXPECT_TRUE(std::none_of(Notifications()->Pushed.begin(), Notifications()->Pushed.end(),
                             [](UObject* Info) { return Cast<UQuestEndNotificationInfo>(Info) != nullptr; }));
}

TEST_F(QuestRewards, TheInventoryRewardNodeLeavesThroughSuccessFirstThenGrantsOrReportsWhyNot)
{
    auto* Table = NewObject<UDataTable>(GameInstance());
    Table->SetRowStruct(FQuestItemTransactionRow::StaticStruct());
    FQuestItemTransactionRow Row;
    Row.TransactionItems = {{Items[1], 1}};
    Row.TraitPointsRewardAmount = 2;
    Table->AddRow(FName("Traits"), Row);
    auto* Node = NewObject<UQuestNodeInventoryReward>(World());
    // Stops the test if there is not exactly one output, because the next line and the activation
    // checks below rely on Success being index 0.
    ASSERT_EQ(Node->Outputs.size(), 1u);
    EXPECT_EQ(Node->Outputs[0].Name, FName("Success"));
    struct FCase
    {
        FDataTableRowHandle Handle;
        // Whether the table is entered in the inventory settings, where the node looks when its
        // handle names a row but no table.
        bool bSettingsTable;
        // The failure report, or the grant's calls.
        const char* Report;
        std::vector<FString> Calls;
    };
    const FCase Cases[] = {
        {{Table, NAME_None}, false, "Reward node: No Quest Reward Row Set!", {}},
        {{Table, FName("Missing")}, false, "Reward node: Quest Reward Row does not exist!", {}},
        {{nullptr, FName("Traits")}, false, "Reward node: Quest Reward Row does not exist!", {}},
        // Items are marked new unless the designer says otherwise.
        {{Table, FName("Traits")}, false, nullptr, {"Inventory.AddItems 102x1 new", "CharDev.ReceiveTraitPoints 2"}},
        {{nullptr, FName("Traits")}, true, nullptr, {"Inventory.AddItems 102x1 new", "CharDev.ReceiveTraitPoints 2"}},
    };
    // These settings are the class default, shared by all that runs in this process, so the
    // configured table is kept and put back after the loop.
    auto* Settings = GetMutableDefault<UVantrelInventorySettings>();
    const TSoftObjectPtr<UDataTable> Configured = Settings->QuestItemRewardsTable;
    for (const FCase& Case : Cases)
    {
        Settings->QuestItemRewardsTable = Case.bSettingsTable ? TSoftObjectPtr<UDataTable>(Table) : TSoftObjectPtr<UDataTable>();
        Node->RewardRowHandle = Case.Handle;
        // A new capture for each case, so a message logged by an earlier case cannot satisfy this
        // one. This node's reports go to the log, not to the reporter double.
        FLogCapture Capture;
        DoubleCalls().clear();
        FQuestRunContext Context{World(), GameInstance(), EQuestActivationMode::Normal};
        FQuestNodeActivation Activation(Node, 0);
        Node->Activate(Context, nullptr, Activation);
        // Checked for the failing cases too: a missing row is logged, but the quest still moves on
        // through Success.
        EXPECT_EQ(std::vector<int32>(Activation.Result.begin(), Activation.Result.end()), std::vector<int32>{0}) << "finished through Success";
        std::vector<FString> Calls = DoubleCalls();
        std::erase_if(Calls, [](const FString& Call) { return Call.rfind("Notifications", 0) == 0; });
        EXPECT_EQ(Calls, Case.Calls) << Case.Handle.RowName.ToString();
        if (Case.Report)
        {
            EXPECT_TRUE(Capture.Contains(Case.Report)) << Case.Report;
        }
    }
    Settings->QuestItemRewardsTable = Configured;

    // Outside any world and game instance there is no inventory service: the node still leaves, and says why.
    FLogCapture Capture;
    // The context has no world or game instance, and the node below is created in the transient
    // package, so neither offers a way to the inventory service.
    FQuestRunContext Bare;
    auto* Loose = NewObject<UQuestNodeInventoryReward>(GetTransientPackage());
    FQuestNodeActivation Activation(Loose, 0);
    Loose->Activate(Bare, nullptr, Activation);
    EXPECT_EQ(std::vector<int32>(Activation.Result.begin(), Activation.Result.end()), std::vector<int32>{0});
    EXPECT_TRUE(Capture.Contains("Reward node: No Inventory Subsystem Found!"));
}

// Works from the level computation directly, without granting anything, so the inventory's answers
// play no part.
TEST_F(QuestRewards, AnOverrideRegionSetsTheItemLevelAndTheRowMinimumBoundsIt)
{
    // The tag joins the two halves of the set-up: the region row carries it, and the reward row
    // names it as its override.
    const FGameplayTag Hills = UGameplayTagsManager::Get().AddTag("Region.Test.Hills", "", EGameplayTagSourceType::DataTable, FName("RewardTests"));
    // The region configuration is read from the world's settings, so the test puts its own table
    // there.
    auto* Settings = Cast<AVantrelSystemWorldSettings>(Map()->GetWorldSettings());
    ASSERT_NE(Settings, nullptr);
    auto* Table = NewObject<UDataTable>(Settings);
    Table->SetRowStruct(FRegionData::StaticStruct());
    FRegionData Region;
    Region.RegionTag = Hills;
    // The bounds are set apart from the default region level 1, so a level of 7 can only come from
    // this region.
    Region.MinNpcLevel = 6;
    Region.MaxNpcLevel = 9;
    Table->AddRow(FName("Hills"), Region);
    auto* Config = NewObject<UQuillstoneRegionConfigDataAsset>(Settings);
    Config->RegionDataTable = Table;
    Settings->RegionConfig = Config;
    FQuestItemTransactionRow Row;
    Row.TransactionItems = {{Items[1], 1}};
    Row.RewardRegionOverride = Hills;
    // The item double's level does not depend on the number drawn, so the choice of seed has no
    // effect on the results.
    FRandomStream Stream(0);
    // The region's level for a level-1 player is its minimum, 6; the item rolls one above it.
    EXPECT_EQ(QuestItemTransactionRewards::ComputeRewardItemLevel(*Player, Row, *Items[1], Stream), 7);
    // The rolled level is still 7, and the row's minimum of 10 raises it.
    Row.MinItemLevel = 10;
    EXPECT_EQ(QuestItemTransactionRewards::ComputeRewardItemLevel(*Player, Row, *Items[1], Stream), 10);
}

// Three starts of one controller: with a quest the journal does not know, with the same quest
// opened, and with no quest at all.
TEST_F(QuestRewards, TheEndQuestControllerEndsAnOpenQuestAndOnlyAnnouncesOneThatIsNot)
{
    UJournal* Journal = GameInstance()->GetSubsystem<UTestQuestSystem>()->Journal;
    auto* Listener = NewObject<UEndedQuestListener>(GameInstance());
    // Listens on the real journal, so the log shows when an ending is announced even if no quest
    // changes its state.
    Journal->OnQuestEnded.Add(TScriptDelegate<void(UQuest*, bool)>::Create(Listener, FName("OnQuestEnded"), &UEndedQuestListener::OnQuestEnded));
    auto* Asset = NewObject<UQuest>(GameInstance(), UQuest::StaticClass(), FName("Q_EndErrand"));
    auto* Node = NewObject<UQuestNodeEndQuest>(World());
    Node->Quest = Asset;
    Node->State = EQuestState::EQS_Failure;
    // The autosave's log line begins with this name, which is how the test finds it further down.
    Node->AutosaveSource = "Gate";
    auto* Controller = NewObject<UQuestNodeEndQuest_Controller>(World());
    Controller->Node = Node;
    FQuestRunContext Context;

    // The asset was never added to the journal. Matching the full list shows that the announcement
    // is the only thing logged.
    Controller->Start(Context);
    EXPECT_THAT(DoubleCalls(), testing::ElementsAre("Ended Q_EndErrand")) << "not open: announced only, no reward, no autosave";
    EXPECT_FALSE(Controller->bAutosaveScheduled);
    EXPECT_EQ(Journal->FinishedQuests.Num(), 0u);

    // The journal returns a running instance, while the node keeps pointing at the asset; the
    // start below has to find the instance through the asset.
    UQuest* Instance = Journal->AddQuest(Asset, true);
    // Opening a quest may log calls of its own, and the announcement from the first start is still
    // in the list.
    DoubleCalls().clear();
    Controller->Start(Context);
    EXPECT_EQ(Instance->State, EQuestState::EQS_Failure);
    EXPECT_EQ(Journal->FinishedQuests.Num(), 1u);
    EXPECT_THAT(DoubleCalls(), testing::Contains("Ended Q_EndErrand"));
    // Only the beginning is compared, so the rest of the autosave text may change without breaking
    // the test.
    EXPECT_THAT(DoubleCalls(), testing::Contains(testing::StartsWith("Quest.Autosave Gate ")));
    EXPECT_TRUE(Controller->bAutosaveScheduled);
    EXPECT_TRUE(std::none_of(Notifications()->Pushed.begin(), Notifications()->Pushed.end(),
                             [](UObject* Info) { return Cast<UQuestEndNotificationInfo>(Info) != nullptr; }))
        << "a failed end shows no completion";

    FLogCapture Log;
    // With no quest the controller logs a message.
    Node->Quest = nullptr;
    Controller->Start(Context);
    EXPECT_TRUE(Log.Contains("Quest not found."));

    // Without a controller (the double makes none) the node leaves at once.
    FQuestNodeActivation Activation(Node, 0);
    Node->Activate(Context, nullptr, Activation);
    EXPECT_EQ(std::vector<int32>(Activation.Result.begin(), Activation.Result.end()), std::vector<int32>{0});
}

namespace
{
// Records the pin a flow node's signal arrived at.
class UFlowPinRecorder : public UFlowNode
{
    QS_CLASS(UFlowPinRecorder, UFlowNode)
public:
    // Each recorder bears the name of the output it is wired to, so leaving through Success logs
    // "Out Success".
    void ExecuteInput(const FName& PinName) override { DoubleCalls().push_back("Out " + GetName()); }
};

// The node in a graph of its own, each output leading to a recorder named after the pin.
template <typename T>
T* MakeGameFlowNode(UWorld* World, UClass* AssetClass = UFlowAsset::StaticClass())
{
    // In the flow subsystem, as running graphs are: their nodes find their world through it.
    auto* Asset = Cast<UFlowAsset>(NewObject<UObject>(World->GetGameInstance()->GetSubsystem<UFlowSubsystem>(), AssetClass));
    // The node is created inside the asset, which in turn sits in the flow subsystem; that chain
    // of owners is its way to the world.
    T* Node = NewObject<T>(Asset);
    Node->NodeGuid = FGuid(0, 0, 9, 1);
    Asset->Nodes[Node->NodeGuid] = Node;
    // The node itself has number 1, so recorders count from 2 and no two nodes of the graph share
    // an id.
    uint32 Id = 2;
    for (const FFlowPin& Pin : Node->OutputPins)
    {
        auto* Recorder = NewObject<UFlowPinRecorder>(Asset, nullptr, FName(Pin.PinName.ToString()));
        Recorder->NodeGuid = FGuid(0, 0, 9, Id++);
        Asset->Nodes[Recorder->NodeGuid] = Recorder;
        // Only outputs present at this moment get a recorder. An output added to the node later
        // would fire without leaving a trace in the log.
        Node->Connections[Pin.PinName] = FConnectedPin{Recorder->NodeGuid, FlowPins::DefaultInput};
    }
    return Node;
}

// The node's diagnostics (all of them first), then its calls and the output it left through.
std::vector<FString> RunGameFlowNode(UFlowNode& Node, FName Pin = FName("In"))
{
    const FLogCapture Log;
    // Clears calls from building the graph or from an earlier run, so the same node can be run
    // again and again.
    DoubleCalls().clear();
    Node.ExecuteInput(Pin);
    std::vector<FString> Seen;
    for (const FLogLine& Line : Log.GetLines())
    {
        // Cuts off everything up to the first colon and space, which is the prefix before the
        // message. Later colons stay, so "Add Items to Inventory: No Items or Currency Provided!"
        // is kept whole.
        if (const size_t At = Line.Message.find(": "); At != FString::npos && Line.Category == "LogFlow")
        {
            Seen.push_back("Error " + Line.Message.substr(At + 2));
        }
    }
    // Because the log lines were inserted first, an expected list says nothing about whether an
    // error came before or after a call.
    Seen.insert(Seen.end(), DoubleCalls().begin(), DoubleCalls().end());
    return Seen;
}
} // namespace

QS_IMPLEMENT_CLASS(UFlowPinRecorder, "QuillstoneTests")

using GameFlowNodes = QuestRewards;

// The suite is another name for QuestRewards, so the same SetUp runs and item 1, item 2 and the
// inventory are fresh here too.
TEST_F(GameFlowNodes, TheDeprecatedInventoryNodesGiveAndTakeAllOrNothingAndSayWhy)
{
    const FString AddDeprecated = "Error Node 'Add Items to Inventory' is deprecated! Use Reward / Penalty node.";
    const FString RemoveDeprecated = "Error Node 'Remove Items from Inventory' is deprecated! Use Reward / Penalty node.";
    // Each change that went through is announced right after it.
    const FString Notice = "Notifications.Notification Item";
    auto* Add = MakeGameFlowNode<UFlowNode_AddItemsToInventory>(World());
    // The list has no Out entry: with nothing to add, the node reports and fires no output.
    EXPECT_EQ(RunGameFlowNode(*Add), (std::vector<FString>{AddDeprecated, "Error Add Items to Inventory: No Items or Currency Provided!"}));
    Add->Items = {{Items[1], 2}};
    Add->Currencies = {{ECurrencyType::Coin, 5}};
    EXPECT_EQ(RunGameFlowNode(*Add), (std::vector<FString>{AddDeprecated, "Inventory.AddItems 100x2 new", Notice, "Inventory.AddCoins 5", Notice, "Out Success"}))
        << "items at level 0";
    // The items are tried first, and a refusal ends the run before the coins are touched.
    Inventory->AddResult = EInventoryResult::NotEnoughSpace;
    EXPECT_EQ(RunGameFlowNode(*Add), (std::vector<FString>{AddDeprecated, "Inventory.AddItems 100x2 new", "Out Weight Exceeded"})) << "and no coins";
    // A failure, unlike a lack of space, has no output of its own: the node logs an error and
    // fires nothing.
    Inventory->AddResult = EInventoryResult::Failure;
    EXPECT_EQ(RunGameFlowNode(*Add), (std::vector<FString>{AddDeprecated, "Error Add Items to Inventory: Critical Error - Missing Item Data!", "Inventory.AddItems 100x2 new"}));

    auto* Remove = MakeGameFlowNode<UFlowNode_RemoveItemsFromInventory>(World());
    EXPECT_EQ(RunGameFlowNode(*Remove), (std::vector<FString>{RemoveDeprecated, "Error Remove Items from Inventory: No Items or Currencies provided!"}));
    Remove->Items = {{Items[2], 2}};
    Remove->Currencies = {{ECurrencyType::Coin, 7}};
    // The two answers the inventory gives and the full list expected for them. When the items
    // succeed and the coins do not, the items have already been taken and announced before the
    // node leaves through Not Enough Currency.
    struct FCase
    {
        EInventoryResult Items;
        EInventoryResult Coins;
        std::vector<FString> Expected;
    };
    for (const FCase& Case : std::vector<FCase>{
             {EInventoryResult::NotEnoughItems, EInventoryResult::Success, {RemoveDeprecated, "Inventory.RemoveItems 200x2", "Out Not Enough Items"}},
             {EInventoryResult::ItemsNotFound, EInventoryResult::Success, {RemoveDeprecated, "Inventory.RemoveItems 200x2", "Out Missing Items"}},
             {EInventoryResult::Success, EInventoryResult::NotEnoughCurrency,
              {RemoveDeprecated, "Inventory.RemoveItems 200x2", Notice, "Inventory.RemoveCoins 7", "Out Not Enough Currency"}},
             {EInventoryResult::Success, EInventoryResult::Success,
              {RemoveDeprecated, "Inventory.RemoveItems 200x2", Notice, "Inventory.RemoveCoins 7", Notice, "Out Success"}},
         })
    {
        Inventory->RemoveResult = Case.Items;
        Inventory->CurrencyResult = Case.Coins;
        EXPECT_EQ(RunGameFlowNode(*Remove), Case.Expected);
    }
    // The node keeps the inventory service it found while running.
    EXPECT_EQ(Remove->InventorySubsystem, Inventories());

    // Done last, as nothing in this test gives the character back; the next test spawns its own.
    World()->GetFirstPlayerController()->UnPossess();
    EXPECT_EQ(RunGameFlowNode(*Add), (std::vector<FString>{AddDeprecated, "Error Add Items to Inventory: No Player Character Found!"}));
}

TEST_F(GameFlowNodes, TheRewardNodeTakesARemovingRowAsAPenaltyCoinsIncludedAndAlwaysLeavesThroughSuccess)
{
    auto* Table = NewObject<UDataTable>(GameInstance());
    Table->SetRowStruct(FQuestItemTransactionRow::StaticStruct());
    FQuestItemTransactionRow Coins;
    Coins.CurrencyTransaction = EQuestCurrencyTransactionType::Custom;
    Coins.CustomCurrencyAmount = 25;
    Coins.TransactionItems = {{Items[1], 1}};
    Coins.XPRewardAmount = EQuestExperienceRewardAmount::Small;
    Table->AddRow(FName("Coins"), Coins);
    // Copies the row and sets just the item flag. The currency flag stays off, which is what makes
    // the coin removal below worth checking.
    FQuestItemTransactionRow Penalty = Coins;
    Penalty.bRemoveItemsFromInventory = true;
    Table->AddRow(FName("Penalty"), Penalty);

    // A node outside any world finds no inventory service.
    auto* Loose = NewObject<UFlowNode_Reward>(GetTransientPackage());
    Loose->RewardRowHandle.DataTable = Table;
    Loose->RewardRowHandle.RowName = FName("Coins");
    // This node was not built by MakeGameFlowNode and has no recorders, so the list can show its
    // error but not an output.
    EXPECT_EQ(RunGameFlowNode(*Loose), (std::vector<FString>{"Error Reward node: No Inventory Subsystem Found!"}));
    auto* Reward = MakeGameFlowNode<UFlowNode_Reward>(World());
    // This one does have recorders, so the missing Out entry means that no output fires when the
    // row is not set; the unknown row below gives the same picture.
    EXPECT_EQ(RunGameFlowNode(*Reward), (std::vector<FString>{"Error Reward node: No Quest Reward Row Set!"}));
    Reward->RewardRowHandle.DataTable = Table;
    Reward->RewardRowHandle.RowName = FName("Unknown");
    EXPECT_EQ(RunGameFlowNode(*Reward), (std::vector<FString>{"Error Reward node: Quest Reward Row does not exist!"}));

    Reward->RewardRowHandle.RowName = FName("Coins");
    // Each change that went through is announced right after it.
    const FString Notice = "Notifications.Notification Item";
    EXPECT_EQ(RunGameFlowNode(*Reward),
              (std::vector<FString>{"Inventory.AddItems 102x1 new", Notice, "Inventory.AddCoins 25", Notice, "CharDev.AddQuestXP 2", "Out Success"}))
        << "items at their rolled level";
    // The run copied the row's coins into the node's own Currencies.
    EXPECT_EQ(Reward->Currencies.at(ECurrencyType::Coin), 25);
    Reward->RewardRowHandle.RowName = FName("Penalty");
    // Item 1 would be 150 if the held handle were looked up, but the expected call asks for 100:
    // this node takes items by their level-0 handle, unlike ApplyRewardRow.
    Inventory->RemoveResult = EInventoryResult::ItemsNotFound;
    EXPECT_EQ(RunGameFlowNode(*Reward),
              (std::vector<FString>{"Error Remove Items from Inventory: Critical Error - Missing Items!", "Inventory.RemoveItems 100x1", "Inventory.RemoveCoins 25",
                                    Notice, "CharDev.AddQuestXP 2", "Out Success"}))
        << "the coins are taken though the row does not ask to remove currency, and the failure changes nothing after it";
    // Now the items succeed and the coins fail, so the notice follows the items and none follows
    // the coins; the experience and the Success output come regardless.
    Inventory->RemoveResult = EInventoryResult::Success;
    Inventory->CurrencyResult = EInventoryResult::NotEnoughCurrency;
    EXPECT_EQ(RunGameFlowNode(*Reward),
              (std::vector<FString>{"Error Remove currency from Inventory: Critical Error - not enough currency!", "Inventory.RemoveItems 100x1", Notice, "Inventory.RemoveCoins 25",
                                    "CharDev.AddQuestXP 2", "Out Success"}));
}

TEST_F(GameFlowNodes, TheDayPhaseBranchFollowsTheTimeSystemAndNoneIsAlwaysFalse)
{
    // The time system is not among the doubles, so the expected answers are read from the running
    // system itself.
    const auto* Time = GameInstance()->GetSubsystem<UTimeSystemInterface>();
    ASSERT_NE(Time, nullptr);
    auto* Branch = MakeGameFlowNode<UFlowNode_DayPhaseBranch>(World());
    // Taking IsDay and IsNight as the expectation makes the test hold at whatever hour the world
    // starts; only None has a fixed answer.
    for (const auto& [Phase, bExpected] : std::vector<std::pair<EDayPhase, bool>>{{EDayPhase::None, false}, {EDayPhase::Day, Time->IsDay()}, {EDayPhase::Night, Time->IsNight()}})
    {
        Branch->DayPhase = Phase;
        EXPECT_EQ(RunGameFlowNode(*Branch), (std::vector<FString>{bExpected ? "Out True" : "Out False"})) << int32(Phase);
    }
}

namespace
{
// Logs the two scene events, which shows whether a node started or cancelled the scene rather than
// merely changing its own state.
class ARecordedInteractiveScene : public AInteractiveSceneObject
{
    QS_CLASS(ARecordedInteractiveScene, AInteractiveSceneObject)
public:
    void OnInteractiveSceneStartedEvent() override { DoubleCalls().push_back("Scene started"); }
    void OnInteractiveSceneCancelledEvent() override { DoubleCalls().push_back("Scene cancelled"); }
};
} // namespace

QS_IMPLEMENT_CLASS(ARecordedInteractiveScene, "QuillstoneTests")

TEST_F(GameFlowNodes, AnInteractiveSceneLeavesThroughFinishedWhenItCompletesOrIsCancelledAndIsCancelledByAnEndingDialogue)
{
    // One scene actor serves all the nodes of this test, so a binding left behind by an earlier
    // node would show up as an extra Out entry in a later pass.
    auto* Scene = World()->SpawnActor<ARecordedInteractiveScene>();
    for (const bool bCancelledByScene : {false, true})
    {
        auto* Node = MakeGameFlowNode<UFlowNode_InteractiveScene>(World());
        auto* Reference = NewObject<UStaticActorReference>(Node);
        Reference->Actor = Scene;
        Node->ObjectToInspectRef.ReferenceType = Reference;
        // The node is entered through Start, not the default In. No output is listed, as it waits
        // for the scene to end.
        EXPECT_EQ(RunGameFlowNode(*Node, FName("Start")), (std::vector<FString>{"Scene started"}));
        // The run leaves its calls in the list, so they are removed before the scene's broadcast
        // is checked.
        DoubleCalls().clear();
        if (bCancelledByScene)
        {
            Scene->OnCancelledInteractiveScene.Broadcast();
        }
        else
        {
            Scene->OnCompletedInteractiveScene.Broadcast();
        }
        // Completion and cancellation share the Finished output, so the expected text is the same
        // in both passes.
        EXPECT_EQ(DoubleCalls(), (std::vector<FString>{"Out Finished"})) << bCancelledByScene;
        DoubleCalls().clear();
        // In the second pass this completes a scene that was already cancelled, so it also shows
        // that ending by one event releases the binding to the other.
        Scene->OnCompletedInteractiveScene.Broadcast();
        EXPECT_TRUE(DoubleCalls().empty()) << "once only, and unbound";
    }
    // In a dialogue the start tells of the node change first; the dialogue ends while the scene runs: the node's
    // cleanup cancels the scene.
    auto* Node = MakeGameFlowNode<UFlowNode_InteractiveScene>(World(), UCinematicDialogue::StaticClass());
    auto* Reference = NewObject<UStaticActorReference>(Node);
    Reference->Actor = Scene;
    Node->ObjectToInspectRef.ReferenceType = Reference;
    UCinematicDialogue* Dialogue = Node->GetDialogue();
    ASSERT_NE(Dialogue, nullptr);
    // The lambda tells a null node from a real one. A scene node is announced with null, so the
    // expected text is the plain "Node change".
    Dialogue->OnNodePlaybackStarted.AddLambda([](UCinematicNode* Changed) { DoubleCalls().push_back(Changed ? "Node change to a line node" : "Node change"); });
    EXPECT_EQ(RunGameFlowNode(*Node, FName("Start")), (std::vector<FString>{"Node change", "Scene started"}));
    DoubleCalls().clear();
    // Cleanup while the scene is still running cancels it but does not fire Finished, so the list
    // holds the cancellation alone.
    Node->Cleanup();
    EXPECT_EQ(DoubleCalls(), (std::vector<FString>{"Scene cancelled"}));
    EXPECT_EQ(Node->GetSequencePlayer(), nullptr) << "the scene has no dialogue player";
}
