// The glossary in play: its index of the tables, unlocking entries and sections, what the player may see and has
// viewed, the readables page and the reader's queue.
#include "GlossaryTestFixture.h"
#include "Core/Log.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// Reduces entries to their names in the given order, which lets one comparison check both content
// and sorting.
std::vector<FString> GlossaryEntryNames(const std::vector<FGlossaryEntry>& Entries)
{
    std::vector<FString> Names;
    for (const FGlossaryEntry& Entry : Entries)
    {
        Names.push_back(Entry.EntryName.ToString());
    }
    return Names;
}

// Records the glossary's events as lines ("Unlocked Glossary.Test.Beast.Wolf updated silent").
class UGlossaryTestListener : public UObject
{
    QS_CLASS(UGlossaryTestListener, UObject)
public:
    // Called once per listener: the closing event takes a lambda that is simply added, so a second
    // call would record each closing twice.
    void BindTo(UGlossarySubsystem& Glossary)
    {
        Glossary.OnGlossaryEntryUnlocked.AddUnique(decltype(Glossary.OnGlossaryEntryUnlocked)::FDelegate::Create(
            this, FName("OnUnlocked"), &UGlossaryTestListener::OnUnlocked));
        Glossary.OnReadableFirstViewed.AddUnique(
            decltype(Glossary.OnReadableFirstViewed)::FDelegate::Create(this, FName("OnFirstViewed"), &UGlossaryTestListener::OnFirstViewed));
        Glossary.OnViewedReadablesUpdated.AddUnique(
            decltype(Glossary.OnViewedReadablesUpdated)::FDelegate::Create(this, FName("OnViewed"), &UGlossaryTestListener::OnViewed));
        Glossary.OnUnlockedReadablesUpdated.AddUnique(
            decltype(Glossary.OnUnlockedReadablesUpdated)::FDelegate::Create(this, FName("OnUnlockedReadables"), &UGlossaryTestListener::OnUnlockedReadables));
        Glossary.OnShowReadable.AddUnique(decltype(Glossary.OnShowReadable)::FDelegate::Create(this, FName("OnShow"), &UGlossaryTestListener::OnShow));
        Glossary.OnReadableClosed.AddWeakLambda(this, [this](const FPrimaryAssetId& Id) { Heard.push_back("Closed " + Id.ToString()); });
    }
    void OnUnlocked(const FGameplayTag& EntryTag, bool IsUpdated, bool bSilent)
    {
        // The flags appear as words only when set, so a plain "Unlocked" line also asserts that
        // the event was neither an update nor silent.
        Heard.push_back("Unlocked " + EntryTag.ToString() + (IsUpdated ? " updated" : "") + (bSilent ? " silent" : ""));
    }
    void OnFirstViewed(const UReadableDataAsset* Readable) { Heard.push_back("First viewed " + Readable->ReadableID.ToString()); }
    void OnViewed() { Heard.push_back("Viewed readables"); }
    void OnUnlockedReadables() { Heard.push_back("Unlocked readables"); }
    void OnShow(UReadableDataAsset* Readable) { Heard.push_back("Show " + Readable->ReadableID.ToString()); }

    std::vector<FString> Heard;
};
QS_IMPLEMENT_CLASS(UGlossaryTestListener, "VantrelGlossaryTests")

class GlossaryPlay : public FGlossaryTest
{
protected:
    void SetUp() override
    {
        FGlossaryTest::SetUp();
        Glossary().OnBeginPlay();
        // Bound after play has begun, so events raised while it begins are not among the recorded
        // lines.
        Listener = NewObject<UGlossaryTestListener>(GameInstance());
        Listener->BindTo(Glossary());
    }
    std::vector<FString> Heard()
    {
        // Hands out the lines recorded since the previous call. The explicit clear is needed
        // because a moved-from vector is not guaranteed to be empty.
        std::vector<FString> Lines = std::move(Listener->Heard);
        Listener->Heard.clear();
        return Lines;
    }
    UGlossaryTestListener* Listener = nullptr;
};
} // namespace

