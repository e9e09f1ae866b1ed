// The glossary with the save system: its section under every save version, the facts of its unlocked entries, the
// readables page rebuilt after a load, its start and end with a world's play, and damaged sections.
#include "GlossaryTestFixture.h"
#include "Glossary/GlossarySaveRecord.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using testing::ElementsAre;
using testing::IsEmpty;

// Play has already begun when a test body runs, so the glossary is registered with the save system
// and the facts of the entries open from the start are set. Tests that count facts therefore clear
// them first.
class GlossaryFactsTest : public FGlossaryTest
{
protected:
    void SetUp() override
    {
        FGlossaryTest::SetUp();
        // The redirect goes in after the base set-up, which registers the new tag, and before play
        // begins. It makes the saved name Glossary.Test.Bear lead to Glossary.Test.Beast.Bear.
        FConfigCache::Get().SetFileText("GlossaryTagConfig", "[/Script/GameplayTags.GameplayTagsSettings]\n"
                                                             "+GameplayTagRedirects=(OldTagName=\"Glossary.Test.Bear\",NewTagName=\"Glossary.Test.Beast.Bear\")\n");
        UGameplayTagsManager::Get().AddTagsFromConfig("GlossaryTagConfig");
        Glossary().OnBeginPlay();
    }
    // A glossary of the game that has played: an entry, a section and a stray tag unlocked, a readable viewed (and so
    // unlocked), another only viewed by id, one kept off the page unlocked.
    void Play()
    {
        Glossary().UnlockEntry(Tag("Glossary.Test.Beast.Wolf"), false);
        Glossary().UnlockEntry(Tag("Glossary.Test.Beast.Wolf.Lair"), false);
        Glossary().RegisterEntryAsViewed(Tag("Glossary.Test.Beast.Wolf"));
        // Viewing an asset also unlocks it, while an id alone is just marked viewed. The viewed
        // list becomes RD_Letter, RD_Almanac and the unlocked list RD_Letter, RD_Ledger, so a test
        // can tell which of the two was saved or read.
        Glossary().RegisterReadableAsViewed(Readable("RD_Letter"));
        Glossary().RegisterReadableIDAsViewed(FName("RD_Almanac"));
        Glossary().RegisterReadableAsUnlocked(Readable("RD_Ledger"));
    }
    std::vector<FString> Page() const
    {
        // Keeps the page's own order, so a comparison checks the order as well as the content.
        std::vector<FString> Ids;
        for (const auto& [Id, Entry] : Glossary().GetGlossaryReadables())
        {
            Ids.push_back(Id.ToString());
        }
        return Ids;
    }
};
} // namespace

TEST_F(GlossaryFactsTest, AnUnlockedEntrySetsTheFactOfTheTagItGoesByNow)
{
    // Begin play has set the mill's fact already. Without this the mill's check would pass even if
    // the call below did nothing.
    Facts().ClearAllFacts();
    // One renamed tag, one current tag and one name without a tag: three names go in and two facts
    // come out.
    Glossary().WriteEntryFacts({FName("Glossary.Test.Bear"), FName("Glossary.Test.Place.Mill"), FName("Glossary.Gone")});
    EXPECT_EQ(Facts().FactGetInt(Tag("Glossary.Test.Beast.Bear")), 1) << "the renamed tag's fact";
    EXPECT_EQ(Facts().FactGetInt(Tag("Glossary.Test.Place.Mill")), 1);
    EXPECT_EQ(Facts().GetAllFacts().size(), 2u) << "a tag that no longer exists sets no fact";
}

