// List and tile views with their entries, the dynamic entry box, rich text with its decorators, and the lazy image.
#include "EngineTestFixture.h"
#include "UITestTypes.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Content/Texture2D.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/PlayerController.h"
#include "UI/CommonUI/CommonLazyImage.h"
#include "UI/DynamicEntryBox.h"
#include "UI/FontMeasure.h"
#include "UI/RichTextBlockImageDecorator.h"
#include "UI/Spacer.h"
#include "UI/TileView.h"
#include "UI/WidgetDump.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

namespace
{
// Fixture for the list, tile, entry box, rich text and lazy image tests. It supplies ten plain
// objects as items, and the tests check results by the journal the entries write to and by the
// geometry cached at the last layout. Entries are made during a layout pass, so a test that looks
// at them calls LayOut after changing the items.
class ListWidgetTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the items below are created in World().
        FEngineTest::SetUp();
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/UI/Tests/Content");
        // The journal is shared by the whole process, so lines left by an earlier test would
        // otherwise turn up in this one's first TakeJournal.
        UIJournal().clear();
        for (int32 Index = 0; Index < 10; ++Index)
        {
            // An FName stores its number one above the suffix it prints, so Index 0 gives Item_0,
            // the name the journal expectations use.
            Items.push_back(NewObject<UObject>(World(), nullptr, FName(std::string_view("Item"), Index + 1)));
        }
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        // Undoes SetUp in reverse order, so the content root stays set while the base tears down.
        FAssetRegistry::Get().ClearContentRoot();
    }
    // Remembers Size for LayOut instead of giving it to the list. There is one ListSize per
    // fixture, so making a second list changes the size at which the first would be laid out.
    template <typename T>
    T* MakeList(FVector2D Size)
    {
        auto* List = NewObject<T>(World(), nullptr, FName("List"));
        List->EntryWidgetClass = UJournalListEntry::StaticClass();
        ListSize = Size;
        return List;
    }
    // The origin and a scale of 1 make the cached positions read directly as offsets inside the
    // list.
    void LayOut(UWidget& List) { FWidgetLayout::LayOut(List, FGeometry{FVector2D(), ListSize, 1.0f}); }
    // Gives "none" for an item without an entry, so a failed expectation prints a name instead of
    // dereferencing null. Item must be an index into Items, 0 to 9.
    FString EntryName(const UListView& List, int32 Item) const
    {
        const UUserWidget* Entry = List.GetEntryWidgetFromItem(Items[size_t(Item)]);
        return Entry ? Entry->GetName() : FString("none");
    }

    std::vector<UObject*> Items;
    FVector2D ListSize;
};
} // namespace

TEST_F(ListWidgetTest, AListRefusesNullAndDuplicateItemsAndKeepsTheFirstOfARepeatedOne)
{
    auto* List = MakeList<UListView>({200.0, 100.0});
    List->AddItem(Items[0]);
    FLogCapture Log;
    List->AddItem(nullptr);
    List->AddItem(Items[0]);
    EXPECT_TRUE(Log.Contains("Cannot add null item into ListView."));
    EXPECT_TRUE(Log.Contains("Cannot add duplicate item into ListView."));
    EXPECT_EQ(List->GetListItems(), std::vector<UObject*>{Items[0]}) << "unchanged";
    // The null and the second Items[2] are dropped without disturbing the order, which leaves 2,
    // 1, 3 and puts Items[3] at index 2.
    List->SetListItems({Items[2], nullptr, Items[1], Items[2], Items[3]});
    EXPECT_EQ(List->GetListItems(), (std::vector<UObject*>{Items[2], Items[1], Items[3]}));
    EXPECT_EQ(List->GetIndexForItem(Items[3]), 2);
    List->ClearListItems();
    EXPECT_EQ(List->GetNumItems(), 0);
}

