// The widget base: trees and parents, invalidation, focus and navigation records, creation for a player, the life of
// a user widget on the viewport, bound widgets, named slots and which widgets tick.
#include "EngineTestFixture.h"
#include "UITestTypes.h"
#include "Core/Log.h"
#include "Framework/GameViewportClient.h"
#include "Framework/PlayerController.h"
#include "UI/CanvasPanel.h"
#include "UI/NamedSlot.h"
#include "UI/Slider.h"
#include "UI/SlateWidget.h"
#include "UI/VerticalBox.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The block is made but put in no panel; the caller adds it. Its name is what the lookups by name
// go by.
UTextBlock* MakeText(UObject* Outer, const char* Name, const char* Text)
{
    auto* Block = NewObject<UTextBlock>(Outer, nullptr, FName(Name));
    Block->SetText(FText::FromString(Text));
    return Block;
}

// A tree: Canvas { Box { A, B }, C }.
struct FSmallTree
{
    // Members are initialised in the order they are declared: the tree needs Owner as its outer,
    // and the widgets need Tree. Moving a line up past the one it uses would pass an unset
    // pointer.
    UJournalWidget* Owner = NewObject<UJournalWidget>(nullptr, nullptr, FName("Owner"));
    UWidgetTree* Tree = NewObject<UWidgetTree>(Owner);
    UCanvasPanel* Canvas = NewObject<UCanvasPanel>(Tree, nullptr, FName("Canvas"));
    UVerticalBox* Box = NewObject<UVerticalBox>(Tree, nullptr, FName("Box"));
    UTextBlock* A = MakeText(Tree, "A", "alpha");
    UTextBlock* B = MakeText(Tree, "B", "beta");
    UTextBlock* C = MakeText(Tree, "C", "gamma");

    // The order of the AddChild calls is the order of the children, and the walks below depend on
    // it: Box before C, A before B.
    FSmallTree()
    {
        Owner->WidgetTree = Tree;
        Tree->RootWidget = Canvas;
        Canvas->AddChild(Box);
        Box->AddChild(A);
        Box->AddChild(B);
        Canvas->AddChild(C);
    }
    // Owner has no outer and would be held by nothing once the struct is gone, so the struct marks
    // it as garbage itself.
    ~FSmallTree() { Owner->MarkAsGarbage(); }
};

FString Names(const std::vector<UWidget*>& Widgets)
{
    FString Out;
    for (const UWidget* Widget : Widgets)
    {
        // A null entry is printed as "null", so a hole in a list fails the comparison instead of
        // crashing the test.
        Out += (Out.empty() ? "" : " ") + (Widget ? Widget->GetName() : FString("null"));
    }
    return Out;
}
} // namespace

TEST(WidgetTree, WalksPanelsDepthFirstAndFindsWidgetsByName)
{
    FSmallTree T;
    // A panel comes before its children, and a whole branch before the next sibling: A and B under
    // Box are listed before C.
    EXPECT_EQ(Names(T.Tree->GetAllWidgets()), "Canvas Box A B C");
    EXPECT_EQ(T.Tree->FindWidget(FName("b")), T.B) << "names compare without case";
    EXPECT_EQ(T.Tree->FindWidget(FName("Missing")), nullptr);
    EXPECT_EQ(T.Owner->GetWidgetFromName(FName("C")), T.C);
    EXPECT_EQ(T.B->GetParent(), T.Box);
    EXPECT_EQ(T.Box->GetParent(), T.Canvas);
    EXPECT_EQ(T.Canvas->GetParent(), nullptr) << "the root has no panel";
    // Indices start at 0, so B is at 1 and 2 is one past the last child, which gives null.
    EXPECT_EQ(T.Box->GetChildIndex(T.B), 1);
    EXPECT_EQ(T.Box->GetChildAt(2), nullptr);
}

