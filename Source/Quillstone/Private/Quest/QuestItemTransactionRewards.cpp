/*
 * Pays out quest reward rows: items and coins given or taken, experience, trait points, mutation
 * charges, skills and a change of the court's alert level. ApplyRewardRow handles one row and adds
 * what it granted to an FQuestRewardInfo; the reward node calls it once, the end-quest node once
 * for each of its rows. FRewardReporter carries the context object through which world, player and
 * services are found, together with the function that reports errors on the calling node. Ending a
 * quest runs through a controller, whose Start finishes the quest in the journal, grants the
 * rewards and may then schedule an autosave. In that case "Out" waits for OnWakeUp; otherwise
 * Activate fires it at once.
 */
#include "Quest/QuestItemTransactionRewards.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Court/CourtSubsystem.h"
#include "FactsDB.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Journal.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "Nodes/FlowNode.h"
#include "Quest.h"
#include "QuestSystemInterface.h"
#include "Regions/RegionsSubsystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Notifications/NotificationSystemLibrary.h"
#include "VantrelInventorySettings.h"
#include "VantrelWorldTags.h"
#include "_New/QuestGraphInstance.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"


QS_IMPLEMENT_STRUCT(FQuestItemTransactionRow, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, TransactionItems);
    QS_PROPERTY(S, bForceItemLevels);
    QS_PROPERTY(S, ForcedLevelBase);
    QS_PROPERTY(S, MinItemLevel);
    QS_PROPERTY(S, RewardRegionOverride);
    QS_PROPERTY(S, bRemoveItemsFromInventory);
    QS_PROPERTY(S, CurrencyTransaction);
    QS_PROPERTY(S, bRemoveCurrencyFromInventory);
    QS_PROPERTY(S, CustomCurrencyAmount);
    QS_PROPERTY(S, XPRewardAmount);
    QS_PROPERTY(S, TraitPointsRewardAmount);
    QS_PROPERTY(S, VampireMutationRewardAmount);
    QS_PROPERTY(S, SkillRewards);
    QS_PROPERTY(S, bChangeAlertLevel);
    QS_PROPERTY(S, AlertChange);
    QS_PROPERTY(S, Comment);
})
QS_IMPLEMENT_CLASS(UQuestNodeInventoryReward, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, RewardRowHandle);
    QS_PROPERTY(C, bMarkAddedItemsAsNew);
})
QS_IMPLEMENT_CLASS(UQuestNodeEndQuest, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Quest);
    QS_PROPERTY(C, State);
    QS_PROPERTY(C, bFinishActiveObjectives);
    QS_PROPERTY(C, ChosenEnding);
    QS_PROPERTY(C, bTriggerAutosave);
    QS_PROPERTY(C, AutosaveSource);
    QS_PROPERTY(C, bShowNotification);
    QS_PROPERTY(C, RewardRowHandle);
    QS_PROPERTY(C, RewardRows);
})
QS_IMPLEMENT_CLASS(UQuestNodeEndQuest_Controller, "Quillstone")

namespace
{
UGameInstance* GameInstanceOfContext(const UObject& Context)
{
    const UWorld* World = Context.GetWorld();
    return World ? World->GetGameInstance() : nullptr;
}

// Null when the context has no world or no game instance, so each caller tests the service before
// using it.
template <typename T>
T* GameServiceOfContext(const UObject& Context)
{
    UGameInstance* GameInstance = GameInstanceOfContext(Context);
    return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
}

// Takes the pawn of player index 0; a pawn of any other class gives null.
AQuillstonePlayerCharacter* PlayerOf(const UObject& Context) { return Cast<AQuillstonePlayerCharacter>(UGameplayStatics::GetPlayerPawn(&Context, 0)); }

bool IsNewGamePlus(const UObject& Context)
{
    const auto* NewGamePlus = GameServiceOfContext<UNewGamePlusSystemInterface>(Context);
    // Without the subsystem the game counts as a normal playthrough, so items keep their usual
    // versions.
    return NewGamePlus && NewGamePlus->IsNewGamePlus();
}

// One notification per entry, the delta negated for a loss.
void PushItemNotifications(const UObject& Context, const std::vector<std::pair<FItemHandle, int32>>& Entries, bool bLost)
{
    for (const auto& [Handle, Quantity] : Entries)
    {
        UNotificationSystemLibrary::PushItemNotification(&Context, Handle, Quantity, bLost);
    }
}

bool IsExperienceBlocked(const UObject& Context)
{
    const auto* Quests = GameServiceOfContext<UQuestSystemInterface>(Context);
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    // Any value from 1 up blocks. If the quest system or the facts database is missing, experience
    // is not blocked.
    return Facts && Facts->FactGetInt(TAG_Gamestate_Player_ExperienceBlocked) >= 1;
}
} // namespace

