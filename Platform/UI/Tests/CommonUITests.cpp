// The common UI toolkit's widget side: activation in stacks, queues and switchers, back handling, buttons and their
// groups, and the text and action widgets.
#include "EngineTestFixture.h"
#include "UITestTypes.h"
#include "Core/Log.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "UI/CommonUI/CommonActionWidget.h"
#include "UI/CommonUI/CommonInputBaseControllerData.h"
#include "UI/InputKeySelector.h"
#include "UI/CommonUI/CommonActivatableWidgetQueue.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonActivatableWidgetSwitcher.h"
#include "UI/CommonUI/CommonButtonGroupBase.h"
#include "UI/CommonUI/CommonTextBlock.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

namespace
{
// Changes nothing but the font size, so the text test can tell from the measured size that the
// style was applied.
class UBigTextStyle : public UCommonTextStyle
{
    QS_CLASS(UBigTextStyle, UCommonTextStyle)
public:
    UBigTextStyle() { Font.Size = 48.0f; }
};
} // namespace
QS_IMPLEMENT_CLASS(UBigTextStyle, "PlatformUITests")

namespace
{
class CommonUITest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The journal is shared by all tests of the program, so entries left by an earlier one are
        // dropped before each test.
        UIJournal().clear();
    }
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    // Adds a screen labelled Label, its init callback writing "Label.Init" and running More.
    UJournalScreen* Add(UCommonActivatableWidgetContainerBase& Container, const char* Label, std::function<void()> More = {})
    {
        // The callback runs before the screen is activated, so the two subscriptions catch even
        // its first activation. More runs last, after the Init entry, and may change the container
        // while the new screen is still being added. Label is captured as a bare pointer and must
        // outlive the screen; the tests pass literals.
        return Container.AddWidget<UJournalScreen>(UJournalScreen::StaticClass(), [this, Label, More](UJournalScreen& Screen) {
            Screen.Label = Label;
            Screen.OnActivated().AddLambda([Label] { UIJournal().push_back(FString(Label) + ".OnActivated"); });
            Screen.OnDeactivated().AddLambda([Label] { UIJournal().push_back(FString(Label) + ".OnDeactivated"); });
            UIJournal().push_back(FString(Label) + ".Init");
            if (More)
            {
                More();
            }
        });
    }
    // Lists the container's widgets in order, an active one marked with a star and each followed
    // by a space: A and an active B give "A B* ", trailing space included.
    static FString Labels(const UCommonActivatableWidgetContainerBase& Container)
    {
        FString Out;
        for (const UCommonActivatableWidget* Widget : Container.GetWidgetList())
        {
            // The cast is unchecked, so this may only be used on containers filled through Add.
            Out += static_cast<const UJournalScreen*>(Widget)->Label + (Widget->IsActivated() ? "*" : "") + " ";
        }
        return Out;
    }
};
} // namespace

TEST_F(CommonUITest, AStackActivatesItsTopAfterDeactivatingTheOneBelow)
{
    auto* Stack = NewObject<UCommonActivatableWidgetStack>(World());
    EXPECT_EQ(Stack->GetActiveWidget(), nullptr) << "an empty stack shows nothing";
    UJournalScreen* A = Add(*Stack, "A");
    EXPECT_EQ(TakeJournal(), "A.Init A.NativeOnActivated A.OnActivated");
    EXPECT_EQ(A->GetOwningPlayer(), nullptr) << "a stack of no player's widget";
    UJournalScreen* B = Add(*Stack, "B");
    // B is created and initialised while A is still active; A deactivates only when B is about to
    // take its place.
    EXPECT_EQ(TakeJournal(), "B.Init A.NativeOnDeactivated A.OnDeactivated B.NativeOnActivated B.OnActivated");
    Add(*Stack, "C");
    TakeJournal();
    // B is covered by C at this point. It leaves the list silently, which is why A and not B is
    // activated when C goes.
    Stack->RemoveWidget(*B);
    EXPECT_EQ(TakeJournal(), "") << "removing a widget that is not the top changes no activation";
    Stack->RemoveWidget(*Stack->GetActiveWidget());
    EXPECT_EQ(TakeJournal(), "C.NativeOnDeactivated C.OnDeactivated A.NativeOnActivated A.OnActivated");
    EXPECT_EQ(Stack->GetActiveWidget(), A);
    // The stack listens to the widgets it shows: deactivating one from outside has the same effect
    // as removing it.
    A->DeactivateWidget();
    EXPECT_EQ(Stack->GetNumWidgets(), 0) << "a shown widget that deactivates itself leaves";
    EXPECT_EQ(Stack->GetActiveWidget(), nullptr);

    FLogCapture Log;
    // The class is checked before anything is created or listed, so a wrong class gives null and
    // the stack stays as it was.
    EXPECT_EQ(Stack->AddWidget(UJournalWidget::StaticClass()), nullptr);
    EXPECT_TRUE(Log.Contains("JournalWidget is no activatable-widget class"));
    EXPECT_EQ(Stack->GetNumWidgets(), 0);
}

