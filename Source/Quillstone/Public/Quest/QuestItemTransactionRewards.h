#pragma once
// Quest rewards: rows of a table of FQuestItemTransactionRow that give or take items and coins and give
// experience, trait points, mutation charges, skills and a change of the court's alert level. The two quest reward
// nodes grant rows through ApplyRewardRow, the dialogue flows' reward node through its own steps; every failure is
// reported as a text through the reporter of the node that asked, and a failed step never stops the later ones.
// Game thread only.
#include "InventoryTypes.h"
#include "Object/ObjectPathLess.h"
#include "QuestRewardTypes.h"
#include "Content/DataTable.h"
#include "Core/Random.h"
#include "Core/Text.h"
#include "Object/Object.h"
#include "Quest.h"
#include "QuestNode.h"
#include "QuestNodeController_WaitForATick.h"
#include "Tags/GameplayTagContainer.h"
#include "UISystem/Notifications/QuestEndNotificationInfo.h"

#include <functional>
#include <map>
#include <vector>

class AQuillstonePlayerCharacter;
class UGameInstance;
class UInventorySubsystem;
class UFlowNode;
class UItemBaseDataAsset;
class UQuest;

struct FQuestItemTransactionRow : public FTableRowBase
{
    QS_DERIVED_STRUCT(FQuestItemTransactionRow, FTableRowBase)
    // Items and quantities, granted in the map's order.
    std::map<UItemBaseDataAsset*, int32, FObjectPathLess> TransactionItems;
    // Authored, not read by the grant.
    bool bForceItemLevels = false;
    uint8 ForcedLevelBase = 0;
    // Lower bound of every granted item's level.
    uint8 MinItemLevel = 0;
    // When set, item levels follow this region instead of the player's position.
    FGameplayTag RewardRegionOverride;
    // Take the items from the player instead of giving them.
    bool bRemoveItemsFromInventory = false;
    EQuestCurrencyTransactionType CurrencyTransaction = EQuestCurrencyTransactionType::None;
    // Take the coins instead of giving them.
    bool bRemoveCurrencyFromInventory = false;
    // The coins when CurrencyTransaction is Custom.
    uint8 CustomCurrencyAmount = 0;
    EQuestExperienceRewardAmount XPRewardAmount = EQuestExperienceRewardAmount::None;
    uint8 TraitPointsRewardAmount = 0;
    uint8 VampireMutationRewardAmount = 0;
    std::vector<FQuestSkillReward> SkillRewards;
    bool bChangeAlertLevel = false;
    EAlertChange AlertChange = EAlertChange::ToMinimum;
    // Designer note.
    FString Comment;
};

// Grants one row: input "In", output "Success", which fires first (the node finishes) so that a failure never
// stalls the quest; then the row is applied to a total that is dropped. A handle without a table names a row of the
// inventory settings' QuestItemRewardsTable.
class UQuestNodeInventoryReward : public UQuestNode
{
    QS_CLASS(UQuestNodeInventoryReward, UQuestNode)
public:
    UQuestNodeInventoryReward();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FDataTableRowHandle RewardRowHandle;
    // Items added are shown as new in the inventory screen.
    bool bMarkAddedItemsAsNew = true;
};

// Ends a quest in the journal, grants its rows and, for a success with bShowNotification, shows what they gave;
// leaves through "Out" at once, or a tick later when it asked for an autosave (also when resumed after a load).
class UQuestNodeEndQuest : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeEndQuest, UQuestNodeWaitingBase)
public:
    UQuestNodeEndQuest();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    void GrantQuestRewards(UQuest* EndedQuest);

    UQuest* Quest = nullptr;
    EQuestState State = EQuestState::EQS_Success;
    bool bFinishActiveObjectives = true;
    uint8 ChosenEnding = 0;
    bool bTriggerAutosave = true;
    FString AutosaveSource;
    bool bShowNotification = true;
    FDataTableRowHandle RewardRowHandle;
    // When not empty, these rows are granted instead of RewardRowHandle (rows that cannot be found are skipped).
    std::vector<FDataTableRowHandle> RewardRows;
};

// Ends the node's quest when it starts: the open instance is finished, rewarded and (on request) autosaved; a quest
// that is not open is only announced as ended.
class UQuestNodeEndQuest_Controller : public UQuestNodeController_WaitForATick
{
    QS_CLASS(UQuestNodeEndQuest_Controller, UQuestNodeController_WaitForATick)
public:
    void Start(FQuestRunContext& Context) override;

    bool bAutosaveScheduled = false;
};

namespace QuestItemTransactionRewards
{
// Who a grant step reports its failures to (a quest node's failure report, a flow node's error log), and the object
// whose world it grants in.
struct FRewardReporter
{
    const UObject& Context;
    std::function<void(const char* Text)> Report;
    // A quest node's failure report.
    static FRewardReporter Of(UQuestNode& Node);
    // A flow node's error log.
    static FRewardReporter Of(const UFlowNode& Node);
};
// The row of a reward handle: the handle's table, or the inventory settings' QuestItemRewardsTable when it names
// none; null for no such row (also for a row of another structure).
const FQuestItemTransactionRow* FindRewardRow(const FDataTableRowHandle& Handle, const char* ContextName);
// The item as the player holds it: its New Game+ version while item versions apply, else the item itself; none
// for none.
UItemBaseDataAsset* ResolveQuestItem(UGameInstance* GameInstance, UItemBaseDataAsset* Item);
// The row's items added to the first player's inventory (levels rolled, New Game+ replacements), with their
// notification; what was added goes to Total.
void AddRewardItems(FQuestRewardInfo& Total, const FQuestItemTransactionRow& Row, bool bMarkAsNew, UInventorySubsystem& Inventories,
                    const FRewardReporter& Reporter);
// Grants (or takes) the row and adds what it gave to Total: items, coins, experience unless blocked by the fact
// "Gamestate.Player.ExperienceBlocked", trait points, mutation charges, skills and the alert change, in this order.
void ApplyRewardRow(FQuestRewardInfo& Total, const FQuestItemTransactionRow& Row, bool bMarkAsNew, UInventorySubsystem& Inventories,
                    const FRewardReporter& Reporter);
// False when the items could not be taken (no player, missing or too few items).
bool RemoveRewardItems(const FQuestItemTransactionRow& Row, UInventorySubsystem& Inventories, const FRewardReporter& Reporter);
void AddCurrencies(const std::map<ECurrencyType, int32>& Coins, const FRewardReporter& Reporter);
void RemoveCurrencies(const std::map<ECurrencyType, int32>& Coins, const FRewardReporter& Reporter);
// The level of one granted item: the region's level (the override region's, or the level of reward items at the
// player's position), rolled by the item with the stream, never below the row's minimum; the minimum without regions.
uint8 ComputeRewardItemLevel(const AQuillstonePlayerCharacter& Player, const FQuestItemTransactionRow& Row, const UItemBaseDataAsset& Item,
                             FRandomStream& Stream);
} // namespace QuestItemTransactionRewards
