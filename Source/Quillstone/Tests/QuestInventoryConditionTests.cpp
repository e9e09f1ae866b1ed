// The inventory conditions' rules: the any-or-all scan, what an inventory-empty test answers when its reference finds
// nothing or an actor without inventory, the player-equipment test without a player, and which single addition the
// item-received latch takes.
#include "Actors/ActorReference.h"
#include "Core/Log.h"
#include "Items/ItemBaseDataAsset.h"
#include "Quest/Conditions/QuestConditionInventoryTypes.h"
#include "Quest/QuestNodeChangeAlertLevel.h"
#include "QuestNodeTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// The conditions are called directly and no controller is made for them, so a test sees what
// EvaluateCondition answers from the world as it stands.
class QuestInventoryConditionTest : public FQuestNodeTest
{
protected:
    // A condition inside a node of the world, so that it reaches the quest system and can report.
    template <typename T>
    T* MakeCondition()
    {
        // The alert level node serves only as the outer of the condition and is never run.
        return NewObject<T>(NewObject<UQuestNodeChangeAlertLevel>(World()));
    }
};
} // namespace

// With "any" the first true decides, with "all" the first false. For {true, false, true} and
// "all", the second element settles the answer and the third is not looked at, so two are tested.
TEST(QuestInventoryScan, AnyOrAllStopsAtTheFirstDecidingElement)
{
    struct FCase
    {
        std::vector<bool> Elements;
        bool bAny;
        bool bExpected;
        // How many elements the predicate sees before the scan returns.
        size_t Tested;
    };
    // An empty list gives false in both modes. That differs from std::all_of, which is true for an
    // empty range, so callers can't read "all" as holding when there is nothing to scan.
    const FCase Cases[] = {
        {{}, true, false, 0},           {{}, false, false, 0},
        {{false, true, false}, true, true, 2}, {{false, false}, true, false, 2},
        {{true, false, true}, false, false, 2}, {{true, true}, false, true, 2},
    };
    for (const FCase& Case : Cases)
    {
        size_t Tested = 0;
        const bool bResult = ScanAnyOrAll(Case.Elements, Case.bAny, [&](bool bValue) {
            ++Tested;
            return bValue;
        });
        EXPECT_EQ(bResult, Case.bExpected) << Case.Elements.size() << (Case.bAny ? " any" : " all");
        EXPECT_EQ(Tested, Case.Tested);
    }
}

// Two cases that look alike get opposite answers: no actor gives false, while an actor without an
// inventory gives true. Each leaves its own message in the log.
TEST_F(QuestInventoryConditionTest, AnInventoryEmptyTestNeedsSomethingToTest)
{
    auto* Condition = MakeCondition<UQuestConditionInventoryEmptyType>();
    // The capture has to exist before the first evaluation, or its message would be missed.
    FLogCapture Log;
    EXPECT_FALSE(Condition->EvaluateCondition()) << "a reference that finds nothing is no empty inventory";
    EXPECT_TRUE(Log.Contains("No Actor found!"));

    AActor* Crate = World()->SpawnActor<AActor>();
    auto* Reference = NewObject<UStaticActorReference>(Condition);
    Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Crate));
    Condition->ActorRef.ReferenceType = Reference;
    EXPECT_TRUE(Condition->EvaluateCondition()) << "an actor without inventory counts as empty";
    EXPECT_TRUE(Log.Contains("Actor " + Crate->GetName() + " found but has no inventory!"));
}

// NoSlotsMatch is the telling case: a missing inventory must not pass for one in which no slot
// matches.
TEST_F(QuestInventoryConditionTest, ThePlayerEquipmentTestWithoutThePlayersInventoryFails)
{
    auto* Condition = MakeCondition<UQuestConditionPlayerEquipmentType>();
    FLogCapture Log;
    for (const EEquipmentConditionType Type : {EEquipmentConditionType::AllSlotsMatch, EEquipmentConditionType::NoSlotsMatch})
    {
        Condition->Type = Type;
        EXPECT_FALSE(Condition->EvaluateCondition());
    }
    // Either message will do, since it depends on the fixture's player how far the lookup gets.
    EXPECT_TRUE(Log.Contains("Player not found!") || Log.Contains("Player inventory not found!"));
}

// Accepts compares the size of one addition with Quantity: with GreaterEqual and 2, additions of 3
// and 2 pass and 1 fails. A wrong or null item fails even with 5.
TEST_F(QuestInventoryConditionTest, AnItemIsReceivedByOneAdditionOfEnough)
{
    auto* Condition = MakeCondition<UQuestConditionItemReceivedType>();
    auto* Key = NewObject<UItemBaseDataAsset>(GameInstance());
    auto* Other = NewObject<UItemBaseDataAsset>(GameInstance());
    Condition->Item = Key;
    Condition->Quantity = 2;
    Condition->Condition = EConditionCheckType::EVCT_GreaterEqual;
    EXPECT_TRUE(Condition->Accepts(Key, 3));
    EXPECT_TRUE(Condition->Accepts(Key, 2));
    EXPECT_FALSE(Condition->Accepts(Key, 1)) << "the single addition counts, not the total held";
    EXPECT_FALSE(Condition->Accepts(Other, 5));
    EXPECT_FALSE(Condition->Accepts(nullptr, 5));
    // The Accepts calls above only answer and latch nothing, so the condition still does not hold.
    EXPECT_FALSE(Condition->EvaluateCondition()) << "nothing latched without a controller";
}

TEST_F(QuestInventoryConditionTest, InventoryTestsWithoutAnInventoryDoNotHold)
{
    auto* Condition = MakeCondition<UQuestConditionInventoryType>();
    Condition->PauseType = EInventoryPauseType::OwnsItemsOfTypes;
    // Expecting ItemsNotFound makes this strict: if a missing inventory counted as "nothing
    // found", the condition would hold.
    Condition->ExpectedResult = EInventoryPauseExpectedResultType::ItemsNotFound;
    EXPECT_FALSE(Condition->EvaluateCondition()) << "no player inventory: no answer, not a negated one";
}
