// The glossary's saved lists and the facts of its unlocked entries.
#include "UISystem/Glossary/GlossarySubsystem.h"
#include "UISystem/Glossary/GlossarySaveRecord.h"
#include "FactsDB.h"
#include "ProgressionDoubles.h"
#include "QuestSystemDouble.h"
#include "SaveSystemDouble.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "EngineTestFixture.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Runs the glossary against a quest system double, so the facts it writes can be read straight
// back from the double's database.
class GlossaryFactsTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The double goes in ahead of the base SetUp and comes out after the base TearDown, so it
        // is there for as long as the engine runs.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        // Two live tags and one redirect from an old name. Glossary.Gone is left out, so a name
        // with no tag behind it can be tried too.
        FConfigCache::Get().SetFileText("GlossaryTagConfig", "[/Script/GameplayTags.GameplayTagsSettings]\n"
                                                             "+GameplayTagList=(Tag=\"Glossary.Beasts.Ghoul\")\n"
                                                             "+GameplayTagList=(Tag=\"Glossary.Places.Mill\")\n"
                                                             "+GameplayTagRedirects=(OldTagName=\"Glossary.Ghoul\",NewTagName=\"Glossary.Beasts.Ghoul\")\n");
        UGameplayTagsManager::Get().AddTagsFromConfig("GlossaryTagConfig");
        Facts = GameInstance()->GetSubsystem<UQuestSystemInterface>()->GetFactsDB();
        ASSERT_NE(Facts, nullptr);
        Glossary = NewObject<UTestGlossary>(GameInstance());
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    static FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().RequestGameplayTag(FName(Name)); }

    UFactsDB* Facts = nullptr;
    UTestGlossary* Glossary = nullptr;
};
} // namespace

// The three names take three paths: one is redirected, one matches as it stands and one finds no
// tag. The count of 2 also shows that the old name got no fact of its own beside the new one.
TEST_F(GlossaryFactsTest, AnUnlockedEntrySetsTheFactOfTheTagItGoesByNow)
{
    Glossary->WriteEntryFacts({FName("Glossary.Ghoul"), FName("Glossary.Places.Mill"), FName("Glossary.Gone")});
    EXPECT_EQ(Facts->FactGetInt(Tag("Glossary.Beasts.Ghoul")), 1) << "the renamed tag's fact";
    EXPECT_EQ(Facts->FactGetInt(Tag("Glossary.Places.Mill")), 1);
    EXPECT_EQ(Facts->GetAllFacts().size(), 2u) << "a tag that no longer exists sets no fact";
}

TEST_F(GlossaryFactsTest, TheSectionReadsTheListsItsVersionHoldsAndWritesTheUnlockedFacts)
{
    // What a save of the version is expected to hold. bLists stands for both the unlocked entries
    // and the viewed readables, which come in with the same version.
    struct FCase
    {
        ESaveVersion Version;
        bool bLists;
        bool bViewedEntries;
        bool bUnlockedReadables;
    };
    const ESaveVersion Glossary18 = ESaveVersion::SavingGlossary;
    // Taking one from an enumerator gives the version just before it, so the first and last
    // additions are tried on both sides of their boundary.
    const FCase Cases[] = {
        {ESaveVersion(uint16(Glossary18) - 1), false, false, false},
        {Glossary18, true, false, false},
        {ESaveVersion::SavingViewedGlossaryEntries, true, true, false},
        {ESaveVersion(uint16(ESaveVersion::SavingUnlockedReadables) - 1), true, true, false},
        {ESaveVersion::SavingUnlockedReadables, true, true, true},
        {ESaveVersion::Current, true, true, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(uint16(Case.Version));
        // Without this, a fact left at 1 by an earlier round would let a later one pass even if
        // its load wrote nothing.
        Facts->ClearAllFacts();
        Glossary->UnlockedEntries = {FName("Glossary.Places.Mill")};
        // Two readables are viewed but only one is unlocked, so the fallback shows: an older save
        // loads both as unlocked, a newer one just RD_Letter.
        Glossary->ViewedReadables = {FName("RD_Letter"), FName("RD_Map")};
        Glossary->ViewedEntries = {FName("Glossary.Places.Mill")};
        Glossary->UnlockedReadables = {FName("RD_Letter")};
        const std::vector<uint8> Bytes = SaveTestUtil::WriteRecord(*Glossary, Case.Version);
        ASSERT_FALSE(Bytes.empty());

        // A new object starts with empty lists, so whatever it holds afterwards came from the
        // bytes.
        auto* Loaded = NewObject<UTestGlossary>(GameInstance());
        ASSERT_TRUE(SaveTestUtil::ReadRecord(*Loaded, Bytes));
        const std::vector<FName> None;
        EXPECT_EQ(Loaded->UnlockedEntries, Case.bLists ? Glossary->UnlockedEntries : None);
        EXPECT_EQ(Loaded->ViewedReadables, Case.bLists ? Glossary->ViewedReadables : None);
        EXPECT_EQ(Loaded->ViewedEntries, Case.bViewedEntries ? Glossary->ViewedEntries : None);
        EXPECT_EQ(Loaded->UnlockedReadables, Case.bUnlockedReadables ? Glossary->UnlockedReadables : Loaded->ViewedReadables)
            << "an older save counts every viewed readable as unlocked";
        // The writing object never sets this fact here, so a 1 can only come from the load.
        EXPECT_EQ(Facts->FactGetInt(Tag("Glossary.Places.Mill")), Case.bLists ? 1 : 0);
    }
}

TEST_F(GlossaryFactsTest, ADamagedListCountFailsTheLoadAndChangesNothing)
{
    // The first list is sound and the second claims a million names with none behind it. The read
    // therefore fails after it has already met good data.
    const std::vector<uint8> Bytes = SaveTestUtil::WriteRootSave([](FSaveWriterImpl& Writer) {
        SaveSection Section(Writer, UTestGlossary::StaticClass()->GetFName());
        int32 Entries = 1;
        Writer << Entries;
        FName Entry("Glossary.Places.Mill");
        Writer << Entry;
        int32 Readables = 1'000'000;
        Writer << Readables;
    });
    FLogCapture Log;
    // Differs from the entry in the bytes, so a list applied before the failure would show up as
    // Glossary.Places.Mill.
    Glossary->UnlockedEntries = {FName("Glossary.Beasts.Ghoul")};
    EXPECT_FALSE(SaveTestUtil::ReadRecord(*Glossary, Bytes));
    EXPECT_TRUE(Log.Contains("Glossary: viewed readables: count 1000000 is not one the section can hold"));
    EXPECT_EQ(Glossary->UnlockedEntries, std::vector<FName>{FName("Glossary.Beasts.Ghoul")});
    EXPECT_TRUE(Facts->GetAllFacts().empty());
}