TEST_F(GlossaryFactsTest, TheSectionReadsTheListsEverySaveVersionHoldsAndWritesTheUnlockedFacts)
{
    Play();
    const std::vector<FName> Unlocked = Glossary().GetUnlockedEntryTags();
    const std::vector<FName> ViewedReadables = Glossary().GetViewedReadableIDs();
    const std::vector<FName> ViewedEntries = Glossary().GetViewedEntryTags();
    const std::vector<FName> UnlockedReadables = Glossary().GetUnlockedReadableIDs();
    // With equal lists, the check of the older saves' fallback could not tell a copy of the viewed
    // list from a list really read.
    ASSERT_NE(UnlockedReadables, ViewedReadables);
    for (const ESaveVersion Version : SaveTestUtil::AllVersions())
    {
        SCOPED_TRACE(uint16(Version));
        const bool bLists = SaveTestUtil::AtLeast(Version, ESaveVersion::SavingGlossary);
        const bool bViewedEntries = SaveTestUtil::AtLeast(Version, ESaveVersion::SavingViewedGlossaryEntries);
        const bool bUnlockedReadables = SaveTestUtil::AtLeast(Version, ESaveVersion::SavingUnlockedReadables);
        const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(Glossary(), Version);
        ASSERT_FALSE(Bytes.empty());

        // The facts belong to the game instance and outlive one pass of the loop. Left in place,
        // the wolf's fact from an earlier version would hide a load that sets none.
        Facts().ClearAllFacts();
        // A fresh subsystem holds no progress of its own, so what it lists afterwards comes from
        // the bytes.
        auto* Loaded = NewObject<UGlossarySubsystem>(GameInstance());
        ASSERT_TRUE(SaveTestUtil::ReadRecord(*Loaded, Bytes));
        const std::vector<FName> None;
        EXPECT_EQ(Loaded->GetUnlockedEntryTags(), bLists ? Unlocked : None);
        EXPECT_EQ(Loaded->GetViewedReadableIDs(), bLists ? ViewedReadables : None);
        EXPECT_EQ(Loaded->GetViewedEntryTags(), bViewedEntries ? ViewedEntries : None);
        // A version before SavingUnlockedReadables gives RD_Letter and RD_Almanac here, the viewed
        // pair, and the ledger's unlock is lost. Before SavingGlossary both lists are empty, and
        // the comparison still holds.
        EXPECT_EQ(Loaded->GetUnlockedReadableIDs(), bUnlockedReadables ? UnlockedReadables : Loaded->GetViewedReadableIDs())
            << "an older save counts every viewed readable as unlocked";
        EXPECT_EQ(Facts().FactGetInt(Tag("Glossary.Test.Beast.Wolf")), bLists ? 1 : 0);
    }
}

// Pins the byte layout: unlocked entries, viewed readables, viewed entries, unlocked readables,
// each an int32 count followed by that many names. Reordering the lists breaks existing saves, and
// a round trip through the glossary's own code would not show it.
TEST_F(GlossaryFactsTest, TheSectionIsWrittenAsFourCountedNameLists)
{
    Glossary().UnlockEntry(Tag("Glossary.Test.Beast.Wolf"), false);
    Glossary().RegisterReadableIDAsViewed(FName("RD_Almanac"));
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(Glossary());
    ASSERT_TRUE(SaveTestUtil::ReadRootSave(Bytes, [](FSaveReaderImpl& Reader) {
        SaveSection Section(Reader, FName("GlossarySubsystem"));
        ASSERT_TRUE(Section);
        // Starts at a value no list writes, so a read that leaves it untouched fails the first
        // check.
        int32 Count = -1;
        FName Name;
        Reader << Count << Name;
        EXPECT_EQ(Count, 1);
        EXPECT_EQ(Name, FName("Glossary.Test.Beast.Wolf"));
        Reader << Count << Name;
        EXPECT_EQ(Count, 1);
        EXPECT_EQ(Name, FName("RD_Almanac"));
        // Viewed entries and unlocked readables. Both are empty because nothing was marked as a
        // viewed entry and an id viewed without its asset is not unlocked; an empty list is a lone
        // zero.
        for (int32 List = 0; List < 2; ++List)
        {
            Reader << Count;
            EXPECT_EQ(Count, 0);
        }
        EXPECT_FALSE(Reader.IsError());
    }));
}

TEST_F(GlossaryFactsTest, ALoadListsTheUnlockedReadablesOnThePageOnceTheyAreLoadedKeepingOffTheOnesPlayKeepsOff)
{
    Play();
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(Glossary());
    Glossary().OnBeginPlay(); // the next world's play empties the progress
    EXPECT_THAT(Page(), IsEmpty());
    // Reading the record restores the lists of names alone. The page needs the assets' titles and
    // flags, so PostLoadGame asks for the assets and the page fills some frames later.
    ASSERT_TRUE(SaveTestUtil::ReadRecord(Glossary(), Bytes));
    EXPECT_TRUE(Glossary().PostLoadGame());
    EXPECT_THAT(Page(), IsEmpty()) << "rebuilt once the readables are loaded";
    Loop.TickFrames(2);
    EXPECT_THAT(Page(), ElementsAre("RD_Letter")) << "the almanac was only viewed by id; the ledger stays off the page";
}

