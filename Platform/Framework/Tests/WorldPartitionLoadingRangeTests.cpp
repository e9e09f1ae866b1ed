// The runtime partitions' loading ranges: the defaults and active tables, their "Name=Range;..." strings and the
// change counter that makes streaming look again.
#include "Core/ConsoleManager.h"
#include "Framework/WorldPartitionStreaming.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::Pair;

namespace
{
// The range tables and the console variables are static state shared by the process, so each test
// begins with reset tables and puts both back at its end.
class WorldPartitionLoadingRangeTest : public testing::Test
{
protected:
    void SetUp() override { FWorldPartitionStreaming::ResetAllLoadingRangeOverrides(); }
    void TearDown() override
    {
        // Setting these variables writes to the tables, so they go back to their defaults first
        // and the tables are reset last.
        for (const char* Name : {"ov.WorldPartition.PlatformLoadingRangeDefaults", "ov.WorldPartition.PlatformLoadingRangeOverrides"})
        {
            FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
        }
        FWorldPartitionStreaming::ResetAllLoadingRangeOverrides();
    }
    // An empty result means there is no entry, which differs from an entry of 0.
    static std::optional<int32> Active(const char* Name) { return FWorldPartitionStreaming::GetLoadingRangeOverride(FName(Name)); }
};
} // namespace

TEST_F(WorldPartitionLoadingRangeTest, DefaultsFillBothTablesAndResetReturnsToThem)
{
    ASSERT_TRUE(FConsoleManager::Get().ProcessLine("ov.WorldPartition.PlatformLoadingRangeDefaults MainGrid=2000;City=1000"));
    // The entries were given as MainGrid, City and come back sorted by name.
    EXPECT_THAT(FWorldPartitionStreaming::ListLoadingRanges(), ElementsAre(Pair(FName("City"), 1000), Pair(FName("MainGrid"), 2000)));
    EXPECT_EQ(FWorldPartitionStreaming::GetLoadingRange({FName("MainGrid"), 12800}), 2000) << "the table wins over the partition's own range";
    // There is no entry for this partition, so its own range of 12800 holds.
    EXPECT_EQ(FWorldPartitionStreaming::GetLoadingRange({FName("Interiors"), 12800}), 12800);

    // An override leaves the defaults alone, so Reset brings the default back.
    ASSERT_TRUE(FConsoleManager::Get().ProcessLine("ov.WorldPartition.PlatformLoadingRangeOverrides City=abc"));
    EXPECT_EQ(Active("City"), 0) << "a range without digits converts to 0";
    FWorldPartitionStreaming::ResetLoadingRangeOverride("City");
    EXPECT_EQ(Active("City"), 1000);

    // A negative default leaves the defaults and is written to the active table as it stands.
    FWorldPartitionStreaming::ApplyLoadingRangeDefaults("MainGrid=-1");
    EXPECT_EQ(Active("MainGrid"), -1);
    // The -1 removed the earlier default of 2000, so this reset drops the entry instead of
    // restoring a value.
    FWorldPartitionStreaming::ResetLoadingRangeOverride("MainGrid");
    EXPECT_EQ(Active("MainGrid"), std::nullopt) << "no default left to return to";
}