TEST_F(ListWidgetTest, EachEntryIsToldItsItemOncePerAssignmentAndReleasedWhenItsItemLeaves)
{
    auto* List = MakeList<UListView>({200.0, 100.0});
    List->SetListItems({Items[0], Items[1]});
    EXPECT_EQ(TakeJournal(), "") << "entries are made at the next layout";
    LayOut(*List);
    // The names are copied now because EntryName finds an entry through its item, and Item_0 is
    // about to leave the list while its entry lives on.
    const FString First = EntryName(*List, 0);
    const FString Second = EntryName(*List, 1);
    EXPECT_EQ(TakeJournal(), First + ".Set(Item_0) " + Second + ".Set(Item_1)");
    List->RequestRefresh();
    LayOut(*List);
    EXPECT_EQ(TakeJournal(), "") << "an entry that keeps its item is not told again";
    // Only the first entry may write here: the second keeps Item_1 although its index drops from 1
    // to 0, so it is not told again.
    List->RemoveItem(Items[0]);
    LayOut(*List);
    EXPECT_EQ(TakeJournal(), First + ".Released");
    List->AddItem(Items[2]);
    LayOut(*List);
    EXPECT_EQ(TakeJournal(), First + ".Set(Item_2)") << "a released entry takes the next new item";
    EXPECT_EQ(List->GetItemFromEntryWidget(List->GetEntryWidgetFromItem(Items[2])), Items[2]);
    EXPECT_EQ(List->GetDisplayedEntryWidgets().size(), 2u);
}

TEST_F(ListWidgetTest, OneItemIsSelectedAndEntriesHearOfSelectionAndHover)
{
    auto* List = MakeList<UListView>({200.0, 100.0});
    List->SetListItems({Items[0], Items[1], Items[2]});
    LayOut(*List);
    // Drops the Set lines of the first layout, so that the expectation below sees selection events
    // alone.
    TakeJournal();
    std::vector<UObject*> Announced;
    List->OnItemSelectionChanged.AddLambda([&Announced](UObject* Item) { Announced.push_back(Item); });
    List->SetSelectedItem(Items[1]);
    List->SetSelectedIndex(2);
    // Index 2 is already Items[2], so this call repeats the selection, and the next one names an
    // item the list does not hold. Neither may reach the entries or the delegate.
    List->SetSelectedItem(Items[2]);
    List->SetSelectedItem(Items[9]);
    // The old entry hears Deselected before the new one hears Selected. The first selection has no
    // Deselected line because nothing was selected before it.
    EXPECT_EQ(TakeJournal(), EntryName(*List, 1) + ".Selected " + EntryName(*List, 1) + ".Deselected " + EntryName(*List, 2) + ".Selected");
    EXPECT_EQ(Announced, (std::vector<UObject*>{Items[1], Items[2]})) << "a repeated selection or an item outside says nothing";
    EXPECT_TRUE(List->IsItemSelected(Items[2]));
    // One item is hovered at a time: hovering Items[1] first unhovers Items[0], and repeating the
    // call writes nothing.
    List->SetItemHovered(Items[0], true);
    List->SetItemHovered(Items[1], true);
    List->SetItemHovered(Items[1], true);
    EXPECT_EQ(TakeJournal(), EntryName(*List, 0) + ".Hovered " + EntryName(*List, 0) + ".Unhovered " + EntryName(*List, 1) + ".Hovered");
    List->RemoveItem(Items[2]);
    EXPECT_EQ(List->GetSelectedItem(), nullptr) << "a selected item that leaves is no longer selected";
    // Losing the selection is announced too, with null as the item, so listeners must accept a
    // null pointer.
    EXPECT_EQ(Announced.back(), nullptr);
    List->SelectionMode = ESelectionMode::None;
    List->SetSelectedItem(Items[0]);
    EXPECT_EQ(List->GetSelectedItem(), nullptr);
}