TEST_F(GlossaryFactsTest, TheWorldsPlayEmptiesTheProgressAndRegistersTheGlossaryForItsLength)
{
    Play();
    auto* Saves = Cast<UTestSaveSystem>(GetSaveSystem());
    ASSERT_NE(Saves, nullptr);
    // Ending and beginning again gives the log its last two lines; the first registration comes
    // from the fixture's set-up.
    Glossary().OnEndPlay();
    Glossary().OnBeginPlay();
    EXPECT_THAT(Glossary().GetUnlockedEntryTags(), IsEmpty());
    EXPECT_THAT(Glossary().GetUnlockedReadableIDs(), IsEmpty());
    EXPECT_THAT(Glossary().GetViewedEntryTags(), IsEmpty());
    EXPECT_THAT(Page(), IsEmpty());
    EXPECT_FALSE(Glossary().GetDefaultUnlockedEntryTags().empty()) << "rebuilt from the tables, never emptied";
    std::vector<FString> Registrations;
    // The log may hold lines about other matters, so the ones ending in this section's name are
    // picked out, in the order they were written.
    std::copy_if(Saves->Log.begin(), Saves->Log.end(), std::back_inserter(Registrations),
                 [](const FString& Line) { return Line.ends_with(":GlossarySubsystem"); });
    EXPECT_THAT(Registrations, ElementsAre("register:GlossarySubsystem", "unregister:GlossarySubsystem", "register:GlossarySubsystem"));
}

// The first list is sound and the second is damaged. The ford must not reach the unlocked entries,
// which means a section has to be read and checked as a whole before its lists replace the current
// ones.
TEST_F(GlossaryFactsTest, ADamagedListCountFailsTheLoadNamingTheListAndChangesNothing)
{
    struct FCase
    {
        int32 ReadablesCount;
        const char* Error;
    };
    // One count is far beyond what the few bytes of the section could hold, the other is negative.
    // Both must be refused before the count is used to read names.
    const FCase Cases[] = {{1'000'000, "Glossary: viewed readables: count 1000000 is not one the section can hold"},
                           {-1, "Glossary: viewed readables: count -1 is not one the section can hold"}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.ReadablesCount);
        const std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave([&Case](FSaveWriterImpl& Writer) {
            SaveSection Section(Writer, UGlossarySubsystem::StaticClass()->GetFName());
            int32 Entries = 1;
            Writer << Entries;
            FName Entry("Glossary.Test.Place.Ford");
            Writer << Entry;
            int32 Readables = Case.ReadablesCount;
            Writer << Readables;
        });
        FLogCapture Log;
        // Begin play empties what the previous case left. The bear is then unlocked as progress to
        // be preserved, and its fact cleared, so a fact found after the failed load could come
        // from that load alone.
        Glossary().OnBeginPlay();
        Glossary().UnlockEntry(Tag("Glossary.Test.Beast.Bear"), false);
        Facts().ClearAllFacts();
        EXPECT_FALSE(SaveTestUtil::ReadRecord(Glossary(), Bytes));
        EXPECT_TRUE(Log.Contains(Case.Error));
        EXPECT_THAT(Strings(Glossary().GetUnlockedEntryTags()), ElementsAre("Glossary.Test.Beast.Bear"));
        EXPECT_TRUE(Facts().GetAllFacts().empty());
    }
}

TEST_F(GlossaryFactsTest, NamesOfContentThatIsNotLoadedAreKeptAndLookUpAsNothing)
{
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave([](FSaveWriterImpl& Writer) {
        SaveSection Section(Writer, UGlossarySubsystem::StaticClass()->GetFName());
        // The names follow the section's order of lists: unlocked entries, viewed readables,
        // viewed entries, unlocked readables.
        for (const char* List : {"Glossary.Dlc.Unknown", "RD_Dlc", "Glossary.Dlc.Unknown", "RD_Dlc"})
        {
            int32 Count = 1;
            FName Name(List);
            Writer << Count << Name;
        }
    });
    Facts().ClearAllFacts();
    ASSERT_TRUE(SaveTestUtil::ReadRecord(Glossary(), Bytes));
    EXPECT_THAT(Strings(Glossary().GetUnlockedEntryTags()), ElementsAre("Glossary.Dlc.Unknown"));
    EXPECT_TRUE(Glossary().HasReadableBeenUnlocked(FName("RD_Dlc")));
    EXPECT_TRUE(Facts().GetAllFacts().empty());
    // The load succeeds although RD_Dlc leads to no asset; the page just has nothing to show for
    // it.
    EXPECT_TRUE(Glossary().PostLoadGame());
    Loop.TickFrames(2);
    EXPECT_THAT(Page(), IsEmpty());
    // Saved again as it was read.
    auto* Again = NewObject<UGlossarySubsystem>(GameInstance());
    // Writing must take the names as stored. If unknown ones were dropped, saving once without the
    // content would lose the player's progress in it.
    ASSERT_TRUE(SaveTestUtil::ReadRecord(*Again, SaveTestUtil::WriteRecord(Glossary())));
    EXPECT_THAT(Strings(Again->GetViewedEntryTags()), ElementsAre("Glossary.Dlc.Unknown"));
}