TEST_F(CommonUITest, AnInitCallbackThatChangesTheStackLeavesItConsistent)
{
    auto* Stack = NewObject<UCommonActivatableWidgetStack>(World());
    Add(*Stack, "A");
    // B enters the list only after its callback returns. C, added inside the callback, is
    // therefore already in place, and B lands on top of it and is the active one.
    Add(*Stack, "B", [&] { Add(*Stack, "C"); });
    EXPECT_EQ(Labels(*Stack), "A C B* ") << "the widget added inside the callback goes below the one being added";
    TakeJournal();
    // The callback removes B while D waits to be added. C is uncovered and activated, then at once
    // deactivated again as D goes over it, so the stack never works from the top it had before the
    // callback.
    Add(*Stack, "D", [&] { Stack->RemoveWidget(*Stack->GetActiveWidget()); });
    EXPECT_EQ(TakeJournal(), "D.Init B.NativeOnDeactivated B.OnDeactivated C.NativeOnActivated C.OnActivated C.NativeOnDeactivated C.OnDeactivated "
                         "D.NativeOnActivated D.OnActivated");
    EXPECT_EQ(Labels(*Stack), "A C D* ");
    // The clear takes A, C and D, but E is not yet in the list and survives as the only widget.
    Add(*Stack, "E", [&] { Stack->ClearWidgets(); });
    EXPECT_EQ(Labels(*Stack), "E* ");
}

TEST_F(CommonUITest, AQueueShowsItsWidgetsOneAtATimeInArrivalOrder)
{
    auto* Queue = NewObject<UCommonActivatableWidgetQueue>(World());
    std::vector<FString> Shown;
    Queue->OnDisplayedWidgetChanged.AddLambda([&Shown](UCommonActivatableWidget* Widget) {
        Shown.push_back(Widget ? static_cast<UJournalScreen*>(Widget)->Label : FString("none"));
    });
    // The queue is empty, so A is shown at once. B and C only wait, and waiting widgets are not
    // active.
    UJournalScreen* A = Add(*Queue, "A");
    Add(*Queue, "B");
    UJournalScreen* C = Add(*Queue, "C");
    EXPECT_EQ(Labels(*Queue), "A* B C ");
    A->DeactivateWidget();
    EXPECT_EQ(Labels(*Queue), "B* C ");
    // C is removed before its turn came, so no display change is announced for it.
    Queue->RemoveWidget(*C);
    EXPECT_EQ(Labels(*Queue), "B* ");
    auto* B = static_cast<UJournalScreen*>(Queue->GetActiveWidget());
    EXPECT_FALSE(B->HandleBackAction()) << "no back handler";
    B->bIsBackHandler = true;
    // The action counts as handled although the screen stays: the return value tells that the back
    // was taken, not that the widget closed.
    B->bKeepsOnBack = true;
    EXPECT_TRUE(B->HandleBackAction());
    EXPECT_TRUE(B->IsActivated()) << "a subclass may handle the back action otherwise";
    B->bKeepsOnBack = false;
    EXPECT_TRUE(B->HandleBackAction());
    EXPECT_EQ(Queue->GetNumWidgets(), 0) << "a back handler deactivates and leaves";
    // One entry for each change of the shown widget. The last comes with a null widget when the
    // queue runs empty, so a listener must expect null.
    EXPECT_EQ(Shown, (std::vector<FString>{"A", "B", "none"}));
}