namespace QuestItemTransactionRewards
{
// Picks the level of one reward item: the item's own level for the region that applies, but never
// below the row's MinItemLevel.
uint8 ComputeRewardItemLevel(const AQuillstonePlayerCharacter& Player, const FQuestItemTransactionRow& Row, const UItemBaseDataAsset& Item,
                             FRandomStream& Stream)
{
    const UWorld* World = Player.GetWorld();
    const URegionsSubsystem* Regions = World ? World->GetSubsystem<URegionsSubsystem>() : nullptr;
    if (!Regions)
    {
        // With no region data the row's minimum is the only level known.
        return Row.MinItemLevel;
    }
    uint8 RegionLevel = 0;
    // A region tag on the row takes precedence. Without one the level comes from where the player
    // stands when the reward is granted, so the same row can give different levels in different
    // places.
    if (Row.RewardRegionOverride.IsValid())
    {
        RegionLevel = Regions->GetRegionLevel(Regions->GetRegionIndexByTag(Row.RewardRegionOverride));
    }
    else
    {
        const USceneComponent* Root = Player.GetRootComponent();
        RegionLevel = Regions->GetLevelForPosition(int32(ENpcLevelKind::RewardItem), Root ? Root->GetComponentLocation() : FVector());
    }
    // With MinItemLevel 10, an item level of 7 gives 10 and one of 12 gives 12. The stream is
    // handed to the item even when the minimum wins, so the minimum does not shift the rolls of
    // later items.
    return std::max(Row.MinItemLevel, Item.GetItemLevelForRegionLevel(RegionLevel, Stream));
}

// The callback holds the node by reference, so a reporter must not outlive its node. The same node
// also serves as the context for finding the world and the player.
FRewardReporter FRewardReporter::Of(UQuestNode& Node)
{
    return {Node, [&Node](const char* Text) { Node.ReportError(FText::FromString(Text)); }};
}

// The same for flow nodes, whose errors go to LogError.
FRewardReporter FRewardReporter::Of(const UFlowNode& Node)
{
    return {Node, [&Node](const char* Text) { Node.LogError(Text); }};
}

const FQuestItemTransactionRow* FindRewardRow(const FDataTableRowHandle& Handle, const char* ContextName)
{
    // A handle without a table falls back to the rewards table from the settings, which is loaded
    // on the spot if need be. The result is null if there is no table or no such row.
    const UDataTable* Table = Handle.DataTable ? Handle.DataTable : UVantrelInventorySettings::Get()->QuestItemRewardsTable.LoadSynchronous();
    return Table ? Table->FindRow<FQuestItemTransactionRow>(Handle.RowName, ContextName, false) : nullptr;
}

UItemBaseDataAsset* ResolveQuestItem(UGameInstance* GameInstance, UItemBaseDataAsset* Item)
{
    const auto* NewGamePlus = GameInstance ? Cast<UNewGamePlusSystemInterface>(GameInstance->GetSubsystemBase(UNewGamePlusSystemInterface::StaticClass())) : nullptr;
    UInventorySubsystem* Inventories = GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
    // Replaces the item only when the item, both services and an active New Game+ are all there;
    // otherwise it comes back unchanged, so null in gives null out.
    return Item && Inventories && NewGamePlus && NewGamePlus->IsNewGamePlus() ? Inventories->GetReplacementItem(Item) : Item;
}

// Adds the row's items to the player in a single AddItems call, and notifies and counts them only
// if that call succeeds. Total is left untouched on every other path.
void AddRewardItems(FQuestRewardInfo& Total, const FQuestItemTransactionRow& Row, bool bMarkAsNew, UInventorySubsystem& Inventories,
                    const FRewardReporter& Reporter)
{
    AQuillstonePlayerCharacter* Player = PlayerOf(Reporter.Context);
    if (!Player)
    {
        Reporter.Report("Add Items to Inventory: No Player Character Found!");
        return;
    }
    if (Row.TransactionItems.empty())
    {
        return;
    }
    UInventoryComponent* Inventory = Player->InventoryComponent;
    if (!Inventory)
    {
        Reporter.Report("Add Items to Inventory: No Player Inventory Found!");
        return;
    }
    // One stream for every item of the row.
    FRandomStream Stream(int32(Inventory->GetLootSeed(0)));
    const bool bNewGamePlus = IsNewGamePlus(Reporter.Context);
    // Items is what the inventory takes, but a std::map sorts by handle. InOrder keeps the
    // sequence of the row for the notifications and the total, so the two must be updated
    // together.
    std::map<FItemHandle, int32> Items;
    std::vector<std::pair<FItemHandle, int32>> InOrder;
    for (const auto& [Item, Quantity] : Row.TransactionItems)
    {
        // The level is worked out per item, drawing on the shared stream, so the order of the
        // row's items affects the rolls.
        const uint8 Level = Item ? ComputeRewardItemLevel(*Player, Row, *Item, Stream) : Row.MinItemLevel;
        FItemHandle Handle = Inventories.GetItemHandle(Item, Level);
        if (bNewGamePlus)
        {
            // Here the replacement is made on the handle, after the level is known, unlike
            // ResolveQuestItem, which replaces the asset.
            Handle = Inventories.GetNewGamePlusItemHandle(Handle);
        }
        if (!Items.contains(Handle))
        {
            InOrder.emplace_back(Handle, Quantity);
        }
        else
        {
            // If two entries end in the same handle, the later quantity replaces the earlier one
            // at its first position: 2 followed by 5 gives 5 in both containers.
            std::find_if(InOrder.begin(), InOrder.end(), [Handle](const auto& Entry) { return Entry.first == Handle; })->second = Quantity;
        }
        Items[Handle] = Quantity;
    }
    // The last argument is the reverse of bMarkAsNew, as in the other calls that add items.
    const EInventoryResult Result = Inventory->AddItems(Items, !bMarkAsNew);
    if (Result == EInventoryResult::Failure)
    {
        Reporter.Report("Add Items to Inventory: Critical Error - Missing Item Data!");
        return;
    }
    if (Result != EInventoryResult::Success)
    {
        // Refused (a full weight limit): nothing was added, so nothing is counted.
        return;
    }
    // Comes after the result checks so that the player is not told of items that were refused.
    PushItemNotifications(Reporter.Context, InOrder, false);
    for (const auto& [Handle, Quantity] : InOrder)
    {
        Total.Items.push_back({Handle, Quantity});
    }
}

// Takes the row's items from the player in a single call. A row without items counts as done; a
// missing player or inventory is reported and gives false.
bool RemoveRewardItems(const FQuestItemTransactionRow& Row, UInventorySubsystem& Inventories, const FRewardReporter& Reporter)
{
    AQuillstonePlayerCharacter* Player = PlayerOf(Reporter.Context);
    if (!Player)
    {
        Reporter.Report("Remove Items from Inventory: No Player Character Found!");
        return false;
    }
    if (Row.TransactionItems.empty())
    {
        return true;
    }
    UInventoryComponent* Inventory = Player->InventoryComponent;
    if (!Inventory)
    {
        Reporter.Report("Remove Items from Inventory: No Player Inventory Found!");
        return false;
    }
    const bool bNewGamePlus = IsNewGamePlus(Reporter.Context);
    std::map<FItemHandle, int32> Items;
    std::vector<std::pair<FItemHandle, int32>> InOrder;
    for (const auto& [Asset, Quantity] : Row.TransactionItems)
    {
        // In New Game+ the player holds the replacement, so the asset is exchanged before the
        // inventory is searched for it.
        const UItemBaseDataAsset* Item = bNewGamePlus ? Inventories.GetNewGamePlusItemAsset(Asset) : Asset;
        // The player's copy may have any level, and the level is part of the handle, so the handle
        // actually held is looked up first. Only if there is none is the level 0 handle used,
        // which leaves it to the result of RemoveItems to say what is missing.
        FItemHandle Handle = Inventory->GetHandleForAssetInInventory(Item);
        if (Handle == InvalidItemHandle)
        {
            Handle = Inventories.GetItemHandle(Item, 0);
        }
        if (!Items.contains(Handle))
        {
            InOrder.emplace_back(Handle, Quantity);
        }
        Items[Handle] = Quantity;
    }
    switch (Inventory->RemoveItems(Items))
    {
    case EInventoryResult::Success:
        // The loss is announced only once the items are really gone.
        PushItemNotifications(Reporter.Context, InOrder, true);
        return true;
    case EInventoryResult::ItemsNotFound:
        Reporter.Report("Missing Items!");
        return false;
    case EInventoryResult::NotEnoughItems:
        Reporter.Report("Not enough Items!");
        return false;
    default:
        return true;
    }
}

void AddCurrencies(const std::map<ECurrencyType, int32>& Coins, const FRewardReporter& Reporter)
{
    // Comes before the player lookup, so a row without coins does not report a missing player. A
    // map holding Coin with 0 is not empty and goes through.
    if (Coins.empty())
    {
        return;
    }
    AQuillstonePlayerCharacter* Player = PlayerOf(Reporter.Context);
    if (!Player)
    {
        Reporter.Report("AddCurrencies: No Player Character Found!");
        return;
    }
    if (!Player->InventoryComponent)
    {
        Reporter.Report("AddCurrencies: No Player Inventory Found!");
        return;
    }
    Player->InventoryComponent->AddCurrencies(Coins);
    UNotificationSystemLibrary::PushCurrenciesNotification(&Reporter.Context, Coins, false);
}

void RemoveCurrencies(const std::map<ECurrencyType, int32>& Coins, const FRewardReporter& Reporter)
{
    if (Coins.empty())
    {
        return;
    }
    AQuillstonePlayerCharacter* Player = PlayerOf(Reporter.Context);
    if (!Player)
    {
        Reporter.Report("RemoveCurrencies: No Player Character Found!");
        return;
    }
    if (!Player->InventoryComponent)
    {
        Reporter.Report("RemoveCurrencies: No Player Inventory Found!");
        return;
    }
    // Only a full success is announced; a shortage is reported as an error on the node instead.
    switch (Player->InventoryComponent->RemoveCurrencies(Coins))
    {
    case EInventoryResult::Success:
        UNotificationSystemLibrary::PushCurrenciesNotification(&Reporter.Context, Coins, true);
        break;
    case EInventoryResult::NotEnoughCurrency:
        Reporter.Report("Not enough currency!");
        break;
    default:
        break;
    }
}

// Works through the numbered steps in order. The steps do not depend on each other: if the items
// are refused, the coins, experience and the rest are still handled. Total is added to and not
// reset, so one object can collect several rows.
void ApplyRewardRow(FQuestRewardInfo& Total, const FQuestItemTransactionRow& Row, bool bMarkAsNew, UInventorySubsystem& Inventories,
                    const FRewardReporter& Reporter)
{
    // 1. The coins of the row (also 0 for a custom amount of 0).
    std::map<ECurrencyType, int32> Coins;
    // Custom with an amount of 250 gives a map with Coin at 250. None leaves the map empty, which
    // makes both currency functions return at once.
    if (Row.CurrencyTransaction == EQuestCurrencyTransactionType::Custom)
    {
        Coins[ECurrencyType::Coin] = Row.CustomCurrencyAmount;
    }
    else if (Row.CurrencyTransaction != EQuestCurrencyTransactionType::None)
    {
        // The remaining transaction types stand for amounts that the inventory subsystem looks up.
        Coins[ECurrencyType::Coin] = Inventories.GetQuestCurrencyAmount(Row.CurrencyTransaction);
    }
    // 2. Items.
    if (Row.bRemoveItemsFromInventory)
    {
        RemoveRewardItems(Row, Inventories, Reporter);
    }
    else
    {
        AddRewardItems(Total, Row, bMarkAsNew, Inventories, Reporter);
    }
    // 3. Coins; coins taken are never counted.
    if (Row.bRemoveCurrencyFromInventory)
    {
        RemoveCurrencies(Coins, Reporter);
    }
    else
    {
        AddCurrencies(Coins, Reporter);
        // Uses find because the map has no Coin entry when the row has no currency transaction.
        if (const auto Found = Coins.find(ECurrencyType::Coin); Found != Coins.end())
        {
            Total.Coins += Found->second;
        }
    }
    // May be null, so each step below that uses it tests it separately.
    UCharacterDevelopmentSubsystem* Development = GameServiceOfContext<UCharacterDevelopmentSubsystem>(Reporter.Context);
    // 4. Experience, unless blocked.
    if (!IsExperienceBlocked(Reporter.Context) && Row.XPRewardAmount != EQuestExperienceRewardAmount::None && Development)
    {
        // Counts the amount that AddQuestXP returns, since the row holds only a category and no
        // number.
        Total.Experience += Development->AddQuestXP(Row.XPRewardAmount);
    }
    // 5. to 7. Trait points, mutation charges, skills.
    if (Row.TraitPointsRewardAmount != 0)
    {
        Total.TraitPoints += Row.TraitPointsRewardAmount;
        if (Development)
        {
            Development->ReceiveTraitPoints(Row.TraitPointsRewardAmount);
        }
    }
    if (Row.VampireMutationRewardAmount != 0)
    {
        Total.VampireMutation += Row.VampireMutationRewardAmount;
        if (Development)
        {
            Development->AddMutationCharges(Row.VampireMutationRewardAmount);
        }
    }
    if (!Row.SkillRewards.empty())
    {
        if (Development)
        {
            Development->ReceiveQuestSkillRewards(Row.SkillRewards);
        }
        // Appends, so the skills of several rows end up side by side in the total.
        Total.Skills.insert(Total.Skills.end(), Row.SkillRewards.begin(), Row.SkillRewards.end());
    }
    // 8. The court's alert level.
    if (Row.bChangeAlertLevel)
    {
        if (UCourtSubsystem* Court = GameServiceOfContext<UCourtSubsystem>(Reporter.Context))
        {
            Court->ChangeAlertLevel(Row.AlertChange);
        }
    }
}
} // namespace QuestItemTransactionRewards

