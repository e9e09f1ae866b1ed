// The layout pass and the dump: small trees laid out by the metrics and placing rules of the headers, what a pass
// visits after one change, and the paint records.
#include "AllocationCounter.h"
#include "Core/Text.h"
#include "UI/CanvasPanel.h"
#include "UI/HorizontalBox.h"
#include "UI/Image.h"
#include "UI/Overlay.h"
#include "UI/ScaleBox.h"
#include "UI/SizeBox.h"
#include "UI/SlateWindowElementList.h"
#include "UI/Spacer.h"
#include "UI/TextBlock.h"
#include "UI/VerticalBox.h"
#include "UI/WidgetDump.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetSwitcher.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The name is passed on because the expected dumps print it for each widget; the outer ties the
// tree to an object that the test can drop as a whole.
template <typename T>
T* Make(UObject* Outer, const char* Name)
{
    return NewObject<T>(Outer, nullptr, FName(Name));
}

// The expected sizes below rest on the default font that this leaves in place: "Hello" measures 60
// by 30 and "twenty-two" 120 by 30.
UTextBlock* Text(UObject* Outer, const char* Name, const char* Shown)
{
    auto* Block = Make<UTextBlock>(Outer, Name);
    Block->SetText(FText::FromString(Shown));
    return Block;
}

USpacer* Spacer(UObject* Outer, const char* Name, FVector2D Size)
{
    auto* Gap = Make<USpacer>(Outer, Name);
    Gap->SetSize(Size);
    return Gap;
}

// One tree with the exact text it must dump. What is printed on failure, and RootSize is handed to
// the root as it is, whatever size the root would ask for.
struct FLayoutCase
{
    const char* What;
    FVector2D RootSize;
    // Builds the tree under the outer and answers its root.
    std::function<UWidget*(UObject&)> Build;
    // Compared character for character, with two spaces of indent for each level and one decimal
    // for each coordinate.
    const char* Dump;
};
} // namespace