TEST_F(ListWidgetTest, ScrollingAnItemIntoViewMovesTheEntriesByTheOffset)
{
    auto* List = MakeList<UListView>({200.0, 100.0});
    List->SetListItems(Items);
    LayOut(*List);
    EXPECT_EQ(List->GetEntryWidgetFromItem(Items[1])->GetCachedGeometry().Position, FVector2D(0.0, 30.0));
    EXPECT_EQ(List->GetEntryWidgetFromItem(Items[1])->GetCachedGeometry().LocalSize, FVector2D(200.0, 30.0)) << "as wide as the list";
    // Entries are 30 high, so entry 5 covers 150 to 180. The smallest scroll that shows its end is
    // 180 - 100 = 80, which puts its top at 150 - 80 = 70.
    List->ScrollIndexIntoView(5);
    LayOut(*List);
    EXPECT_FLOAT_EQ(List->GetScrollOffset(), 80.0f) << "entry 5 ends at 180, the view is 100 high";
    EXPECT_EQ(List->GetEntryWidgetFromItem(Items[5])->GetCachedGeometry().Position, FVector2D(0.0, 70.0));
    // The view now covers 80 to 180 and entry 1 covers 30 to 60, so it lies above the view and its
    // top decides the offset.
    List->ScrollIndexIntoView(1);
    LayOut(*List);
    EXPECT_FLOAT_EQ(List->GetScrollOffset(), 30.0f) << "back up to entry 1's top";
    // Ten entries of 30 make 300, less the view of 100 leaves 200 as the largest offset.
    List->SetScrollOffset(1000.0f);
    LayOut(*List);
    EXPECT_FLOAT_EQ(List->GetScrollOffset(), 200.0f) << "held at the end";

    auto* Tiles = MakeList<UTileView>({300.0, 100.0});
    Tiles->SetEntryWidth(100.0f);
    Tiles->SetEntryHeight(50.0f);
    // A width of 300 holds three tiles of 100, so item 4 is in row 4 / 3 = 1 and column 4 % 3 = 1,
    // at (100, 50). The tile size also replaces the 50 by 30 the entry asks for.
    Tiles->SetListItems({Items[0], Items[1], Items[2], Items[3], Items[4]});
    LayOut(*Tiles);
    EXPECT_EQ(Tiles->GetEntryWidgetFromItem(Items[4])->GetCachedGeometry().Position, FVector2D(100.0, 50.0)) << "three to a row";
    EXPECT_EQ(Tiles->GetEntryWidgetFromItem(Items[4])->GetCachedGeometry().LocalSize, FVector2D(100.0, 50.0));
}

TEST_F(ListWidgetTest, AnEntryBoxMakesAndRemovesEntriesOfItsClassInOrder)
{
    auto* Box = NewObject<UDynamicEntryBox>(World(), nullptr, FName("Entries"));
    {
        FLogCapture Log;
        EXPECT_EQ(Box->CreateEntry(), nullptr);
        EXPECT_TRUE(Log.Contains("has no entry widget class"));
    }
    Box->EntryWidgetClass = UJournalWidget::StaticClass();
    Box->EntrySpacing = 10.0f;
    auto* A = Box->CreateEntry<UJournalWidget>();
    auto* B = Box->CreateEntry<UJournalWidget>();
    auto* C = Box->CreateEntry<UJournalWidget>();
    // Asserted rather than expected, because A and C are dereferenced below.
    ASSERT_TRUE(A && B && C);
    EXPECT_TRUE(Box->RemoveEntry(B));
    EXPECT_FALSE(Box->RemoveEntry(B));
    EXPECT_EQ(Box->GetAllEntries(), (std::vector<UUserWidget*>{A, C}));
    // The entries have no content of their own, so each gets a 40 by 20 spacer as its root to give
    // it a size. B is left out because it is no longer in the box.
    for (UUserWidget* Entry : {A, C})
    {
        Entry->WidgetTree = NewObject<UWidgetTree>(Entry);
        auto* Gap = NewObject<USpacer>(Entry->WidgetTree);
        Gap->SetSize({40.0, 20.0});
        Entry->WidgetTree->RootWidget = Gap;
    }
    FWidgetLayout::LayOut(*Box, FGeometry{FVector2D(), FVector2D(300.0, 20.0), 1.0f});
    EXPECT_EQ(C->GetCachedGeometry().Position, FVector2D(50.0, 0.0)) << "after A and the spacing";
    // Two entries of 40 and one gap of 10 make 90: spacing goes between entries, not after the
    // last.
    EXPECT_EQ(Box->GetDesiredSize(), FVector2D(90.0, 20.0));
    Box->Reset();
    EXPECT_EQ(Box->GetNumEntries(), 0);
    // Removed entries are kept for reuse, oldest removal first. B left before Reset released A and
    // C, so it comes back ahead of them.
    EXPECT_EQ(Box->CreateEntry(), B) << "the entry removed first is made again first";
}