UQuestNodeInventoryReward::UQuestNodeInventoryReward()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Success"));
}

void UQuestNodeInventoryReward::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Fires before the checks, whatever they find; a reward that cannot be granted shows up only
    // as a reported error.
    Activation.TriggerOutput("Success");
    UInventorySubsystem* Inventories = Context.GameInstance ? Context.GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
    // The game instance of the run context is asked first, and the node's own world is the
    // fallback.
    Inventories = Inventories ? Inventories : GameServiceOfContext<UInventorySubsystem>(*this);
    const auto Reporter = QuestItemTransactionRewards::FRewardReporter::Of(*this);
    if (!Inventories)
    {
        Reporter.Report("Reward node: No Inventory Subsystem Found!");
        return;
    }
    // Tested apart from the lookup so that a row that was never set and a row that does not exist
    // give different errors.
    if (RewardRowHandle.RowName.IsNone())
    {
        Reporter.Report("Reward node: No Quest Reward Row Set!");
        return;
    }
    const FQuestItemTransactionRow* Row = QuestItemTransactionRewards::FindRewardRow(RewardRowHandle, "UQuestNodeInventoryReward");
    if (!Row)
    {
        Reporter.Report("Reward node: Quest Reward Row does not exist!");
        return;
    }
    FQuestRewardInfo Total;
    QuestItemTransactionRewards::ApplyRewardRow(Total, *Row, bMarkAddedItemsAsNew, *Inventories, Reporter);
}