// Three tables are configured and one yields entries. Its rows fall into two categories, which
// keep the order of first appearance, while the entries inside a category are sorted by name.
TEST_F(GlossaryPlay, TheIndexGroupsTheRowsOfGlossaryTablesByCategoryAndSortsThemByName)
{
    const auto& Categories = Glossary().GetCategorizedGlossaryEntries();
    ASSERT_EQ(Categories.size(), 2u) << "the category table and the missing table are left out";
    EXPECT_EQ(Categories[0].first, Tag("Glossary.Test.Category.Beast")) << "categories keep the order they were met in";
    // A plain comparison would put "Wolf" before "bear", because capitals sort before small
    // letters.
    EXPECT_THAT(GlossaryEntryNames(Glossary().GetEntriesForCategory(Tag("Glossary.Test.Category.Beast"))), ElementsAre("bear", "Wolf"))
        << "names collate with case folded";
    EXPECT_THAT(GlossaryEntryNames(Glossary().GetEntriesForCategory(Tag("Glossary.Test.Category.Place"))), ElementsAre("Ford", "Mill"));
    EXPECT_THAT(Glossary().GetEntriesForCategory(Tag("Glossary.Test.Stray")), IsEmpty());
    // Entries open from the start have a list of their own, and the list of unlocked tags does not
    // include them. The check for an unlocked tag has to look at both.
    EXPECT_THAT(Strings(Glossary().GetDefaultUnlockedEntryTags()), ElementsAre("Glossary.Test.Place.Mill"));
    EXPECT_TRUE(Glossary().IsEntryTagUnlocked(Tag("Glossary.Test.Place.Mill"))) << "open from the start, without a call";
    EXPECT_EQ(Facts().FactGetInt(Tag("Glossary.Test.Place.Mill")), 1) << "its fact is set at begin play";
    ASSERT_NE(Glossary().GetGlossaryEntry(Tag("Glossary.Test.Beast.Wolf")), nullptr);
    EXPECT_EQ(Glossary().GetGlossaryEntry(Tag("Glossary.Test.Beast.Wolf"))->Contents.size(), 3u);
    EXPECT_EQ(Glossary().GetGlossaryEntry(FGameplayTag()), nullptr);
    EXPECT_EQ(Glossary().GetGlossaryEntry(Tag("Glossary.Test.Category.Beast")), nullptr) << "a category is no entry";
}

// A tag can name an entry or a section below one. Unlocking the lair finds no entry of that name,
// goes up to the wolf and reports it as updated; unlocking the wolf itself is a second, separate
// unlock.
TEST_F(GlossaryPlay, UnlockingRaisesTheEntryAtOrAboveTheTagOnceAndSetsItsFact)
{
    struct FCase
    {
        const char* Tag;
        bool bSilent;
        std::vector<FString> Heard;
        int32 WolfFact;
    };
    // The cases share one glossary and build on each other. The repeated lair is silent because
    // its tag is already stored, and the wolf still raises its event since only the lair had been
    // unlocked. Silent unlocks raise the event too, with the flag set for the listener to act on.
    const FCase Cases[] = {
        {"Glossary.Test.Beast.Wolf.Lair", false, {"Unlocked Glossary.Test.Beast.Wolf updated"}, 1},
        {"Glossary.Test.Beast.Wolf.Lair", false, {}, 1},
        {"Glossary.Test.Beast.Wolf", true, {"Unlocked Glossary.Test.Beast.Wolf silent"}, 1},
        {"Glossary.Test.Stray", false, {}, 1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Tag);
        Glossary().UnlockEntry(Tag(Case.Tag), Case.bSilent);
        EXPECT_EQ(Heard(), Case.Heard);
        EXPECT_EQ(Facts().FactGetInt(Tag("Glossary.Test.Beast.Wolf")), Case.WolfFact);
        // Holds for the stray tag as well: it is stored as unlocked although it belongs to no
        // entry and raises nothing.
        EXPECT_TRUE(Glossary().IsEntryTagUnlocked(Tag(Case.Tag)));
    }
    EXPECT_THAT(Strings(Glossary().GetUnlockedEntryTags()),
                ElementsAre("Glossary.Test.Beast.Wolf.Lair", "Glossary.Test.Beast.Wolf", "Glossary.Test.Stray"));
    EXPECT_EQ(Facts().FactGetInt(Tag("Glossary.Test.Stray")), 0) << "a tag of no entry sets no fact";
    // The search upwards applies to unlocking. Asking whether a tag is unlocked compares it
    // exactly, so an unlocked wolf does not open its parent.
    EXPECT_FALSE(Glossary().IsEntryTagUnlocked(Tag("Glossary.Test.Beast"))) << "no parent matching";
}