TEST_F(ListWidgetTest, RichTextMakesRunsThroughItsDecoratorsAndStyles)
{
    auto* Rich = NewObject<URichTextBlock>(World(), nullptr, FName("Prompt"));
    Rich->SetDecoratorClasses({UKeyTestDecorator::StaticClass(), URichTextBlockImageDecorator::StaticClass()});
    Rich->SetTextStyleSet(FContentLoader::LoadObject<UDataTable>(FSoftObjectPath("/Game/UI/DT_RichStyles")));
    // The decorator object has to exist by now, since the result is dereferenced unchecked, so
    // SetDecoratorClasses must come first. The image set is in place before SetText, so the Coin
    // tag finds its row when the runs are made.
    Cast<URichTextBlockImageDecorator>(Rich->GetDecoratorByClass(URichTextBlockImageDecorator::StaticClass()))->ImageSet =
        FContentLoader::LoadObject<UDataTable>(FSoftObjectPath("/Game/UI/DT_RichImages"));
    Rich->SetText(FText::FromString("Press <KEY id=\"E\"/> to <Bold>open</> the <img id=\"Coin\"/>door &lt;3 <img id=\"Gone\"/><Odd>x</>"));

    FString Runs;
    for (const FRichTextRun& Run : Rich->GetRuns())
    {
        Runs += StaticEnum<ERichTextRunKind>()->GetNameStringByValue(int64(Run.Kind)) + ":" + Run.Parse.Name + "[" + Run.Parse.Content + "] ";
    }
    // KEY and img are claimed by decorators and Bold by the style set, while Gone and Odd match
    // nothing and fall back to Text. The name keeps the case it was written in, and the entity
    // &lt; arrives as a plain character.
    EXPECT_EQ(Runs, "Text:[Press ] Decorated:KEY[] Text:[ to ] Styled:Bold[open] Text:[ the ] Decorated:img[] Text:[door <3 ] Text:img[] Text:Odd[x] ")
        << "tag names compare without case; an image of no row and an unknown tag stay text";
    // Shows that the style table really loaded, as the widths below count on Bold being narrower
    // than the default text.
    ASSERT_NE(Rich->GetRuns()[3].Style.Font.Size, Rich->GetDefaultTextStyle().Font.Size);

    FWidgetLayout::LayOut(*Rich, FGeometry{FVector2D(), FVector2D(600.0, 40.0), 1.0f});
    // 6 + 4 + 5 + 8 + 1 characters of 12, "open" at 6, the key's 20 and the image's 16.
    EXPECT_EQ(Rich->GetDesiredSize(), FVector2D(24 * 12.0 + 24.0 + 20.0 + 16.0, 30.0));
    const UWidget* Key = Rich->GetRuns()[1].Widget;
    const UWidget* Coin = Rich->GetRuns()[5].Widget;
    // Six characters of 12 precede the key, so x is 72. The line is 30 high and the key 20, so
    // resting on the line's bottom puts it at y 10.
    EXPECT_EQ(Key->GetCachedGeometry().Position, FVector2D(72.0, 10.0)) << "at the end of its line";
    // Adds up what precedes the image: "Press ", the key, " to " as 4 x 12, "open" as 4 x 6 and "
    // the " as 5 x 12, which makes 224. At 16 high it sits at 30 - 16 = 14.
    EXPECT_EQ(Coin->GetCachedGeometry().Position, FVector2D(72.0 + 20.0 + 48.0 + 24.0 + 60.0, 14.0));
    EXPECT_NE(FWidgetDump::DumpTree(*Rich).find("  Spacer \"Key_E\""), FString::npos) << "inline widgets are the text's children";
}

TEST_F(ListWidgetTest, MarkupThatFormsNoTagIsText)
{
    struct FCase
    {
        const char* Markup;
        const char* Runs;
    };
    // A tag has to close on its own line, so in the third case both halves stay literal text. The
    // fourth is a well-formed tag and comes out Styled, since ParseMarkup runs without a block and
    // so has no style set or decorators to check the name against.
    for (const FCase& Case : {FCase{"a < b", "Text[a < b] "}, FCase{"<Bold>never closed", "Text[<Bold>never closed] "},
                              FCase{"<img id=\"x\">two\nlines</>", "Text[<img id=\"x\">two] Text[lines</>] "},
                              FCase{"<a b=\"1\" c=\"&quot;\"/>", "Styled[] "}, FCase{"one\n\nthree", "Text[one] Text[three] "}})
    {
        FString Runs;
        int32 LastLine = 0;
        for (const FRichTextRun& Run : URichTextBlock::ParseMarkup(Case.Markup))
        {
            Runs += StaticEnum<ERichTextRunKind>()->GetNameStringByValue(int64(Run.Kind)) + "[" + Run.Parse.Content + "] ";
            LastLine = Run.Line;
        }
        EXPECT_EQ(Runs, Case.Runs) << Case.Markup;
        if (FString(Case.Markup) == "one\n\nthree")
        {
            EXPECT_EQ(LastLine, 2) << "an empty line still counts";
        }
    }
    const std::vector<FRichTextRun> Attributes = URichTextBlock::ParseMarkup("<a b=\"1\" c=\"&quot;\"/>");
    // The entity is decoded inside the attribute value, so it gives a quote character without
    // ending the value early.
    EXPECT_EQ(Attributes[0].Parse.MetaData, (std::map<FString, FString>{{"b", "1"}, {"c", "\""}}));
}