TEST(PanelWidget, AWidgetHasOneParentAtATime)
{
    FSmallTree T;
    // Kept from before the move, as A points to its new slot afterwards and the old one could not
    // be reached through it.
    UPanelSlot* OldSlot = T.A->Slot;
    // A is still in Box here. Adding it to another panel must take it out of the old one, without
    // a RemoveFromParent first.
    UPanelSlot* NewSlot = T.Canvas->AddChild(T.A);
    ASSERT_NE(NewSlot, nullptr);
    EXPECT_TRUE(NewSlot->IsA<UCanvasPanelSlot>()) << "a slot of the new panel's kind";
    EXPECT_EQ(T.A->Slot, NewSlot);
    EXPECT_EQ(T.A->GetParent(), T.Canvas);
    EXPECT_FALSE(T.Box->HasChild(T.A));
    EXPECT_EQ(Names(T.Box->GetAllChildren()), "B");
    EXPECT_TRUE(OldSlot->IsGarbage());
    // A is appended to the children of Canvas, so it now comes after C instead of under Box.
    EXPECT_EQ(Names(T.Tree->GetAllWidgets()), "Canvas Box B C A");

    FLogCapture Log;
    // Canvas already holds Box, so accepting this would close a ring and a walk through the tree
    // would never end. The refusal must also leave Canvas without a parent.
    EXPECT_EQ(T.Box->AddChild(T.Canvas), nullptr) << "a panel cannot hold its own ancestor";
    EXPECT_EQ(T.Canvas->GetParent(), nullptr);
    EXPECT_EQ(T.Box->AddChild(nullptr), nullptr);
    EXPECT_TRUE(T.Box->RemoveChild(T.B));
    EXPECT_EQ(T.B->GetParent(), nullptr);
    EXPECT_FALSE(T.B->RemoveFromParent()) << "no panel holds it now";
}

TEST(Widget, AskingForLayoutReachesTheToolkitWidgetAndTheLayoutPass)
{
    FSmallTree T;
    // The reference outlives the pointer TakeWidget returns because A keeps the toolkit widget
    // cached, as the next check shows.
    SWidget& Slate = *T.A->TakeWidget();
    EXPECT_EQ(T.A->GetCachedWidget(), &Slate);
    EXPECT_EQ(Slate.GetOwner(), T.A);
    T.A->SetText(FText::FromString("alpha"));
    EXPECT_EQ(Slate.GetInvalidationReasons(), 0) << "the same text asks for nothing";
    T.A->SetText(FText::FromString("longer alpha"));
    // Reasons are bits that add up until a layout pass. The unchanged text before this added none,
    // so Layout is the only one set.
    EXPECT_EQ(Slate.GetInvalidationReasons(), uint8(EInvalidateWidgetReason::Layout));
    T.A->SetRenderTranslation(FVector2D(3.0, 4.0));
    T.A->SetRenderOpacity(0.25f);
    {
        FLogCapture Log;
        // A value that is no number is refused with a message and the 0.25 set before it stays.
        // The capture sits in its own block so that it ends with this one call.
        T.A->SetRenderOpacity(std::nanf(""));
        EXPECT_TRUE(Log.Contains("render opacity that is not a number"));
    }
    EXPECT_FLOAT_EQ(T.A->GetRenderOpacity(), 0.25f);
    EXPECT_EQ(T.A->GetRenderTransform().Translation, FVector2D(3.0, 4.0));
    // Three calls, three bits: the text asked for layout, the translation for a render transform
    // and the opacity for a paint.
    EXPECT_EQ(Slate.GetInvalidationReasons(),
              uint8(EInvalidateWidgetReason::Layout) | uint8(EInvalidateWidgetReason::RenderTransform) | uint8(EInvalidateWidgetReason::Paint));

    T.Box->ForceLayoutPrepass();
    // "longer alpha" has 12 characters of 12 units each, so 144 wide and one line of 30 high.
    EXPECT_EQ(T.A->GetDesiredSize(), FVector2D(12 * 12.0, 30.0)) << "12 characters of the default font";
    // A vertical box is as wide as its widest child and as high as all of them together: 144 by 30
    // + 30.
    EXPECT_EQ(T.Box->GetDesiredSize(), FVector2D(12 * 12.0, 60.0));
    // A render transform is no layout: a new prepass computes nothing.
    T.A->SetRenderTransformAngle(45.0f);
    T.Box->ForceLayoutPrepass();
    EXPECT_EQ(T.Box->GetDesiredSize(), FVector2D(12 * 12.0, 60.0));
    T.A->SetVisibility(ESlateVisibility::Collapsed);
    EXPECT_FALSE(T.A->IsVisible());
    T.Box->ForceLayoutPrepass();
    // With A collapsed, "beta" alone decides both measures: 4 * 12 = 48 wide and one line high.
    EXPECT_EQ(T.Box->GetDesiredSize(), FVector2D(4 * 12.0, 30.0)) << "a collapsed child takes no space";
}