TEST_F(GlossaryPlay, TheVisibleTextHoldsTheUnlockedSectionsOfTheDeviceInUse)
{
    UCommonInputSubsystem* Input = GameInstance()->GetLocalPlayers().front()->GetSubsystem<UCommonInputSubsystem>();
    ASSERT_NE(Input, nullptr);
    // Set explicitly, since the text depends on the device in use and the test must not rest on
    // the default.
    Input->SetCurrentInputType(ECommonInputType::MouseAndKeyboard);
    const FGlossaryEntry& Wolf = *Glossary().GetGlossaryEntry(Tag("Glossary.Test.Beast.Wolf"));
    const FGlossaryEntry& Ford = *Glossary().GetGlossaryEntry(Tag("Glossary.Test.Place.Ford"));
    // The wolf has three sections, and one shows here: the lair is still locked and the third is
    // for the gamepad. The first one shows without a call to unlock the entry.
    EXPECT_EQ(Glossary().GetUnlockedContentText(Wolf).ToString(), "Grey.");
    EXPECT_EQ(Glossary().GetUnlockedContentText(Ford).ToString(), "") << "a gamepad-only entry read with the mouse";
    Glossary().UnlockEntry(Tag("Glossary.Test.Beast.Wolf.Lair"), false);
    EXPECT_EQ(Glossary().GetUnlockedContentText(Wolf).ToString(), "Grey.\r\nIts lair is by the mill.");
    // No further unlock happens. The third section appears because the text is put together for
    // the input type current at the time of the call.
    Input->SetCurrentInputType(ECommonInputType::Gamepad);
    EXPECT_EQ(Glossary().GetUnlockedContentText(Wolf).ToString(), "Grey.\r\nIts lair is by the mill.\r\nPress the pad's top button to track it.");
}

// Viewed means that the entry's tag and the tags of its unlocked sections are all in the viewed
// list. Unlocking the lair adds a tag that is not there yet, and the entry counts as unread again.
TEST_F(GlossaryPlay, AnEntryCountsAsViewedUntilAFurtherSectionOfItIsUnlocked)
{
    const FGlossaryEntry& Wolf = *Glossary().GetGlossaryEntry(Tag("Glossary.Test.Beast.Wolf"));
    EXPECT_FALSE(Glossary().HasEntryAndUnlockedSectionsBeenViewed(Wolf));
    Glossary().RegisterEntryAndUnlockedSectionsAsViewed(Wolf);
    EXPECT_TRUE(Glossary().HasEntryAndUnlockedSectionsBeenViewed(Wolf));
    Glossary().UnlockEntry(Tag("Glossary.Test.Beast.Wolf.Lair"), false);
    EXPECT_FALSE(Glossary().HasEntryAndUnlockedSectionsBeenViewed(Wolf)) << "the new section is unread";
    Glossary().RegisterEntryAndUnlockedSectionsAsViewed(Wolf);
    // The repeated call must not add the tags twice; the list checked below still has two names.
    Glossary().RegisterEntryAndUnlockedSectionsAsViewed(Wolf);
    EXPECT_TRUE(Glossary().HasEntryAndUnlockedSectionsBeenViewed(Wolf));
    EXPECT_THAT(Strings(Glossary().GetViewedEntryTags()), ElementsAre("Glossary.Test.Beast.Wolf", "Glossary.Test.Beast.Wolf.Lair"));
}

// The first viewing raises three events, in the order unlocked, viewed, first viewed. The second
// leaves out the last one but still announces both lists, even though their content is unchanged.
TEST_F(GlossaryPlay, ViewingAReadableUnlocksItAndListsItOnThePageSortedUnlessItIsKeptOff)
{
    Glossary().RegisterReadableAsViewed(Readable("RD_Letter"));
    Glossary().RegisterReadableAsViewed(Readable("RD_Letter"));
    EXPECT_THAT(Heard(), ElementsAre("Unlocked readables", "Viewed readables", "First viewed RD_Letter", "Unlocked readables", "Viewed readables"));
    Glossary().RegisterReadableAsUnlocked(Readable("RD_Ledger"));
    Glossary().RegisterReadableAsUnlocked(Readable("RD_Almanac"));
    // Null is accepted by both calls and raises nothing, so the two events heard below belong to
    // the ledger and the almanac.
    Glossary().RegisterReadableAsUnlocked(nullptr);
    Glossary().RegisterReadableAsViewed(nullptr);
    EXPECT_THAT(Heard(), ElementsAre("Unlocked readables", "Unlocked readables"));
    // The saved lists keep the order of unlocking, with the ledger included; keeping off the page
    // concerns the page alone. The almanac, unlocked last, comes first there.
    EXPECT_THAT(Strings(Glossary().GetUnlockedReadableIDs()), ElementsAre("RD_Letter", "RD_Ledger", "RD_Almanac"));
    EXPECT_THAT(Strings(Glossary().GetViewedReadableIDs()), ElementsAre("RD_Letter"));
    std::vector<FString> Page;
    for (const auto& [Id, Entry] : Glossary().GetGlossaryReadables())
    {
        Page.push_back(Id.ToString() + " " + Entry.EntryName.ToString());
    }
    EXPECT_THAT(Page, ElementsAre("RD_Almanac Almanac", "RD_Letter letter")) << "the ledger is kept off the page";
}