UQuestNodeEndQuest::UQuestNodeEndQuest()
{
    AddInputPin(FName("In"));
    AddOutputPin(FName("Out"));
}

// Activate casts the wait controller to this class, so the two have to be changed together; with
// another class the cast gives null and Start is not called.
UClass* UQuestNodeEndQuest::GetControllerClass() const { return UQuestNodeEndQuest_Controller::StaticClass(); }

void UQuestNodeEndQuest::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // Start runs only for a controller created just now. Activating the node again while its
    // controller exists therefore neither finishes the quest nor pays the rewards a second time.
    auto* Controller = Cast<UQuestNodeEndQuest_Controller>(FindWaitController(this));
    if (!Controller)
    {
        Controller = Cast<UQuestNodeEndQuest_Controller>(CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)));
        // In any other mode the controller is created but not started, so the quest is not ended
        // and nothing is granted.
        if (Controller && Context.Mode == EQuestActivationMode::Normal)
        {
            Controller->Start(Context);
        }
    }
    // Without a scheduled autosave there is nothing to wait for. An activation in another mode
    // does not fire here either; if it has a controller, it goes on through the wake-up.
    if (Context.Mode == EQuestActivationMode::Normal && (!Controller || !Controller->bAutosaveScheduled))
    {
        Activation.TriggerOutputByName(FName("Out"));
        return;
    }
    // The autosave goes first; "Out" follows on the wake-up a tick later.
    if (Controller)
    {
        Controller->ScheduleWakeUp();
    }
}