TEST_F(CommonUITest, AContainerTellsOfItsTransitionsAndActivatesItsShownWidgetOnTheScreen)
{
    auto* Holder = CreateWidget<UJournalWidget>(PC());
    Holder->Rename("Holder");
    Holder->WidgetTree = NewObject<UWidgetTree>(Holder);
    // Built in the tree of a widget that belongs to a player, the stack passes that player on to
    // its screens. The stacks made directly in the world above have none to pass.
    auto* Stack = Holder->WidgetTree->ConstructWidget<UCommonActivatableWidgetStack>();
    Holder->WidgetTree->RootWidget = Stack;
    // Transitions are timed by the core ticker, which the test advances by hand, so no real time
    // passes.
    Stack->TransitionDuration = 0.5f;
    std::vector<bool> Transitions;
    Stack->OnTransitioningChanged.AddLambda([&Transitions](UCommonActivatableWidgetContainerBase*, bool bTransitioning) { Transitions.push_back(bTransitioning); });
    UJournalScreen* A = Add(*Stack, "A");
    EXPECT_EQ(A->GetOwningPlayer(), PC()) << "made for the stack's player";
    EXPECT_EQ(Transitions, std::vector<bool>{true});
    FTSTicker::GetCoreTicker().Tick(0.25f);
    // The switch comes 0.25 s into A's transition and starts the 0.5 s again. The end moves from
    // 0.5 s to 0.75 s, the third tick, and the restart is not announced as a second beginning.
    Add(*Stack, "B");
    FTSTicker::GetCoreTicker().Tick(0.25f);
    EXPECT_TRUE(Stack->IsTransitioning()) << "a switch during one makes it last";
    FTSTicker::GetCoreTicker().Tick(0.25f);
    EXPECT_EQ(Transitions, (std::vector<bool>{true, false}));

    TakeJournal();
    Holder->AddToViewport();
    EXPECT_EQ(TakeJournal(), "Holder.Construct") << "the shown one is active already";
    Holder->RemoveFromParent();
    // A was covered and so already inactive: it only destructs. B was shown and deactivates first,
    // before its own destruct.
    EXPECT_EQ(TakeJournal(), "Holder.Destruct A.Destruct B.NativeOnDeactivated B.OnDeactivated B.Destruct") << "the shown one deactivates as it destructs";
    EXPECT_EQ(Stack->GetNumWidgets(), 2) << "and stays in its stack";
    Holder->AddToViewport();
    EXPECT_TRUE(Stack->GetActiveWidget()->IsActivated()) << "active again on the screen";
}

TEST_F(CommonUITest, AWidgetThatActivatesItselfDoesSoWhenItConstructs)
{
    auto* Screen = CreateWidget<UJournalScreen>(PC());
    // Set before the widget goes to the viewport, because construction is the moment at which the
    // flag is acted on.
    Screen->bAutoActivate = true;
    Screen->AddToViewport();
    EXPECT_TRUE(Screen->IsActivated());
    Screen->RemoveFromParent();
    EXPECT_FALSE(Screen->IsActivated());
    // The label was never set, so the default name Screen appears. Deactivation comes ahead of the
    // destruct.
    EXPECT_EQ(TakeJournal(), "Screen.NativeOnActivated Screen.NativeOnDeactivated Screen.Destruct");
}

TEST_F(CommonUITest, AnActivatableSwitcherDeactivatesTheChildItLeavesThenActivatesTheNext)
{
    auto* Switcher = NewObject<UCommonActivatableWidgetSwitcher>(World());
    auto* First = CreateWidget<UJournalScreen>(PC());
    First->Label = "First";
    auto* Second = CreateWidget<UJournalScreen>(PC());
    Second->Label = "Second";
    Switcher->AddChild(First);
    Switcher->AddChild(Second);
    // Adding children activates nothing here; this call activates the first child, which gives the
    // first entry checked below.
    Switcher->ActivateActiveWidget();
    // Starts at a value that is no valid index, so an announcement that never came could not pass
    // for one.
    int32 Announced = -1;
    Switcher->OnActiveWidgetIndexChanged.AddLambda([&Announced](UWidget*, int32 Index) { Announced = Index; });
    Switcher->SetActiveWidgetIndex(1);
    // Only the native entries appear, since these screens were not made through Add and nobody
    // subscribed to their delegates.
    EXPECT_EQ(TakeJournal(), "First.NativeOnActivated First.NativeOnDeactivated Second.NativeOnActivated");
    EXPECT_EQ(Announced, 1);
    // Index 5 is brought down to 1, the last of two children. That is the current index, so the
    // child is not deactivated and activated again.
    Switcher->SetActiveWidgetIndex(5);
    EXPECT_EQ(TakeJournal(), "") << "held at the last child, which is shown already";
}