TEST(WidgetLayout, SmallTreesLayOutAsTheMetricsAndRulesPredict)
{
    const FLayoutCase Cases[] = {
        {"a canvas: a centred point, a bottom strip stretched across, a corner aligned to its right",
         {1000.0, 500.0},
         [](UObject& Outer) -> UWidget* {
             auto* Canvas = Make<UCanvasPanel>(&Outer, "Root");
             // The anchor point is 500, 250. Half of the text's 60 by 30 is taken off by the
             // alignment, which gives 470, 235.
             UCanvasPanelSlot* Centre = Canvas->AddChildToCanvas(Text(&Outer, "Centre", "Hello"));
             Centre->SetAnchors({{0.5, 0.5}, {0.5, 0.5}});
             Centre->SetAlignment({0.5, 0.5});
             Centre->SetAutoSize(true);
             // Across, the anchors are apart, so left and right are insets: 1000 - 10 - 10 = 980
             // wide. Down, they meet at 500, so top is a position and bottom a height: 500 - 40 =
             // 460, and 40 high. The spacer's own size of 1 by 1 plays no part.
             UCanvasPanelSlot* Strip = Canvas->AddChildToCanvas(Spacer(&Outer, "Strip", {1.0, 1.0}));
             Strip->SetAnchors({{0.0, 1.0}, {1.0, 1.0}});
             Strip->SetOffsets(FMargin(10.0f, -40.0f, 10.0f, 40.0f));
             // The anchor is the top right corner, at 1000, 0. The position moves it to 995, 5,
             // and aligning the image by its right edge takes off its width of 64, which gives
             // 931.
             UCanvasPanelSlot* Corner = Canvas->AddChildToCanvas(Make<UImage>(&Outer, "Corner"));
             Corner->SetAnchors({{1.0, 0.0}, {1.0, 0.0}});
             Corner->SetAlignment({1.0, 0.0});
             Corner->SetPosition({-5.0, 5.0});
             Corner->SetSize({64.0, 32.0});
             return Canvas;
         },
         "CanvasPanel \"Root\" Visible opacity=1.00 pos=(0.0, 0.0) size=(1000.0, 500.0)\n"
         "  TextBlock \"Centre\" Visible opacity=1.00 pos=(470.0, 235.0) size=(60.0, 30.0) text=\"Hello\"\n"
         "  Spacer \"Strip\" Visible opacity=1.00 pos=(10.0, 460.0) size=(980.0, 40.0)\n"
         "  Image \"Corner\" Visible opacity=1.00 pos=(931.0, 5.0) size=(64.0, 32.0)\n"},
        {"a box of texts: automatic, padded filling across, a fill share aligned right, a collapsed one",
         {400.0, 300.0},
         [](UObject& Outer) -> UWidget* {
             auto* Box = Make<UVerticalBox>(&Outer, "Box");
             // Aligned left, the text keeps its measured width of 60; the slots that leave the
             // alignment alone fill the box's width.
             Box->AddChildToVerticalBox(Text(&Outer, "Alpha", "Alpha"))->SetHorizontalAlignment(EHorizontalAlignment::HAlign_Left);
             // The padding is 10 at the sides and 5 above and below: the text starts at 30 + 5 =
             // 35, is 400 - 20 = 380 wide and uses up 40 of the height.
             Box->AddChildToVerticalBox(Text(&Outer, "Be", "Be"))->SetPadding(FMargin(10.0f, 5.0f));
             // A collapsed child takes no room, so the next one starts at 70, straight after the
             // 30 and 40 above it. It still has a line in the dump, without a place.
             UTextBlock* Folded = Text(&Outer, "Folded", "Not shown");
             Folded->SetVisibility(ESlateVisibility::Collapsed);
             Box->AddChild(Folded);
             // The one fill slot takes the height the automatic ones leave, 300 - 70 = 230.
             // Aligned right, its width of 60 puts it at 340.
             UVerticalBoxSlot* Gamma = Box->AddChildToVerticalBox(Text(&Outer, "Gamma", "Gamma"));
             Gamma->SetSize({ESlateSizeRule::Fill, 1.0f});
             Gamma->SetHorizontalAlignment(EHorizontalAlignment::HAlign_Right);
             return Box;
         },
         "VerticalBox \"Box\" Visible opacity=1.00 pos=(0.0, 0.0) size=(400.0, 300.0)\n"
         "  TextBlock \"Alpha\" Visible opacity=1.00 pos=(0.0, 0.0) size=(60.0, 30.0) text=\"Alpha\"\n"
         "  TextBlock \"Be\" Visible opacity=1.00 pos=(10.0, 35.0) size=(380.0, 30.0) text=\"Be\"\n"
         "  TextBlock \"Folded\" Collapsed opacity=1.00 text=\"Not shown\"\n"
         "  TextBlock \"Gamma\" Visible opacity=1.00 pos=(340.0, 70.0) size=(60.0, 230.0) text=\"Gamma\"\n"},
        {"a size box: its width overridden, its height its padded content's, centred in an overlay",
         {300.0, 200.0},
         [](UObject& Outer) -> UWidget* {
             // The content asks for 30 of height and the padding adds 10; that 40 is under the
             // limit of 100 and stands. Centred, the box lies at (300 - 120) / 2 = 90 and (200 -
             // 40) / 2 = 80, and its text 5 further in, 120 - 10 = 110 wide.
             auto* Overlay = Make<UOverlay>(&Outer, "Layer");
             auto* Box = Make<USizeBox>(&Outer, "Sized");
             Box->SetWidthOverride(120.0f);
             Box->SetMaxDesiredHeight(100.0f);
             // SetContent hands back a slot of a more general type, so the cast is needed to reach
             // the padding.
             Cast<USizeBoxSlot>(Box->SetContent(Text(&Outer, "Hi", "Hi")))->SetPadding(FMargin(5.0f));
             UOverlaySlot* Centre = Overlay->AddChildToOverlay(Box);
             Centre->SetHorizontalAlignment(EHorizontalAlignment::HAlign_Center);
             Centre->SetVerticalAlignment(EVerticalAlignment::VAlign_Center);
             return Overlay;
         },
         "Overlay \"Layer\" Visible opacity=1.00 pos=(0.0, 0.0) size=(300.0, 200.0)\n"
         "  SizeBox \"Sized\" Visible opacity=1.00 pos=(90.0, 80.0) size=(120.0, 40.0)\n"
         "    TextBlock \"Hi\" Visible opacity=1.00 pos=(95.0, 85.0) size=(110.0, 30.0) text=\"Hi\"\n"},
        {"scale boxes: fitted down by half, and held at 1 going down only",
         {200.0, 100.0},
         [](UObject& Outer) -> UWidget* {
             auto* Box = Make<UVerticalBox>(&Outer, "Column");
             // Two equal fill shares give each scale box 200 by 50. Content of 400 by 100 fits at
             // a scale of 0.5, which fills the box exactly.
             auto* Fit = Make<UScaleBox>(&Outer, "Fit");
             Fit->SetContent(Spacer(&Outer, "Wide", {400.0, 100.0}));
             Box->AddChildToVerticalBox(Fit)->SetSize({ESlateSizeRule::Fill, 1.0f});
             // The content of 50 by 20 could grow 2.5 times before it met the height of 50, but
             // this direction forbids growing. It stays at scale 1 and is centred: (200 - 50) / 2
             // = 75 across and 50 + (50 - 20) / 2 = 65 down.
             auto* Down = Make<UScaleBox>(&Outer, "Down");
             Down->SetStretchDirection(EStretchDirection::DownOnly);
             Down->SetContent(Spacer(&Outer, "Small", {50.0, 20.0}));
             Box->AddChildToVerticalBox(Down)->SetSize({ESlateSizeRule::Fill, 1.0f});
             return Box;
         },
         "VerticalBox \"Column\" Visible opacity=1.00 pos=(0.0, 0.0) size=(200.0, 100.0)\n"
         "  ScaleBox \"Fit\" Visible opacity=1.00 pos=(0.0, 0.0) size=(200.0, 50.0)\n"
         "    Spacer \"Wide\" Visible opacity=1.00 pos=(0.0, 0.0) size=(200.0, 50.0)\n"
         "  ScaleBox \"Down\" Visible opacity=1.00 pos=(0.0, 50.0) size=(200.0, 50.0)\n"
         "    Spacer \"Small\" Visible opacity=1.00 pos=(75.0, 65.0) size=(50.0, 20.0)\n"},
        {"a switcher: only the active child is placed",
         {300.0, 100.0},
         [](UObject& Outer) -> UWidget* {
             auto* Switcher = Make<UWidgetSwitcher>(&Outer, "Pages");
             Switcher->AddChild(Text(&Outer, "First", "1"));
             Switcher->AddChild(Text(&Outer, "Second", "2"));
             Switcher->AddChild(Text(&Outer, "Third", "3"));
             // The index counts from 0, so this shows the second page, which gets the switcher's
             // full size. The other two are still Visible by their own setting and appear in the
             // dump as not laid out.
             Switcher->SetActiveWidgetIndex(1);
             return Switcher;
         },
         "WidgetSwitcher \"Pages\" Visible opacity=1.00 pos=(0.0, 0.0) size=(300.0, 100.0)\n"
         "  TextBlock \"First\" Visible opacity=1.00 not laid out text=\"1\"\n"
         "  TextBlock \"Second\" Visible opacity=1.00 pos=(0.0, 0.0) size=(300.0, 100.0) text=\"2\"\n"
         "  TextBlock \"Third\" Visible opacity=1.00 not laid out text=\"3\"\n"},
    };
    for (const FLayoutCase& Case : Cases)
    {
        // A fresh outer for each case owns that case's tree. It is marked as garbage after the
        // comparison, since the dump still reads the widgets.
        UObject* Outer = NewObject<UObject>();
        UWidget* Root = Case.Build(*Outer);
        FWidgetLayout::LayOut(*Root, FGeometry{FVector2D(), Case.RootSize, 1.0f});
        EXPECT_EQ(FWidgetDump::DumpTree(*Root), Case.Dump) << Case.What;
        Outer->MarkAsGarbage();
    }
}