TEST_F(WorldPartitionLoadingRangeTest, StringsParseAsCIntegersWithEmptyEntriesDropped)
{
    struct FCase
    {
        const char* Text;
        std::vector<std::pair<FName, int32>> Expected;
    };
    // Numbers are read as C does: leading blanks are skipped, a sign is accepted and reading stops
    // at the first character that does not fit. So "  -25x7" gives -25 and "1=2" gives 1. When a
    // name repeats, the later entry wins.
    const FCase Cases[] = {
        {";;MainGrid=2000;;", {{"MainGrid", 2000}}},
        {"MainGrid=  -25x7", {{"MainGrid", -25}}},
        {"MainGrid=+12", {{"MainGrid", 12}}},
        {"MainGrid", {}}, // no range: 0, which a new entry does not count as a change but is still stored
        {"MainGrid=1;MainGrid=2", {{"MainGrid", 2}}},
        {"A=1=2", {{"A", 1}}},
        {"", {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        // Each case starts from reset tables, so the list shows nothing of the text before it.
        FWorldPartitionStreaming::ResetAllLoadingRangeOverrides();
        FWorldPartitionStreaming::ApplyLoadingRangeOverrides(Case.Text);
        auto Listed = FWorldPartitionStreaming::ListLoadingRanges();
        // Entries of 0 are taken out before comparing, which is why "MainGrid" alone can expect an
        // empty list. The check after the loop shows that its 0 is stored.
        std::erase_if(Listed, [](const auto& Entry) { return Entry.second == 0; });
        EXPECT_EQ(Listed, Case.Expected);
    }
    FWorldPartitionStreaming::ResetAllLoadingRangeOverrides();
    FWorldPartitionStreaming::ApplyLoadingRangeOverrides("MainGrid");
    EXPECT_EQ(Active("MainGrid"), 0);
}

TEST_F(WorldPartitionLoadingRangeTest, TheCounterMovesOnlyWhenAnActiveRangeChanges)
{
    // Returns how far the counter moved during one change. Resetting the tables is not relied on
    // to reset the counter, so only differences are compared; unsigned subtraction keeps them
    // right even if it wraps.
    const auto Moves = [](auto&& Change) {
        const uint32 Before = FWorldPartitionStreaming::GetLoadingRangeChangeCounter();
        Change();
        return FWorldPartitionStreaming::GetLoadingRangeChangeCounter() - Before;
    };
    // A missing entry counts as 0 for this comparison, so adding a 0 is no change and streaming
    // need not look again.
    EXPECT_EQ(Moves([] { FWorldPartitionStreaming::SetLoadingRangeOverride("City", 0); }), 0u) << "new, but 0";
    EXPECT_EQ(Moves([] { FWorldPartitionStreaming::SetLoadingRangeOverride("City", 3400); }), 1u);
    EXPECT_EQ(Moves([] { FWorldPartitionStreaming::SetLoadingRangeOverride("City", 3400); }), 0u) << "the value it has";
    EXPECT_EQ(Moves([] { FWorldPartitionStreaming::SetLoadingRangeOverride("City", -5); }), 1u);
    EXPECT_EQ(Active("City"), -5) << "a negative range is kept; only Reset goes back";
    // No default exists for City yet, so the reset removes the -5, and that counts as a change.
    // The same call again finds no entry and moves nothing.
    EXPECT_EQ(Moves([] { FWorldPartitionStreaming::ResetLoadingRangeOverride("City"); }), 1u);
    EXPECT_EQ(Moves([] { FWorldPartitionStreaming::ResetLoadingRangeOverride("City"); }), 0u) << "nothing left to remove";
    // This writes 1000 to the active table as well, outside the measured call, so the reset that
    // follows puts back the value already there.
    FWorldPartitionStreaming::ApplyLoadingRangeDefaults("City=1000");
    EXPECT_EQ(Moves([] { FWorldPartitionStreaming::ResetLoadingRangeOverride("City"); }), 0u) << "already at its default";
}

TEST_F(WorldPartitionLoadingRangeTest, TheVariablesAreRegisteredAsStringsWithTheirSyntax)
{
    const auto* Defaults = FConsoleManager::Get().FindVariable("ov.WorldPartition.PlatformLoadingRangeDefaults");
    const auto* Overrides = FConsoleManager::Get().FindVariable("ov.WorldPartition.PlatformLoadingRangeOverrides");
    ASSERT_TRUE(Defaults && Overrides);
    EXPECT_EQ(Defaults->GetType(), EConsoleVariableType::String);
    EXPECT_EQ(Defaults->GetDefaultString(), "");
    EXPECT_EQ(Defaults->GetFlags(), 0u);
    // The help texts are compared in full, so a change to their wording or to the syntax they show
    // has to be made here too.
    EXPECT_EQ(Defaults->GetHelp(), "WorldPartition LoadingRange, syntax: \"MainGrid=2000;City=1000;...\"");
    EXPECT_EQ(Overrides->GetHelp(), "Override WorldPartition LoadingRange, syntax: \"MainGrid=2000;City=1000;...\"");
}