TEST_F(CommonUITest, AButtonKeepsItsStatesAndRaisesItsEventsInOrder)
{
    auto* Button = CreateWidget<UJournalButton>(PC());
    FString Events;
    Button->OnClicked.AddLambda([&Events](UCommonButtonBase*) { Events += "click "; });
    Button->OnDoubleClicked.AddLambda([&Events](UCommonButtonBase*) { Events += "double "; });
    Button->OnSelected.AddLambda([&Events](UCommonButtonBase*) { Events += "selected "; });
    Button->OnDeselected.AddLambda([&Events](UCommonButtonBase*) { Events += "deselected "; });
    Button->OnPressed.AddLambda([&Events](UCommonButtonBase*) { Events += "pressed "; });
    Button->OnReleased.AddLambda([&Events](UCommonButtonBase*) { Events += "released "; });
    Button->OnHovered.AddLambda([&Events](UCommonButtonBase*) { Events += "hovered "; });
    Button->OnUnhovered.AddLambda([&Events](UCommonButtonBase*) { Events += "unhovered "; });

    // The handlers are called directly, as the button's input would call them, so each event can
    // be traced to one call.
    Button->HandleButtonHovered();
    Button->HandleButtonPressed();
    Button->HandleButtonReleased();
    Button->HandleButtonClicked();
    Button->HandleButtonDoubleClicked();
    Button->HandleButtonUnhovered();
    EXPECT_EQ(Events, "hovered pressed released click double unhovered ");
    Events.clear();

    Button->SetIsSelectable(true);
    // The first click selects and then reports the click, in that order, so a click listener
    // already sees the button selected. The second is refused altogether, without a click event.
    Button->HandleButtonClicked();
    Button->HandleButtonClicked();
    EXPECT_EQ(Events, "selected click ") << "a selected button that does not toggle takes no second click";
    // The third click is let through and raises click alone: the button is selected already and
    // may not yet be deselected by a click.
    Button->SetIsInteractableWhenSelected(true);
    Button->HandleButtonClicked();
    // Now the fourth click deselects, again before the click event.
    Button->SetIsToggleable(true);
    Button->HandleButtonClicked();
    EXPECT_EQ(Events, "selected click click deselected click ");
    Events.clear();

    Button->HandleButtonHovered();
    Button->SetIsInteractionEnabled(false);
    EXPECT_FALSE(Button->IsHovered()) << "turning interaction off ends the hover";
    // Neither this click nor the hover after it is taken while interaction is off, and the later
    // click on the disabled button is not taken either. The string stays at the one hover and its
    // end.
    Button->HandleButtonClicked();
    Button->HandleButtonHovered();
    Button->SetIsInteractionEnabled(true);
    Button->SetIsEnabled(false);
    Button->HandleButtonClicked();
    EXPECT_EQ(Events, "hovered unhovered ");

    Button->SetIsEnabled(true);
    std::vector<UClass*> Styles;
    Button->OnStyleChanged.AddLambda([&Styles](UCommonButtonBase*, UClass* Style) { Styles.push_back(Style); });
    Button->SetStyle(UCommonButtonStyle::StaticClass());
    // The same style a second time is no change, so listeners hear of it once.
    Button->SetStyle(UCommonButtonStyle::StaticClass());
    EXPECT_EQ(Styles, std::vector<UClass*>{UCommonButtonStyle::StaticClass()});
}

TEST_F(CommonUITest, AButtonThatLeavesInItsClickDestructsAfterItAndRaisesNothingMore)
{
    auto* Button = CreateWidget<UJournalButton>(PC());
    Button->Rename("Close");
    Button->AddToViewport();
    // Hovered beforehand, so that the unhover inside the click handler has something to end and
    // would raise its event if the button still reacted.
    Button->HandleButtonHovered();
    bool bHoveredAgain = false;
    Button->OnUnhovered.AddLambda([&bHoveredAgain](UCommonButtonBase*) { bHoveredAgain = true; });
    Button->OnClicked.AddLambda([](UCommonButtonBase* Clicked) {
        // The button leaves the screen in the middle of its own click. The destruct waits until
        // the handler has returned, hence Clicked before Close.Destruct in the journal.
        Clicked->RemoveFromParent();
        UIJournal().push_back("Clicked");
        Clicked->HandleButtonUnhovered();
        // If this nested click were taken, it would run this same handler again from within
        // itself.
        Clicked->HandleButtonClicked();
    });
    UIJournal().clear();
    Button->HandleButtonClicked();
    EXPECT_EQ(TakeJournal(), "Clicked Close.Destruct");
    EXPECT_FALSE(bHoveredAgain);
    EXPECT_FALSE(Button->IsConstructed());
}