// Follows the counters of one tree through a series of passes. The steps depend on their order:
// each count is about what changed since the pass before it.
TEST(WidgetLayout, AChangedTextLaysOutAgainOnlyItselfAndItsAncestors)
{
    // Root { List (fixed size) { T1, T2, T3 }, Other { O1, O2 } }
    UObject* Outer = NewObject<UObject>();
    auto* Root = Make<UCanvasPanel>(Outer, "Root");
    auto* List = Make<UVerticalBox>(Outer, "List");
    auto* Other = Make<UVerticalBox>(Outer, "Other");
    // The fixed size keeps the list's own place the same however wide its texts become, so a
    // change inside it cannot move the other panel.
    Root->AddChildToCanvas(List)->SetSize({300.0, 200.0});
    Root->AddChildToCanvas(Other)->SetAutoSize(true);
    UTextBlock* Changed = Text(Outer, "T2", "two");
    List->AddChild(Text(Outer, "T1", "one"));
    List->AddChild(Changed);
    List->AddChild(Text(Outer, "T3", "three"));
    Other->AddChild(Text(Outer, "O1", "four"));
    Other->AddChild(Text(Outer, "O2", "five"));
    const FGeometry Screen{FVector2D(), FVector2D(800.0, 600.0), 1.0f};

    FWidgetLayoutStats First = FWidgetLayout::LayOut(*Root, Screen);
    // The canvas, the two boxes, three texts in one and two in the other: 1 + 2 + 3 + 2 = 8.
    EXPECT_EQ(First.DesiredSizesComputed, 8) << "a first pass computes every widget";
    Changed->SetText(FText::FromString("twenty-two"));
    const FWidgetLayoutStats Second = FWidgetLayout::LayOut(*Root, Screen);
    EXPECT_EQ(Second.DesiredSizesComputed, 3) << "T2, List and Root";
    EXPECT_EQ(Second.ChildrenArranged, 3) << "the same three: their siblings keep their sizes";
    // The place a widget gets and the size it asks for differ: the box stretches the text to its
    // own width of 300, while the text itself needs 120.
    EXPECT_EQ(Changed->GetCachedGeometry().LocalSize, FVector2D(300.0, 30.0));
    EXPECT_EQ(Changed->GetDesiredSize(), FVector2D(120.0, 30.0));
    // With nothing changed since the last pass, neither counter may move; two counts add up to 0
    // only when both are 0.
    const FWidgetLayoutStats Third = FWidgetLayout::LayOut(*Root, Screen);
    EXPECT_EQ(Third.DesiredSizesComputed + Third.ChildrenArranged, 0) << "nothing changed";

    // The same pass from scratch gives the same places.
    const FString Incremental = FWidgetDump::DumpTree(*Root);
    const FWidgetLayoutStats Full = FWidgetLayout::LayOutFromScratch(*Root, Screen);
    EXPECT_EQ(Full.DesiredSizesComputed, 8);
    EXPECT_EQ(FWidgetDump::DumpTree(*Root), Incremental);

    // Moving a panel moves its subtree without visiting it.
    Cast<UCanvasPanelSlot>(Other->Slot)->SetPosition({50.0, 400.0});
    const FWidgetLayoutStats Moved = FWidgetLayout::LayOut(*Root, Screen);
    EXPECT_EQ(Moved.ChildrenArranged, 1) << "the canvas alone";
    // The second text lies one line of 30 below the panel's new top, 400 + 30 = 430. It reports
    // this new place although the pass arranged none of the panel's children.
    EXPECT_EQ(Other->GetChildAt(1)->GetCachedGeometry().Position, FVector2D(50.0, 430.0));

    // The dump writes again only the lines of what changed, and shows what a fresh dump shows.
    Changed->SetRenderOpacity(0.5f);
    Other->SetVisibility(ESlateVisibility::Collapsed);
    FWidgetLayout::LayOut(*Root, Screen);
    const FString AfterChanges = FWidgetDump::DumpTree(*Root);
    FWidgetLayout::LayOutFromScratch(*Root, Screen);
    EXPECT_EQ(AfterChanges, FWidgetDump::DumpTree(*Root));
    EXPECT_NE(AfterChanges.find("  TextBlock \"T2\" Visible opacity=0.50 pos=(0.0, 30.0) size=(300.0, 30.0)"), FString::npos) << AfterChanges;
    // The texts in the collapsed panel had places in the earlier passes; they must lose them,
    // although their own visibility stays Visible.
    EXPECT_NE(AfterChanges.find("  VerticalBox \"Other\" Collapsed opacity=1.00\n    TextBlock \"O1\" Visible opacity=1.00 not laid out"), FString::npos)
        << AfterChanges;
    Outer->MarkAsGarbage();
}