// Second half of the delayed path: ScheduleWakeUp in Activate leads here.
void UQuestNodeEndQuest::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) { Activation.TriggerOutputByName(FName("Out")); }

void UQuestNodeEndQuest_Controller::Start(FQuestRunContext&)
{
    auto* Owner = Cast<UQuestNodeEndQuest>(GetNode());
    UQuestSystemInterface* System = Owner ? Owner->GetQuestSystem() : nullptr;
    UJournal* Journal = System ? System->GetJournal() : nullptr;
    // Leaves bAutosaveScheduled untouched, as do the other early returns, so Activate does not
    // wait for a save that was not requested.
    if (!Owner || !Journal)
    {
        return;
    }
    if (!Owner->Quest)
    {
        ReportError(FText::FromString("Quest not found."));
        return;
    }
    // The journal takes a silent flag, the opposite of the node's property.
    const bool bSilent = !Owner->bShowNotification;
    UQuest* Instance = Journal->FindQuestInstanceUsingAsset(Owner->Quest);
    if (!Instance)
    {
        // Never started, or ended already: only the listeners hear of it.
        Journal->OnQuestEnded.Broadcast(Owner->Quest, bSilent);
        // Leaving here also skips the rewards and the autosave, so a quest without a running
        // instance pays nothing.
        return;
    }
    // The order matters: the quest is finished first, then the rewards are paid, and the autosave
    // is requested last, when both changes have been made.
    Journal->FinishQuest(Instance, Owner->State, Owner->bFinishActiveObjectives, Owner->ChosenEnding, bSilent);
    Owner->GrantQuestRewards(Instance);
    if (Owner->bTriggerAutosave)
    {
        System->ScheduleAutosave(Owner->AutosaveSource, Owner->GetReadableNodePath(), false, EQuestAutosaveType::Default);
        // Activate reads this right after Start and holds back "Out" when it is set.
        bAutosaveScheduled = true;
    }
}

