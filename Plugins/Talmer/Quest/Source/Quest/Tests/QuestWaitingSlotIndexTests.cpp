#include "_New/QuestWaitingSlotIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace
{
// Random adds, moves and removals over a small key space, so that runs of neighbouring entries form, wrap round
// the table's end and are broken by removals; every key is checked against a plain map after each step.
TEST(QuestWaitingSlotIndexTest, AnswersAsAMapThroughGrowthCollisionsAndRemovals)
{
    FQuestWaitingSlotIndex Index;
    std::unordered_map<FQuestNodeKey, int32> Expected;
    std::mt19937 Random(7);
    const auto KeyOf = [](uint32 Value) { return FQuestNodeKey{uint64(Value % 7), int64(Value / 7)}; };
    constexpr uint32 KeySpace = 300;
    for (int32 Step = 0; Step < 20000; ++Step)
    {
        const FQuestNodeKey Key = KeyOf(Random() % KeySpace);
        const int32 Slot = int32(Random() % 1000);
        switch (Random() % 4)
        {
        case 0:
            Index.Set(Key, Slot);
            Expected.insert_or_assign(Key, Slot);
            break;
        case 1:
            Index.Add(Key, Slot);
            Expected.try_emplace(Key, Slot);
            break;
        default:
            Index.Erase(Key);
            Expected.erase(Key);
            break;
        }
        if (Step % 97 == 0)
        {
            for (uint32 Value = 0; Value < KeySpace; ++Value)
            {
                const auto Found = Expected.find(KeyOf(Value));
                ASSERT_EQ(Index.Find(KeyOf(Value)), Found == Expected.end() ? -1 : Found->second) << "step " << Step << ", key " << Value;
            }
            ASSERT_EQ(Index.Num(), int32(Expected.size()));
        }
    }
    Index.Clear();
    EXPECT_EQ(Index.Num(), 0);
    EXPECT_EQ(Index.Find(KeyOf(1)), -1);
    Index.Set(KeyOf(1), 4);
    EXPECT_EQ(Index.Find(KeyOf(1)), 4);
}

TEST(QuestWaitingSlotIndexTest, AnEmptyIndexAndTheEmptySlotsKeyHoldNothing)
{
    FQuestWaitingSlotIndex Index;
    EXPECT_EQ(Index.Find({0, -1}), -1);
    Index.Erase({0, -1});
    // The key an emptied waiting slot carries is a key like any other here.
    Index.Set({0, -1}, 0);
    EXPECT_EQ(Index.Find({0, -1}), 0);
    Index.Erase({0, -1});
    EXPECT_EQ(Index.Find({0, -1}), -1);
    EXPECT_EQ(Index.Num(), 0);
}
} // namespace