TEST(WidgetLayout, APaintPassRecordsWhatShownWidgetsDraw)
{
    UObject* Outer = NewObject<UObject>();
    auto* Root = Make<UOverlay>(Outer, "Root");
    auto* Shown = Make<UImage>(Outer, "Shown");
    FSlateBrush Brush;
    Brush.ResourceName = FName("Coin");
    Brush.ImageSize = FVector2D(16.0, 8.0);
    Shown->SetBrush(Brush);
    auto* Hidden = Make<UImage>(Outer, "Hidden");
    // Hidden rather than Collapsed: the test is about a widget that is left out of painting, not
    // about one left out of the layout.
    Hidden->SetVisibility(ESlateVisibility::Hidden);
    Root->AddChild(Shown);
    Root->AddChild(Hidden);
    // An origin away from 0 and a scale other than 1, so that a paint record that ignored either
    // would show it.
    FWidgetLayout::LayOut(*Root, FGeometry{FVector2D(10.0, 20.0), FVector2D(100.0, 100.0), 2.0f});
    FSlateWindowElementList Elements;
    FWidgetLayout::Paint(*Root, Elements);
    // Stops the test on any other count, since the next line reads the first element. It also
    // shows that the overlay adds no record of its own.
    ASSERT_EQ(Elements.GetElements().size(), 1u) << "a hidden image draws nothing";
    const FSlateDrawElement& Box = Elements.GetElements()[0];
    EXPECT_EQ(Box.Widget, Shown);
    EXPECT_EQ(Box.Brush.ResourceName, FName("Coin"));
    // The image sits at the overlay's top left corner, so it has the root's origin, which the
    // scale does not multiply. Its 16 by 8 brush becomes 32 by 16 at scale 2.
    EXPECT_EQ(Box.Geometry.Position, FVector2D(10.0, 20.0));
    EXPECT_EQ(Box.Geometry.GetAbsoluteSize(), FVector2D(32.0, 16.0)) << "the root's scale applies";
    Outer->MarkAsGarbage();
}

