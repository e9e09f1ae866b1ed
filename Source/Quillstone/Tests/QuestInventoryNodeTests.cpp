// The inventory screen's locks and the looting switch that quests set.
#include "FactsDB.h"
#include "InventorySubsystem.h"
#include "Quest/QuestNodeInventoryPanelManager.h"
#include "Quest/QuestNodeSetLootingEnabled.h"
#include "QuestNodeTestFixture.h"
#include "VantrelWorldTags.h"

#include <gtest/gtest.h>

namespace
{
using enum EInventoryFunctionalityType;

// Each test sets up a node, runs it, and reads the result from the inventory subsystem or the
// facts database.
class QuestInventoryNodeTest : public FQuestNodeTest
{
protected:
    // Gives the first output the node fired. RunNode must return at least one, because front() on
    // an empty result is undefined.
    int32 Run(UQuestNode& Node) { return RunNode(Node).front(); }
    UInventorySubsystem* Inventories() const { return GameInstance()->GetSubsystem<UInventorySubsystem>(); }
    // The enabled functions, in the order Drop, Use, EquipUnequip.
    std::vector<bool> Enabled() const
    {
        return {Inventories()->IsFunctionalityEnabled(Drop), Inventories()->IsFunctionalityEnabled(Use), Inventories()->IsFunctionalityEnabled(EquipUnequip)};
    }
};
} // namespace

// Runs one node through a chain of operations and compares all three functions after each, so a
// change to an unlisted function is noticed too.
TEST_F(QuestInventoryNodeTest, ThePanelManagerLocksAndUnlocksTheListedFunctions)
{
    auto* Node = NewObject<UQuestNodeInventoryPanelManager>(World());
    struct FCase
    {
        EInventoryPanelOperationType Operation;
        std::vector<EInventoryFunctionalityType> Listed;
        std::vector<bool> Enabled;
    };
    // Each case starts from the state the one before left.
    const FCase Cases[] = {
        {EInventoryPanelOperationType::LockAllFunctionalitiesExcept, {Use}, {false, true, false}},
        {EInventoryPanelOperationType::EnableFunctionalities, {Drop}, {true, true, false}},
        {EInventoryPanelOperationType::LockFunctionalities, {Drop, Drop}, {false, true, false}},
        {EInventoryPanelOperationType::EnableAllFunctionalitiesExcept, {EquipUnequip}, {true, true, false}},
        {EInventoryPanelOperationType::EnableFunctionalities, {EquipUnequip}, {true, true, true}},
    };
    // In the third case Drop is listed twice, and the fourth still frees it in one go. The fourth
    // also shows that the exception is left as it was, not locked or unlocked: EquipUnequip has
    // been locked since the first case and stays so until the fifth names it.
    for (const FCase& Case : Cases)
    {
        Node->OperationType = Case.Operation;
        Node->InventoryFunctionalityTypes = Case.Listed;
        EXPECT_EQ(Run(*Node), 0);
        EXPECT_EQ(Enabled(), Case.Enabled) << int32(Case.Operation);
    }
}

// The fact has the opposite sense of the node's flag: enabled false writes 1, enabled true writes
// 0.
TEST_F(QuestInventoryNodeTest, LootingIsSwitchedThroughItsFact)
{
    auto* Node = NewObject<UQuestNodeSetLootingEnabled>(World());
    UFactsDB* Facts = Quests()->GetFactsDB();
    Node->bIsLootingEnabled = false;
    EXPECT_EQ(Run(*Node), 0);
    EXPECT_EQ(Facts->FactGetInt(TAG_Gamestate_Inventory_LootingDisabled), 1);
    Node->bIsLootingEnabled = true;
    EXPECT_EQ(Run(*Node), 0);
    EXPECT_EQ(Facts->FactGetInt(TAG_Gamestate_Inventory_LootingDisabled), 0);
}