TEST(Widget, KeyboardFocusIsOneRecordAskedThroughAncestors)
{
    FSmallTree T;
    // The focus is one record for all widgets, read through a static call. A panel answers by
    // asking whether the focused widget lies somewhere below it, so nothing needs updating on the
    // way up.
    T.B->SetKeyboardFocus();
    EXPECT_TRUE(T.B->HasKeyboardFocus());
    EXPECT_FALSE(T.B->HasFocusedDescendants()) << "itself excluded";
    EXPECT_TRUE(T.Box->HasFocusedDescendants());
    EXPECT_TRUE(T.Canvas->HasFocusedDescendants());
    EXPECT_FALSE(T.C->HasFocusedDescendants());
    T.C->SetKeyboardFocus();
    EXPECT_FALSE(T.B->HasKeyboardFocus()) << "one widget has it";
    EXPECT_EQ(UWidget::GetKeyboardFocusedWidget(), T.C);
    // The tree still holds C, but marking it as garbage is enough for the focus to read as null.
    T.C->MarkAsGarbage();
    EXPECT_EQ(UWidget::GetKeyboardFocusedWidget(), nullptr) << "a widget that goes takes the focus with it";
}

TEST(Widget, NavigationRulesAreDataPerDirection)
{
    FSmallTree T;
    // Escape is what a direction answers when no rule was set for it.
    EXPECT_EQ(T.A->GetNavigation(EUINavigation::Down).Rule, EUINavigationRule::Escape);
    // An explicit rule stores both the widget and its name, as the two checks below show.
    T.A->SetNavigationRuleExplicit(EUINavigation::Down, T.B);
    T.A->SetNavigationRuleBase(EUINavigation::Up, EUINavigationRule::Wrap);
    EXPECT_EQ(T.A->GetNavigation(EUINavigation::Down).Rule, EUINavigationRule::Explicit);
    EXPECT_EQ(T.A->GetNavigation(EUINavigation::Down).Widget.Get(), T.B);
    EXPECT_EQ(T.A->GetNavigation(EUINavigation::Down).WidgetToFocus, FName("B"));
    EXPECT_EQ(T.A->GetNavigation(EUINavigation::Up).Rule, EUINavigationRule::Wrap);
    // Replaces the explicit rule for Down and has to clear its widget too; otherwise a stale
    // target would stay behind under a rule that does not use it.
    T.A->SetNavigationRuleBase(EUINavigation::Down, EUINavigationRule::Stop);
    EXPECT_EQ(T.A->GetNavigation(EUINavigation::Down).Widget.Get(), nullptr) << "a rule that is not explicit names no widget";
}

namespace
{
// Widgets here are made for a real player in a running world, and the journal shows the order of
// their events. TakeJournal hands back the entries as one string and empties the journal, so each
// comparison covers what happened since the last one.
class UserWidgetTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        UIJournal().clear();
    }
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    UJournalWidget* Make(const char* Name)
    {
        auto* Widget = CreateWidget<UJournalWidget>(PC());
        // The journal writes the widget's name, so the rename has to come before anything a test
        // wants to read back.
        Widget->Rename(Name);
        // Its initialisation is under the name it was made with.
        UIJournal().clear();
        return Widget;
    }
};
} // namespace