TEST_F(CommonUITest, AGroupThatRequiresASelectionAlwaysHasOne)
{
    auto* Group = NewObject<UCommonButtonGroupBase>(World());
    std::vector<UCommonButtonBase*> Buttons;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        auto* Button = CreateWidget<UJournalButton>(PC());
        Button->SetIsSelectable(true);
        // Toggleable buttons could normally be deselected by a click; the group has to prevent
        // that for the one it has selected.
        Button->SetIsToggleable(true);
        Buttons.push_back(Button);
    }
    std::vector<int32> Changes;
    Group->OnSelectedButtonBaseChanged.AddLambda([&Changes](UCommonButtonBase*, int32 Index) { Changes.push_back(Index); });
    // Set while the group is still empty, so the first button added is selected at once.
    Group->SetSelectionRequired(true);
    for (UCommonButtonBase* Button : Buttons)
    {
        Group->AddWidget(Button);
    }
    EXPECT_EQ(Group->GetSelectedButtonIndex(), 0) << "the first button added";
    Buttons[0]->HandleButtonClicked();
    EXPECT_TRUE(Buttons[0]->GetSelected()) << "the selected button cannot deselect itself";
    Buttons[2]->HandleButtonClicked();
    EXPECT_FALSE(Buttons[0]->GetSelected());
    EXPECT_EQ(Group->GetSelectedButtonBase(), Buttons[2]);
    Group->SelectNextButton();
    EXPECT_EQ(Group->GetSelectedButtonIndex(), 0) << "wrapping round";
    // False asks for no wrapping: at index 0 there is no previous button, so the selection stays
    // and no change is announced.
    Group->SelectPreviousButton(false);
    EXPECT_EQ(Group->GetSelectedButtonIndex(), 0) << "no wrapping asked";
    Group->RemoveWidget(Buttons[0]);
    // The indices move up when the first button leaves: Buttons[1] is now at index 0. Its
    // selection is announced as 0 although the index was 0 before, because the button is another
    // one.
    EXPECT_EQ(Group->GetSelectedButtonBase(), Buttons[1]) << "the selected one left: the first remaining one";
    Group->DeselectAll();
    EXPECT_EQ(Group->GetSelectedButtonIndex(), INDEX_NONE);
    // First button added 0, click on the third 2, next with wrapping 0, removal of the selected
    // one 0, DeselectAll INDEX_NONE. The click on the selected button and the previous without
    // wrapping add nothing.
    EXPECT_EQ(Changes, (std::vector<int32>{0, 2, 0, 0, INDEX_NONE}));
}

TEST_F(CommonUITest, TextAndActionWidgetsTakeTheirStyleAndTheirDisplay)
{
    auto* Text = NewObject<UCommonTextBlock>(World());
    Text->SetText(FText::FromString("abc"));
    Text->SetStyle(UBigTextStyle::StaticClass());
    // The desired size is read from the last layout pass, so one is forced after the style and
    // text are set.
    Text->ForceLayoutPrepass();
    // Each of the three characters measures half the font size, 24, giving a width of 72; the line
    // height is 1.25 times 48, which is 60.
    EXPECT_EQ(Text->GetDesiredSize(), FVector2D(3 * 24.0, 60.0)) << "the style's 48 points";

    auto* Action = NewObject<UCommonActionWidget>(World());
    FSlateBrush Icon;
    Icon.ResourceName = FName("Key_E");
    Icon.ImageSize = FVector2D(40.0, 40.0);
    Action->SetActionDisplay(FText::FromString("Open"), FKey("E"), Icon);
    Action->ForceLayoutPrepass();
    EXPECT_EQ(Action->GetDisplayText().ToString(), "Open");
    EXPECT_EQ(Action->GetKey(), FKey("E"));
    EXPECT_EQ(Action->GetDesiredSize(), FVector2D(40.0, 40.0)) << "the key's icon";
}