TEST_F(GlossaryPlay, TheReaderShowsOneReadableAtATimeAndQueuesTheOthersDuplicatesIncluded)
{
    UReadableDataAsset* Letter = Readable("RD_Letter");
    UReadableDataAsset* Almanac = Readable("RD_Almanac");
    // The cast gives the null the same type as the other elements, without which the list's
    // element type could not be deduced.
    for (UReadableDataAsset* Asked : {Letter, Almanac, Almanac, Letter, static_cast<UReadableDataAsset*>(nullptr)})
    {
        Glossary().ShowReadable(Asked);
    }
    EXPECT_THAT(Heard(), IsEmpty()) << "shown once its textures are loaded, on a later frame";
    Loop.TickFrames(2);
    EXPECT_THAT(Heard(), ElementsAre("Show RD_Letter"));
    // Of five requests the first is shown, the two for the almanac wait, and the second letter and
    // the null are dropped. A readable may be queued twice but not while it is itself on screen.
    EXPECT_EQ(Glossary().GetShowReadableQueueLength(), 2u) << "the letter asked again while on screen is ignored";
    // Closing reports the closed readable and moves on to the next in the queue, whose textures
    // again need a later frame. Three closings therefore give three "Closed" lines and two "Show"
    // lines, and then the reader is empty.
    Glossary().OnCloseReadable(Letter);
    Loop.TickFrames(2);
    Glossary().OnCloseReadable(Almanac);
    Loop.TickFrames(2);
    Glossary().OnCloseReadable(Almanac);
    Loop.TickFrames(2);
    EXPECT_THAT(Heard(), ElementsAre("Closed QS_ReadableAsset:RD_Letter", "Show RD_Almanac", "Closed QS_ReadableAsset:RD_Almanac", "Show RD_Almanac",
                                     "Closed QS_ReadableAsset:RD_Almanac"));
    EXPECT_EQ(Glossary().GetShowedReadable(), nullptr);

    // The end of play drops the queue, and a readable whose textures arrive after it is not shown.
    Glossary().ShowReadable(Letter);
    Glossary().ShowReadable(Almanac);
    // At this point the letter's textures are still being loaded and the almanac is waiting, so
    // both ways of showing something late are covered.
    Glossary().OnEndPlay();
    Loop.TickFrames(2);
    EXPECT_THAT(Heard(), IsEmpty());
    EXPECT_EQ(Glossary().GetShowReadableQueueLength(), 0u);
    Glossary().OnCloseReadable(nullptr);
    EXPECT_THAT(Heard(), ElementsAre("Closed ")) << "closing none reports an empty id";
}

TEST_F(GlossaryPlay, AReadableByReferenceIsLoadedFirstAndItsLookComesFromTheSettings)
{
    Glossary().ShowReadable_SoftReference(TSoftObjectPtr<UReadableDataAsset>(FSoftObjectPath("/GlossaryTests/RD_Almanac")));
    Glossary().ShowReadable_SoftReference(TSoftObjectPtr<UReadableDataAsset>());
    // Two loads follow one another, the readable and then its textures, hence more frames than for
    // a readable already in memory. The empty reference shows nothing.
    Loop.TickFrames(4);
    EXPECT_THAT(Heard(), ElementsAre("Show RD_Almanac"));
    EXPECT_EQ(Glossary().GetBackground(EReadableBackgroundType::Letter_01).BackgroundTexture.ToSoftObjectPath(), FSoftObjectPath("/GlossaryTests/T_Paper"));
    // A missing key yields a default row with a null texture rather than a failure, so callers can
    // use the result without a check for presence.
    EXPECT_TRUE(Glossary().GetBackground(EReadableBackgroundType::Poster_01).BackgroundTexture.IsNull()) << "a look the settings lack";
    EXPECT_TRUE(Glossary().GetDecal(EReadableDecalType::Blood_decal_01).DecalTexture.IsNull());
    EXPECT_TRUE(Glossary().GetSeal(EReadableSealType::Seal_01).SealTexture.IsNull());
}