TEST_F(UserWidgetTest, TakesItsOwningPlayerFromItsOwner)
{
    auto* OfPlayer = CreateWidget<UJournalWidget>(PC());
    ASSERT_NE(OfPlayer, nullptr);
    EXPECT_EQ(OfPlayer->GetOwningPlayer(), PC());
    EXPECT_EQ(OfPlayer->GetOwningLocalPlayer(), PC()->GetLocalPlayer());
    EXPECT_TRUE(OfPlayer->IsInitialized());
    // The owner is a widget here, so the player comes from that widget's own owning player.
    auto* OfWidget = CreateWidget<UJournalWidget>(OfPlayer);
    EXPECT_EQ(OfWidget->GetOwningPlayer(), PC()) << "a widget of the player's widget";
    auto* OfGame = CreateWidget<UJournalWidget>(GameInstance());
    EXPECT_EQ(OfGame->GetOwningPlayer(), nullptr) << "a widget of the game instance has no player";

    FLogCapture Log;
    // A text block is a widget but no user widget, so it cannot be made this way even though its
    // class is valid.
    EXPECT_EQ(CreateWidget<UUserWidget>(PC(), UTextBlock::StaticClass()), nullptr) << "no user-widget class";
    // UUserWidget is the base of UJournalWidget. A base class does not satisfy a request for the
    // derived type, so the result is null and not an object of the wrong kind.
    EXPECT_EQ(CreateWidget<UJournalWidget>(PC(), UUserWidget::StaticClass()), nullptr) << "no class of the type asked for";
    EXPECT_EQ(CreateWidget<UUserWidget>(PC(), nullptr), nullptr);
    // Each of the three refusals logs exactly one line; the creations above ran before the capture
    // began.
    EXPECT_EQ(Log.Count("CreateWidget: "), 3);
}

TEST_F(UserWidgetTest, InitialisesOnceConstructsWhenItGoesOnTheViewportAndDestructsWhenItLeaves)
{
    UJournalWidget* Screen = Make("Screen");
    // CreateWidget has already initialised it, so a further call does nothing and returns false.
    EXPECT_FALSE(Screen->Initialize()) << "once";
    Screen->AddToViewport(5);
    // Already on the viewport: the order goes from 5 to 7, but there is no second construct entry
    // and no second content.
    Screen->AddToViewport(7);
    EXPECT_EQ(TakeJournal(), "Screen.Construct") << "a second add only changes the order";
    EXPECT_TRUE(Screen->IsInViewport());
    EXPECT_EQ(Screen->GetZOrder(), 7);
    const auto& Contents = Engine()->GameViewport->GetViewportWidgetContents();
    // An assertion that ends the test, as the next lines read the first entry.
    ASSERT_EQ(Contents.size(), 1u);
    EXPECT_EQ(Contents[0].Widget.get(), Screen->GetCachedWidget());
    EXPECT_EQ(Contents[0].ZOrder, 7);
    EXPECT_TRUE(Screen->RemoveFromParent());
    EXPECT_EQ(TakeJournal(), "Screen.Destruct");
    EXPECT_FALSE(Screen->IsInViewport());
    EXPECT_TRUE(Engine()->GameViewport->GetViewportWidgetContents().empty());
    // Leaving did not use the widget up. It goes back on without being initialised again, so the
    // journal shows the construct alone.
    Screen->AddToViewport();
    EXPECT_EQ(TakeJournal(), "Screen.Construct") << "constructs each time it comes back";

    // A widget made without CreateWidget initialises when it first goes on the viewport.
    auto* Plain = NewObject<UJournalWidget>(World(), nullptr, FName("Plain"));
    // NewObject skips initialisation, so the first add has to make up for it, and before the
    // construct event.
    Plain->AddToViewport();
    EXPECT_EQ(TakeJournal(), "Plain.Initialized Plain.Construct");
}

TEST_F(UserWidgetTest, NestedUserWidgetsConstructWithTheirTreeAndAPanelThatTakesOneOffTheViewportDestructsIt)
{
    UJournalWidget* Outer = Make("Outer");
    Outer->WidgetTree = NewObject<UWidgetTree>(Outer);
    auto* Box = Outer->WidgetTree->ConstructWidget<UVerticalBox>();
    Outer->WidgetTree->RootWidget = Box;
    UJournalWidget* Inner = Make("Inner");
    // Outer is not on the viewport yet, so joining its tree constructs nothing; Inner waits until
    // Outer goes live.
    Box->AddChild(Inner);
    Outer->AddToViewport();
    EXPECT_EQ(TakeJournal(), "Inner.Construct Outer.Construct") << "children first";
    EXPECT_TRUE(Inner->IsLive());

    UJournalWidget* Popup = Make("Popup");
    Popup->AddToViewport();
    // Popup is live on the viewport and moves into a tree that is live as well. It leaves one
    // place and enters the other, so it destructs and constructs again at once.
    Box->AddChild(Popup);
    EXPECT_FALSE(Popup->IsInViewport()) << "one parent at a time";
    EXPECT_EQ(TakeJournal(), "Popup.Construct Popup.Destruct Popup.Construct");
    Outer->RemoveFromParent();
    // The reverse of constructing: the outer widget goes first, then the nested ones in their
    // order in the panel.
    EXPECT_EQ(TakeJournal(), "Outer.Destruct Inner.Destruct Popup.Destruct");
    EXPECT_FALSE(Popup->IsLive());
}