// Repeats what a frame does after one text changes (set, lay out, dump) and counts the heap
// allocations of each round.
TEST(WidgetLayout, APassAfterOneTextChangedAllocatesNothingOnceWarm)
{
    UObject* Outer = NewObject<UObject>();
    auto* Root = Make<UCanvasPanel>(Outer, "Root");
    auto* Column = Make<UVerticalBox>(Outer, "Column");
    Root->AddChildToCanvas(Column)->SetAutoSize(true);
    UTextBlock* Changing = nullptr;
    for (int32 Row = 0; Row < 6; ++Row)
    {
        auto* Line = NewObject<UHorizontalBox>(Outer);
        Column->AddChild(Line);
        UTextBlock* Label = Text(Outer, "Label", "Stat");
        Line->AddChild(Label);
        Line->AddChild(NewObject<UImage>(Outer));
        // Each row overwrites this, so the label of the last row is the one that changes.
        Changing = Label;
    }
    const FGeometry Screen{FVector2D(), FVector2D(1920.0, 1080.0), 1.0f};
    // Made ahead of the counted passes, so that building the texts is not counted with them.
    const FText Values[] = {FText::FromString("HP 100"), FText::FromString("HP 99")};
    FString Dump;
    // Room for the whole dump up front; clearing the string between passes keeps its storage, so
    // appending to it need not allocate.
    Dump.reserve(16 * 1024);
    uint64 Allocations = 0;
    for (int32 Pass = 0; Pass < 6; ++Pass)
    {
        // Opened first in the round, so the text change, the layout and the dump are all counted.
        const QSAllocationCounter::FScope Scope;
        Changing->SetText(Values[Pass % 2]);
        FWidgetLayout::LayOut(*Root, Screen);
        Dump.clear();
        FWidgetDump::DumpTree(*Root, Dump);
        // The first two passes warm up, one for each value, and are left out; passes 2 to 5 must
        // add nothing. The last, pass 5, is odd and leaves "HP 99" in the dump, as checked below.
        Allocations += Pass > 1 ? Scope.ThisThread() : 0;
    }
    EXPECT_EQ(Allocations, 0u);
    EXPECT_NE(Dump.find("text=\"HP 99\""), FString::npos);
    Outer->MarkAsGarbage();
}