// Pays every reward row of the node into one total and, for a successful quest, shows that total
// in a single notification.
void UQuestNodeEndQuest::GrantQuestRewards(UQuest* EndedQuest)
{
    UInventorySubsystem* Inventories = GameServiceOfContext<UInventorySubsystem>(*this);
    const auto Reporter = QuestItemTransactionRewards::FRewardReporter::Of(*this);
    if (!Inventories)
    {
        Reporter.Report("Reward node: No Inventory Subsystem Found!");
        return;
    }
    FQuestRewardInfo Total;
    // Captures by reference, so each call adds to the same Total. A handle without a table, or
    // with a row that is not found, is skipped without an error; the fallback to the settings
    // table in FindRewardRow does not apply here.
    auto Apply = [&](const FDataTableRowHandle& Handle) {
        const FQuestItemTransactionRow* Row =
            Handle.DataTable ? Handle.DataTable->FindRow<FQuestItemTransactionRow>(Handle.RowName, "UQuestNodeEndQuest", false) : nullptr;
        if (Row)
        {
            // The false means that items from a quest's end are not marked as new.
            QuestItemTransactionRewards::ApplyRewardRow(Total, *Row, false, *Inventories, Reporter);
        }
    };
    // The list takes precedence; the single handle counts only when the list is empty, so the two
    // are not paid together.
    if (!RewardRows.empty())
    {
        for (const FDataTableRowHandle& Handle : RewardRows)
        {
            Apply(Handle);
        }
    }
    else
    {
        Apply(RewardRowHandle);
    }
    // Governs only the closing summary. The item and coin notifications are pushed while the rows
    // are applied, whatever the state or bShowNotification says.
    if (State == EQuestState::EQS_Success && bShowNotification)
    {
        const UWorld* World = GetWorld();
        if (UNotificationSubsystem* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr)
        {
            auto* Info = NewObject<UQuestEndNotificationInfo>(GetTransientPackage());
            Info->TargetQuest = EndedQuest;
            // Holds the sum over all rows: two rows of 100 and 50 coins show as 150.
            Info->Reward = Total;
            Notifications->PushNotification(Info);
        }
    }
}