TEST(CommonInputControllerData, AKeyOrAnExactKeyListHasTheToolkitsIcon)
{
    auto* Data = NewObject<UCommonInputBaseControllerData>(GetTransientPackage());
    FSlateBrush E;
    E.ResourceName = FName("Key_E");
    FSlateBrush ShiftE;
    ShiftE.ResourceName = FName("Key_Shift_E");
    Data->InputBrushDataMap[FKey("E")] = E;
    // A key set is matched as an ordered list: LeftShift then E finds this icon, E then LeftShift
    // does not.
    Data->InputBrushKeySets.push_back({{FKey("LeftShift"), FKey("E")}, ShiftE});
    FSlateBrush Out;
    ASSERT_TRUE(Data->TryGetInputBrush(Out, FKey("E")));
    EXPECT_EQ(Out.ResourceName, FName("Key_E"));
    ASSERT_TRUE(Data->TryGetInputBrush(Out, std::vector<FKey>{FKey("E")})) << "a list of one is the key";
    EXPECT_EQ(Out.ResourceName, FName("Key_E"));
    ASSERT_TRUE(Data->TryGetInputBrush(Out, std::vector<FKey>{FKey("LeftShift"), FKey("E")}));
    EXPECT_EQ(Out.ResourceName, FName("Key_Shift_E"));
    // Passed to three lookups that fail, an unknown order, an unknown key and an empty list. It
    // must still be empty afterwards, since a failed lookup leaves the caller's brush alone.
    FSlateBrush Untouched;
    EXPECT_FALSE(Data->TryGetInputBrush(Untouched, std::vector<FKey>{FKey("E"), FKey("LeftShift")})) << "another order";
    EXPECT_FALSE(Data->TryGetInputBrush(Untouched, FKey("Q")));
    EXPECT_FALSE(Data->TryGetInputBrush(Untouched, std::vector<FKey>{}));
    EXPECT_TRUE(Untouched.IsEmpty());
}

namespace
{
// The using declaration makes the key handler callable from the test, which sends it key events
// without a window or focus.
class UTestKeySelector : public UInputKeySelector
{
    QS_CLASS(UTestKeySelector, UInputKeySelector)
public:
    using UInputKeySelector::NativeOnKeyDown;
};
} // namespace
QS_IMPLEMENT_CLASS(UTestKeySelector, "PlatformUITests")

TEST(InputKeySelector, AWaitingSelectorTakesTheNextKeyWithItsModifiersAndSaysSo)
{
    auto* Selector = NewObject<UTestKeySelector>(GetTransientPackage());
    Selector->KeySelectionText = FText::FromString("Press a key");
    Selector->NoKeySpecifiedText = FText::FromString("Empty");
    std::vector<FInputChord> Selected;
    int32 Changes = 0;
    Selector->OnKeySelected.AddLambda([&Selected](const FInputChord& Chord) { Selected.push_back(Chord); });
    Selector->OnIsSelectingKeyChanged.AddLambda([&Changes] { ++Changes; });
    EXPECT_EQ(Selector->GetLabelText().ToString(), "Empty");
    FModifierKeysState Shift;
    Shift.bIsLeftShiftDown = true;
    // While not waiting, the selector leaves the key unhandled for others and selects nothing.
    EXPECT_FALSE(Selector->NativeOnKeyDown({}, FKeyEvent(FKey("E"), Shift, 0, false)).IsEventHandled()) << "not waiting";
    Selector->SetIsSelectingKey(true);
    // The second call sets the state it already has, so the count of changes stays at 1.
    Selector->SetIsSelectingKey(true);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Selector->GetLabelText().ToString(), "Press a key");
    // The same event as before is now taken. Its left shift becomes the chord's shift flag, while
    // E alone is the chord's key.
    EXPECT_TRUE(Selector->NativeOnKeyDown({}, FKeyEvent(FKey("E"), Shift, 0, false)).IsEventHandled());
    ASSERT_EQ(Selected.size(), 1u);
    EXPECT_EQ(Selected[0].Key, FKey("E"));
    EXPECT_TRUE(Selected[0].bShift);
    EXPECT_FALSE(Selector->GetIsSelectingKey());
    // Taking a key ends the waiting by itself, which is the second change; no call to
    // SetIsSelectingKey(false) is needed.
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Selector->GetLabelText().ToString(), FKey("E").GetDisplayName().ToString());
}