TEST_F(UserWidgetTest, BoundWidgetsAreFilledByNameAndAMissingRequiredOneIsReported)
{
    {
        FLogCapture Log;
        // CreateWidget initialises before a tree can be assigned, so the binding finds no tree and
        // Title stays null. The widget itself is still made; the lack is just reported.
        auto* Unbuilt = CreateWidget<UBoundJournalWidget>(PC());
        EXPECT_EQ(Unbuilt->Title, nullptr);
        EXPECT_TRUE(Log.Contains("the widget class BoundJournalWidget requires a TextBlock named Title, which its tree lacks"));
        EXPECT_FALSE(Log.Contains("FadeIn")) << "an optional binding is not reported";
    }
    // Made with NewObject on purpose: bindings are filled in Initialize, so the tree and its Title
    // have to be in place before that call.
    auto* Built = NewObject<UBoundJournalWidget>(World());
    Built->WidgetTree = NewObject<UWidgetTree>(Built);
    auto* Box = Built->WidgetTree->ConstructWidget<UVerticalBox>();
    Built->WidgetTree->RootWidget = Box;
    // The binding goes by name, so this "Title" is what makes it succeed; its text plays no part.
    UTextBlock* Title = MakeText(Built->WidgetTree, "Title", "Hello");
    Box->AddChild(Title);
    FLogCapture Log;
    EXPECT_TRUE(Built->Initialize());
    EXPECT_EQ(Built->Title, Title);
    // FadeIn is missing here as well, so an empty log also covers the optional binding in a widget
    // with a tree.
    EXPECT_TRUE(Log.GetLines().empty());
}

TEST_F(UserWidgetTest, NamedSlotsTakeTheirContentByName)
{
    UJournalWidget* Frame = Make("Frame");
    Frame->WidgetTree = NewObject<UWidgetTree>(Frame);
    auto* Box = Frame->WidgetTree->ConstructWidget<UVerticalBox>();
    Frame->WidgetTree->RootWidget = Box;
    Box->AddChild(Frame->WidgetTree->ConstructWidget<UNamedSlot>(UNamedSlot::StaticClass(), FName("Header")));
    Box->AddChild(Frame->WidgetTree->ConstructWidget<UNamedSlot>(UNamedSlot::StaticClass(), FName("Body")));
    // Slot names are gathered from the tree, in the order the slots stand in it.
    EXPECT_EQ(Frame->GetSlotNames(), (std::vector<FName>{FName("Header"), FName("Body")}));
    UTextBlock* Text = MakeText(World(), "Caption", "x");
    Frame->SetContentForSlot(FName("Body"), Text);
    // No slot has this name. The content must not end up in one that exists, which is why Header
    // is checked to be empty below.
    Frame->SetContentForSlot(FName("Nowhere"), MakeText(World(), "Lost", "y"));
    EXPECT_EQ(Frame->GetContentForSlot(FName("Body")), Text);
    EXPECT_EQ(Frame->GetContentForSlot(FName("Header")), nullptr);
    // A named slot is a panel itself, so it becomes the parent of its content, not the box around
    // it.
    EXPECT_EQ(Text->GetParent()->GetFName(), FName("Body"));
}