TEST_F(ListWidgetTest, ALazyImageShowsItsTextureOnceLoaded)
{
    auto* Image = NewObject<UCommonLazyImage>(World());
    std::vector<bool> States;
    Image->OnLoadingStateChanged.AddLambda([&States](bool bLoading) { States.push_back(bLoading); });
    // The true asks for the brush to take the texture's size, which the 64 by 32 check below
    // relies on.
    Image->SetBrushFromLazyTexture(TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/Game/UI/T_Badge")), true);
    EXPECT_TRUE(Image->IsLoading());
    EXPECT_EQ(Image->GetBrush().ResourceObject, nullptr) << "nothing shows while it loads";
    // The load finishes in a loop tick, not inside the call that set the texture, so the loading
    // state can be observed in between.
    Loop.Tick();
    EXPECT_FALSE(Image->IsLoading());
    ASSERT_NE(Image->GetBrush().ResourceObject, nullptr);
    EXPECT_EQ(Image->GetBrush().ImageSize, FVector2D(64.0, 32.0)) << "matched to the texture";
    EXPECT_EQ(States, (std::vector<bool>{true, false}));
    // An empty pointer clears the brush at once, with no tick needed and no loading state left
    // behind.
    Image->SetBrushFromLazyTexture(TSoftObjectPtr<UTexture2D>());
    EXPECT_EQ(Image->GetBrush().ResourceObject, nullptr);
    EXPECT_FALSE(Image->IsLoading());
}

TEST(TextWrap, LinesBreakAtSpacesBeforeTheEdgeAndCutWordsTooLongForALine)
{
    FSlateFontInfo Font;
    Font.Size = 8.0f; // characters 4 wide, lines 10 high
    struct FCase
    {
        const char* What;
        std::string_view Text;
        float Width;
        std::vector<std::string_view> Lines;
    };
    // At 4 units a character, width 20 holds exactly five, so "ab cd" fits to the edge and the
    // space at the break is dropped. Width 12 holds three, which cuts the long word into 3, 3 and
    // 2. The accented letters take two bytes each, so counting bytes would cut that word although
    // its three characters fit.
    const FCase Cases[] = {
        {"fits", "ab cd", 20.0f, {"ab cd"}},
        {"breaks at the last space that fits", "ab cd ef", 20.0f, {"ab cd", "ef"}},
        {"a word longer than a line is cut", "abcdefgh", 12.0f, {"abc", "def", "gh"}},
        {"line breaks stay, empty lines too", "a\n\nb", 40.0f, {"a", "", "b"}},
        {"characters, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9 x", 12.0f, {"\xC3\xA9\xC3\xA9\xC3\xA9", "x"}},
        {"no width wraps only at line breaks", "aaaa bbbb", 0.0f, {"aaaa bbbb"}},
        {"an empty text is one empty line", "", 20.0f, {""}},
    };
    for (const FCase& Case : Cases)
    {
        std::vector<FWrappedTextLine> Lines;
        FSlateFontMeasure::WrapText(Case.Text, Font, Case.Width, Lines);
        // Holds views rather than copies, so Lines must stay alive and unchanged until the
        // comparison is done.
        std::vector<std::string_view> Texts;
        for (const FWrappedTextLine& Line : Lines)
        {
            Texts.push_back(Line.Text);
            EXPECT_FLOAT_EQ(Line.Height, 10.0f) << Case.What;
        }
        EXPECT_EQ(Texts, Case.Lines) << Case.What;
    }
}