TEST_F(UserWidgetTest, OnlyConstructedWidgetsThatShowTickParentsFirst)
{
    // Outer { Box { Shown }, Folded (Collapsed) { Under } }
    UJournalWidget* Outer = Make("Outer");
    Outer->WidgetTree = NewObject<UWidgetTree>(Outer);
    auto* Canvas = Outer->WidgetTree->ConstructWidget<UCanvasPanel>();
    Outer->WidgetTree->RootWidget = Canvas;
    auto* Box = Outer->WidgetTree->ConstructWidget<UVerticalBox>();
    auto* Folded = Outer->WidgetTree->ConstructWidget<UVerticalBox>();
    Canvas->AddChild(Box);
    Canvas->AddChild(Folded);
    UJournalWidget* Shown = Make("Shown");
    UJournalWidget* Under = Make("Under");
    Box->AddChild(Shown);
    Folded->AddChild(Under);
    Folded->SetVisibility(ESlateVisibility::Collapsed);

    // The tick is called directly on the widget, so it is the widget's own state and not a missing
    // viewport call that keeps it from running.
    FWidgetLayout::Tick(*Outer, 0.5f);
    EXPECT_EQ(TakeJournal(), "") << "not constructed: nothing ticks";
    Outer->AddToViewport();
    // Throws away the construct entries, so the next comparison holds ticks alone.
    TakeJournal();
    FWidgetLayout::Tick(*Outer, 0.5f);
    EXPECT_EQ(TakeJournal(), "Outer.Tick Shown.Tick") << "a collapsed panel stops its children's ticks";
    Folded->SetVisibility(ESlateVisibility::Hidden);
    FWidgetLayout::Tick(*Outer, 0.5f);
    EXPECT_EQ(TakeJournal(), "Outer.Tick Shown.Tick") << "so does a hidden one";
    // This visibility still shows the panel and just takes it out of hit tests, so Under ticks for
    // the first time here.
    Folded->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
    FWidgetLayout::Tick(*Outer, -1.0f);
    // Both odd deltas still tick every widget once, as the journal shows; they just add no time.
    FWidgetLayout::Tick(*Outer, std::nanf(""));
    EXPECT_EQ(TakeJournal(), "Outer.Tick Shown.Tick Under.Tick Outer.Tick Shown.Tick Under.Tick");
    EXPECT_FLOAT_EQ(Under->TickedSeconds, 0.0f) << "a negative or non-finite delta counts as 0";
    // Two ticks of 0.5 while Folded was not shown, then two that counted as 0. A single NaN let
    // through would have spoiled this sum for good.
    EXPECT_FLOAT_EQ(Shown->TickedSeconds, 1.0f);
}

TEST(Slider, AHorizontalStickPushedPastHalfMovesTheValueOneStep)
{
    auto* Slider = NewObject<USlider>();
    Slider->SetMaxValue(10.0f);
    Slider->SetStepSize(1.0f);
    Slider->SetValue(5.0f);
    // Feeds one stick reading straight into the slider's handler and tells whether it was taken,
    // so no focus or input routing is involved.
    auto Push = [&](const FKey& Key, float Amount) {
        return Slider->NativeOnAnalogValueChanged(FGeometry(), FAnalogInputEvent(Key, FModifierKeysState(), 0, false, 0, 0, Amount)).IsEventHandled();
    };
    EXPECT_TRUE(Push(EKeys::Gamepad_LeftX, 0.8f));
    EXPECT_FLOAT_EQ(Slider->GetValue(), 6.0f);
    // Either stick works, and its sign gives the direction. The amount does not scale the step:
    // 0.8 moved it by 1 and -0.9 moves it back by 1, from 6 to 5.
    EXPECT_TRUE(Push(EKeys::Gamepad_RightX, -0.9f));
    EXPECT_FLOAT_EQ(Slider->GetValue(), 5.0f);
    EXPECT_FALSE(Push(EKeys::Gamepad_LeftX, 0.4f)) << "within half its travel";
    // A full push on the vertical axis is refused because of the key, while the 0.4 above was
    // refused because of its amount. Neither may touch the value.
    EXPECT_FALSE(Push(EKeys::Gamepad_LeftY, 1.0f)) << "not a horizontal stick";
    EXPECT_FLOAT_EQ(Slider->GetValue(), 5.0f);
    Slider->SetValue(10.0f);
    // The push is handled although it changes nothing: 10 + 1 is held at the maximum of 10.
    EXPECT_TRUE(Push(EKeys::Gamepad_LeftX, 1.0f));
    EXPECT_FLOAT_EQ(Slider->GetValue(), 10.0f) << "held to the range";
}
