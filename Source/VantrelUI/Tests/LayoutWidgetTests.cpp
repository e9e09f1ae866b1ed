/*
 * Tests layout widgets by building them in code, or once from a bundled layout document, then
 * driving them directly and comparing exact sizes, visibilities and event lists. There is no real
 * input: clicks are delegate broadcasts, animation time is passed in by hand, and layout runs when
 * a test calls it with a fixed geometry. Widgets are therefore configured first, then built or
 * laid out, and read last. Delegates append to local vectors, so one comparison checks the number,
 * order and values of the events. The tests share a fixture that finds the first player and builds
 * spacers and header areas.
 */
#include "EngineTestFixture.h"
#include "UISystem/Settings/SettingTabWidget.h"
#include "UISystem/VantrelTextSettings.h"
#include "UISystem/Widgets/BareExpandableArea.h"
#include "UISystem/Widgets/NamedToggleableContainer.h"
#include "UISystem/Widgets/QSButtonBase.h"
#include "UISystem/Widgets/QSCommonScrollBox.h"
#include "UISystem/Widgets/QSCommonRichTextBlock.h"
#include "UISystem/Widgets/QSExpandableAreaWithButtonBase.h"
#include "UISystem/Widgets/RichInlineInputImage.h"
#include "UISystem/Widgets/ResponsiveCollapseBox.h"
#include "UISystem/Widgets/Slate/SBareExpandableArea.h"
#include "Content/AssetRegistry.h"
#include "Content/PaperSprite.h"
#include "Core/Paths.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "UI/CanvasPanel.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/Image.h"
#include "UI/NamedSlot.h"
#include "UI/Overlay.h"
#include "UI/SlateWidget.h"
#include "UI/TextBlock.h"
#include "UI/Spacer.h"
#include "UI/WidgetLayout.h"
#include "UI/UserWidget.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
// Each test gets a fresh instance, as TEST_F does, so widgets made in one are not reused in
// another. The helpers rely on the world and game instance of the base fixture.
class LayoutWidgets : public FEngineTest
{
protected:
    // PC and CommonInput look the player up on each call and check nothing for null, so both need
    // a world that already has its first player.
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    UCommonInputSubsystem* CommonInput() const { return GameInstance()->GetFirstGamePlayer()->GetSubsystem<UCommonInputSubsystem>(); }

    // Spacers stand in for real content because their desired size is exactly what was set, which
    // lets the expected layout numbers be worked out by hand. Outer is only the owning object; the
    // caller still has to add the spacer to a panel or slot.
    static USpacer* MakeSpacer(UObject* Outer, FVector2D Size)
    {
        auto* Spacer = NewObject<USpacer>(Outer);
        Spacer->SetSize(Size);
        return Spacer;
    }

    // A header area of the game's layout: every bound widget in one overlay, initialised for the first player.
    UQSExpandableAreaWithButtonBase* MakeHeaderArea(bool bExpandOnFirstFocusClick, bool bExpanded = false)
    {
        // The tree, the indicator sprites and the flags are all set before Initialize, which takes
        // the area's first look from them. A field written afterwards would not be part of that
        // setup.
        auto* Area = NewObject<UQSExpandableAreaWithButtonBase>(World());
        Area->WidgetTree = NewObject<UWidgetTree>(Area);
        auto* Root = NewObject<UOverlay>(Area->WidgetTree, nullptr, FName("Root"));
        Area->WidgetTree->RootWidget = Root;
        // The object names carry meaning: tests later read Area->Button, Area->IndentSpacer and
        // the like, yet nothing here assigns those fields. Initialize has to match them to the
        // tree by name, so renaming a widget here would break the binding.
        Root->AddChild(NewObject<UBareExpandableArea>(Area->WidgetTree, nullptr, FName("ExpandableArea")));
        auto* Button = NewObject<UQSButtonBase>(Area->WidgetTree, nullptr, FName("Button"));
        Button->SetOwningPlayer(PC());
        Root->AddChild(Button);
        Root->AddChild(NewObject<UOverlay>(Area->WidgetTree, nullptr, FName("ExpansionIndicatorContainer")));
        Root->AddChild(NewObject<UImage>(Area->WidgetTree, nullptr, FName("ExpansionIndicator")));
        Root->AddChild(NewObject<USpacer>(Area->WidgetTree, nullptr, FName("IndentSpacer")));
        Root->AddChild(NewObject<UNamedSlot>(Area->WidgetTree, nullptr, FName("ContentSlot")));
        Area->ExpandedIndicator = NewObject<UPaperSprite>(Area, nullptr, FName("Open"));
        Area->CollapsedIndicator = NewObject<UPaperSprite>(Area, nullptr, FName("Closed"));
        Area->bShouldExpandOnFirstFocusClick = bExpandOnFirstFocusClick;
        Area->bIsExpanded = bExpanded;
        Area->IndentSize = 30.0f;
        Area->SetOwningPlayer(PC());
        Area->Initialize();
        return Area;
    }
};
} // namespace

TEST_F(LayoutWidgets, AnAreaBuiltCollapsedShowsNoBodyUntilExpandedAndHidesItWhenTheRollInEnds)
{
    // The start state is written to the field directly, before the toolkit widget exists and
    // before a listener is bound, so it is not counted as a change. The slots are filled early
    // too, because new content makes the toolkit widget be built again.
    auto* Area = NewObject<UBareExpandableArea>(World());
    Area->bIsExpanded = false;
    Area->RolloutAnimationSeconds = 0.5f;
    Area->SetContentForSlot(FName("Header"), MakeSpacer(Area, {100.0, 20.0}));
    Area->SetContentForSlot(FName("Content"), MakeSpacer(Area, {80.0, 60.0}));
    std::vector<bool> Changes;
    Area->OnExpansionChanged.AddLambda([&](UBareExpandableArea*, bool bExpanded) { Changes.push_back(bExpanded); });
    // What shows the published flag hears each real change once, whichever path made it.
    std::vector<bool> Reported;
    // The callback reads the flag back from the area instead of taking it from the event, so it
    // also proves that the new value is stored before the notification goes out. The handle is
    // kept for unbinding at the end.
    const FDelegateHandle Reports = Area->GetFieldNotifier().AddFieldValueChangedDelegate(
        FName("bIsExpanded"), FFieldNotifier::FFieldValueChanged::FDelegate::CreateLambda([&](UObject* Object, FName Field) {
            EXPECT_EQ(Object, Area);
            EXPECT_EQ(Field, FName("bIsExpanded"));
            Reported.push_back(Area->GetIsExpanded());
        }));

    FWidgetLayout::LayOut(*Area, FGeometry{{}, {200.0, 200.0}, 1.0f});
    // The reference is held for the whole test, which works only because no slot content changes
    // after this point.
    SBareExpandableArea& Slate = Area->GetExpandableSlate();
    EXPECT_FALSE(Slate.IsBodyVisible());
    EXPECT_EQ(Area->GetDesiredSize(), FVector2D(100.0, 20.0)) << "a collapsed body adds nothing";

    Area->SetIsExpanded(true);
    EXPECT_TRUE(Slate.IsBodyVisible());
    EXPECT_FLOAT_EQ(Slate.GetRolloutAlpha(), 1.0f) << "without animation the curve jumps to its end";
    FWidgetLayout::LayOut(*Area, FGeometry{{}, {200.0, 200.0}, 1.0f});
    // Header and body stack: the width is the larger of 100 and 80, the height is 20 + 60 = 80.
    EXPECT_EQ(Area->GetDesiredSize(), FVector2D(100.0, 80.0));

    Area->SetIsExpanded_Animated(false);
    EXPECT_FALSE(Area->GetIsExpanded()) << "the state changes at once";
    // Half of the 0.5 second roll has passed. Rolling in leaves 0.5 cubed = 0.125 of the body, so
    // it must still be visible although the state already says collapsed.
    Slate.Advance(0.25f);
    EXPECT_TRUE(Slate.IsBodyVisible());
    EXPECT_NEAR(Slate.GetRolloutAlpha(), 0.125f, 1e-5f) << "rolling in eases cubic-in";
    Slate.Advance(0.25f);
    EXPECT_FALSE(Slate.IsBodyVisible()) << "the body hides when the curve reaches 0";
    EXPECT_FALSE(Slate.IsRolling());
    // One entry per call: the end of the roll adds no second event, since the state had already
    // changed when the roll began.
    EXPECT_EQ(Changes, (std::vector<bool>{true, false}));
    Area->SetIsExpanded(false);
    EXPECT_EQ(Reported, (std::vector<bool>{true, false})) << "setting the current state reports nothing";

    // Halfway out the alpha is 1 - 0.5 cubed = 0.875, the mirror image of the roll in. The roll is
    // left unfinished, so the next change arrives in the middle of an animation.
    Area->SetIsExpanded_Animated(true);
    Slate.Advance(0.25f);
    EXPECT_NEAR(Slate.GetRolloutAlpha(), 0.875f, 1e-5f) << "rolling out eases cubic-out from the start";

    // The toolkit widget's own change (its header clicked) is reported too.
    Slate.SetExpanded(false);
    // The third entry comes from the animated expand, the fourth from the collapse made on the
    // toolkit widget, which has to travel back to the area's flag to be reported.
    EXPECT_EQ(Reported, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(Area->GetFieldNotifier().RemoveFieldValueChangedDelegate(Reports));
    // This is a real change, from collapsed to expanded, so the count staying at 4 is due to the
    // removed delegate and not to an ignored call.
    Area->SetIsExpanded(true);
    EXPECT_EQ(Reported.size(), 4u) << "an unbound view hears nothing";
}

TEST_F(LayoutWidgets, TheNamedSlotsSwapTheHeaderAndBody)
{
    auto* Area = NewObject<UBareExpandableArea>(World());
    USpacer* First = MakeSpacer(Area, {10.0, 10.0});
    USpacer* Second = MakeSpacer(Area, {20.0, 20.0});
    Area->SetContentForSlot(FName("Header"), First);
    // Called for its effect: it builds the toolkit widget with the first header, so that the swap
    // below has to replace something already built. The widget is fetched again afterwards because
    // an earlier reference would point to the replaced one.
    Area->GetExpandableSlate();
    Area->SetContentForSlot(FName("Header"), Second);
    EXPECT_EQ(Area->GetContentForSlot(FName("Header")), Second);
    EXPECT_EQ(Area->GetExpandableSlate().GetHeader(), Second) << "the toolkit widget is built again with the new content";
    EXPECT_EQ(Area->GetContentForSlot(FName("Unknown")), nullptr);
    // The comparison is ordered, so Header must be listed before Content.
    EXPECT_EQ(Area->GetSlotNames(), (std::vector<FName>{FName("Header"), FName("Content")}));
}

TEST_F(LayoutWidgets, TheDemoSettingsTabFillsItsAreasHeaderAndBodyFromTheDocument)
{
    // The root is needed only while the assets load and the tab is created. It is cleared before
    // the first ASSERT, because a failing ASSERT returns from the test at once and would leave the
    // root set.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    // The hint's input pictures read only loaded tables, as the page's script leaves them.
    const UDataTable* InputImages = TSoftObjectPtr<UDataTable>(FSoftObjectPath("/Game/UI/Text/DT_InputImages.DT_InputImages")).LoadSynchronous();
    UClass* HintStyle = TSoftClassPtr<UCommonTextStyle>(FSoftObjectPath("/Game/UI/Text/BP_HintTextStyle.BP_HintTextStyle_C")).LoadSynchronous();
    UClass* Class = TSoftClassPtr<USettingTabWidget>(FSoftObjectPath("/Game/UI/Settings/WBP_DemoSettingsTab.WBP_DemoSettingsTab_C")).LoadSynchronous();
    CommonInput()->SetCurrentInputType(ECommonInputType::MouseAndKeyboard);
    // Symbols the bundled style maps to something other than the plain default text, so that its use shows.
    // The block builds its styles whenever it reads its text, so the symbols stay mapped to the test's end.
    struct FRestoreTextSettings
    {
        // Settings must be declared before Saved, because members are initialised in that order
        // and Saved copies the maps through it. The destructor puts the maps back even when an
        // ASSERT leaves the test early, which matters because the default object is shared by the
        // process.
        UVantrelTextSettings* Settings = GetMutableDefault<UVantrelTextSettings>();
        decltype(std::make_tuple(Settings->SizeMap, Settings->WeightMap, Settings->ColorMap)) Saved{Settings->SizeMap, Settings->WeightMap, Settings->ColorMap};
        ~FRestoreTextSettings() { std::tie(Settings->SizeMap, Settings->WeightMap, Settings->ColorMap) = Saved; }
    } const Restore;
    UVantrelTextSettings* Settings = Restore.Settings;
    // Each map is replaced as a whole and holds one entry. This has to happen before the tab is
    // created and before the expected style is converted below, since both read the maps.
    Settings->SizeMap = {{EFontSize::Small, 14.0f}};
    Settings->WeightMap = {{EFontWeight::Italic, FName("Italic")}};
    Settings->ColorMap = {{EFontColor::PaleBrown, FLinearColor(0.8f, 0.7f, 0.5f, 1.0f)}};
    auto* Tab = Class ? CreateWidget<USettingTabWidget>(PC(), Class) : nullptr;
    const auto* HintDefaults = HintStyle ? Cast<UCommonTextStyle>(HintStyle->GetDefaultObject()) : nullptr;
    // The expected style comes from the same style class that the hint should use, so the run
    // comparison checks the whole style. A missing class falls back to a default style here and is
    // caught by the assertions further down.
    const FTextBlockStyle Expected = HintDefaults ? HintDefaults->ToTextBlockStyle() : FTextBlockStyle();
    FAssetRegistry::Get().ClearContentRoot();
    ASSERT_NE(InputImages, nullptr);
    ASSERT_NE(HintStyle, nullptr);
    ASSERT_NE(Tab, nullptr);
    auto* Area = Tab->WidgetTree->FindWidget<UBareExpandableArea>(FName("KeyBindingsArea"));
    ASSERT_NE(Area, nullptr);
    EXPECT_TRUE(Area->GetIsExpanded());
    auto* Header = Cast<UTextBlock>(Area->GetContentForSlot(FName("Header")));
    ASSERT_NE(Header, nullptr);
    EXPECT_EQ(Header->GetText().ToString(), "Key bindings");
    auto* Hint = Cast<UQSCommonRichTextBlock>(Area->GetContentForSlot(FName("Content")));
    ASSERT_NE(Hint, nullptr);

    // The bundled style table's "Default" row styles the whole hint.
    ASSERT_NE(Hint->GetTextStyleClassSet(), nullptr);
    EXPECT_EQ(Hint->GetTextStyleClassSet()->GetRowStruct(), FQSCommonRichTextStyleClassRow::StaticStruct());
    // These check the expected style itself: 14, Italic and the brown colour come from the maps
    // set above. Without them, two plain default styles could compare equal and the hint would
    // seem styled.
    EXPECT_FLOAT_EQ(Expected.Font.Size, 14.0f);
    EXPECT_EQ(Expected.Font.TypefaceFontName, FName("Italic"));
    EXPECT_EQ(Expected.ColorAndOpacity, FLinearColor(0.8f, 0.7f, 0.5f, 1.0f));

    // The cancel tag resolves through the bundled decorator's table and follows the input type.
    const URichInlineInputImage* Key = nullptr;
    for (const FRichTextRun& Run : Hint->GetRuns())
    {
        // Keeps the first input image found and ignores later ones. Only text runs are compared
        // with the style.
        Key = Key ? Key : Cast<URichInlineInputImage>(Run.Widget);
        if (Run.Kind == ERichTextRunKind::Text)
        {
            EXPECT_EQ(Run.Style, Expected);
        }
    }
    EXPECT_EQ(Hint->GetDefaultTextStyle(), Expected);
    ASSERT_NE(Key, nullptr) << "the inputImgDT tag became an input image";
    EXPECT_EQ(Key->GetName(), "InputImage_Cancel");
    EXPECT_EQ(Key->GetShownKey(), EKeys::Escape);
    // Key is not fetched again after the switch, so the same image widget has to update itself.
    // The input type is then set back to mouse and keyboard.
    CommonInput()->SetCurrentInputType(ECommonInputType::Gamepad);
    EXPECT_EQ(Key->GetShownKey(), EKeys::Gamepad_FaceButton_Right);
    CommonInput()->SetCurrentInputType(ECommonInputType::MouseAndKeyboard);
}

// Without the option, the first click on a focused header only confirms the focus, and later
// clicks toggle: false, true, false. With it, the first click already toggles: true, false, true.
TEST_F(LayoutWidgets, AHeaderFocusedByHoverIsOnlyConfirmedByTheFirstClickWhenAskedTo)
{
    struct FCase
    {
        bool bExpandOnFirstFocusClick;
        std::vector<bool> ExpandedAfterEachClick;
    };
    for (const FCase& Case : {FCase{false, {false, true, false}}, FCase{true, {true, false, true}}})
    {
        UQSExpandableAreaWithButtonBase* Area = MakeHeaderArea(Case.bExpandOnFirstFocusClick);
        CommonInput()->SetCurrentInputType(ECommonInputType::MouseAndKeyboard);
        // Focus has to come before the clicks, because the first click after focus is the one the
        // option governs.
        Area->Button->SetKeyboardFocus();
        EXPECT_TRUE(Area->Button->GetSelected()) << "focus selects the header";
        std::vector<bool> Expanded;
        for (int32 Click = 0; Click < 3; ++Click)
        {
            Area->Button->OnClicked.Broadcast(Area->Button);
            Expanded.push_back(Area->bIsExpanded);
        }
        EXPECT_EQ(Expanded, Case.ExpandedAfterEachClick) << "expand on first focus click: " << Case.bExpandOnFirstFocusClick;
        // Focus is global to the widgets, so it is dropped before the next case focuses its own
        // button.
        UWidget::ClearKeyboardFocus();
    }
}

TEST_F(LayoutWidgets, TheHeaderAreaSetsItsPartsFromItsFields)
{
    UQSExpandableAreaWithButtonBase* Area = MakeHeaderArea(true);
    // The width is the IndentSize of 30 given by MakeHeaderArea; the spacer takes no height.
    EXPECT_EQ(Area->IndentSpacer->GetSize(), FVector2D(30.0, 0.0));
    EXPECT_EQ(Area->ExpansionIndicator->GetBrush().ResourceObject, Area->CollapsedIndicator);
    EXPECT_FALSE(Area->ContentSlot->GetIsEnabled());
    EXPECT_FALSE(Area->ExpandableArea->GetIsExpanded());
    EXPECT_EQ(Area->ExpansionIndicatorContainer->GetVisibility(), ESlateVisibility::HitTestInvisible);

    Area->SetExpanded(true);
    EXPECT_EQ(Area->ExpansionIndicator->GetBrush().ResourceObject, Area->ExpandedIndicator);
    EXPECT_TRUE(Area->ContentSlot->GetIsEnabled());
    EXPECT_TRUE(Area->ExpandableArea->GetIsExpanded());

    // The area is expanded at this point, so an accepted click would collapse it. Staying expanded
    // shows that the lock works in both directions, while the indicator's container leaves the
    // layout.
    Area->SetCanBeExpandedByUser(false);
    EXPECT_EQ(Area->ExpansionIndicatorContainer->GetVisibility(), ESlateVisibility::Collapsed);
    Area->Button->OnClicked.Broadcast(Area->Button);
    EXPECT_TRUE(Area->bIsExpanded) << "a user who may not expand it changes nothing";

    // Passed starts null, so the comparison fails if the area does not forward the button's style
    // change to its own delegate.
    UClass* Passed = nullptr;
    Area->OnChildButtonStyleChanged.AddLambda([&](UClass* Style) { Passed = Style; });
    Area->Button->OnStyleChanged.Broadcast(Area->Button, UCommonButtonStyle::StaticClass());
    EXPECT_EQ(Passed, UCommonButtonStyle::StaticClass());
}

TEST_F(LayoutWidgets, ACollapseBoxHidesAChildWiderThanItsSpaceOnEveryPass)
{
    struct FCase
    {
        double ChildWidth;
        bool bFits;
        ESlateVisibility ChildVisibility;
    };
    // The space is 100 wide, so 101 does not fit and 99 does: one unit on either side of the
    // limit.
    for (const FCase& Case : {FCase{101.0, false, ESlateVisibility::Hidden}, FCase{99.0, true, ESlateVisibility::Visible}})
    {
        auto* Box = NewObject<UResponsiveCollapseBox>(World());
        EXPECT_TRUE(Box->DoesChildFit()) << "true before it was laid out";
        Box->AddChild(MakeSpacer(Box, {Case.ChildWidth, 10.0}));
        std::vector<bool> Reports;
        Box->OnChildFitChanged.AddLambda([&](bool bFits) { Reports.push_back(bFits); });
        // Layout is invalidated before each pass so that both measure the child. The second pass
        // must agree with the first: a hidden child still has its width, so the box does not flip
        // back to showing it. Two equal reports also show that the delegate fires per pass, not
        // per change.
        for (int32 Pass = 0; Pass < 2; ++Pass)
        {
            Box->Invalidate(EInvalidateWidgetReason::Layout);
            FWidgetLayout::LayOut(*Box, FGeometry{{}, {100.0, 50.0}, 1.0f});
        }
        EXPECT_EQ(Box->DoesChildFit(), Case.bFits) << Case.ChildWidth;
        EXPECT_EQ(Box->GetContent()->GetVisibility(), Case.ChildVisibility) << Case.ChildWidth;
        EXPECT_EQ(Reports, (std::vector<bool>{Case.bFits, Case.bFits})) << Case.ChildWidth;
    }
}

TEST_F(LayoutWidgets, AContainerStartsShownAndRaisesOnlyRealChanges)
{
    auto* Container = NewObject<UNamedToggleableContainer>(World());
    EXPECT_TRUE(Container->IsShown());
    EXPECT_EQ(Container->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
    Container->AddChild(MakeSpacer(Container, {40.0, 40.0}));
    std::vector<bool> Raised;
    Container->ShownStateChanged.AddLambda([&](bool bShown) { Raised.push_back(bShown); });

    // The listener is already bound, so an event for the unchanged value would be caught. Only the
    // later hide and show may appear in Raised.
    Container->SetShown(true);
    EXPECT_TRUE(Raised.empty()) << "the current value raises nothing";
    Container->SetShown(false);
    // Hidden is used rather than Collapsed, which would give up the 40 by 40 space checked below.
    EXPECT_EQ(Container->GetBoxVisibility(), ESlateVisibility::Hidden);
    FWidgetLayout::LayOut(*Container, FGeometry{{}, {100.0, 100.0}, 1.0f});
    EXPECT_EQ(Container->GetDesiredSize(), FVector2D(40.0, 40.0)) << "a hidden child keeps its space";
    Container->SetShown(true);
    EXPECT_EQ(Container->GetBoxVisibility(), ESlateVisibility::SelfHitTestInvisible);
    EXPECT_EQ(Raised, (std::vector<bool>{false, true}));
}

TEST_F(LayoutWidgets, TheScrollBoxRegistersForGamepadScrollEachTimeItGoesOnScreen)
{
    auto* Screen = NewObject<UUserWidget>(World());
    Screen->WidgetTree = NewObject<UWidgetTree>(Screen);
    auto* Box = NewObject<UQSCommonScrollBox>(Screen->WidgetTree, nullptr, FName("Scroll"));
    Screen->WidgetTree->RootWidget = Box;
    Screen->SetOwningPlayer(PC());
    UCommonUIActionRouterBase* Router = GameInstance()->GetFirstGamePlayer()->GetSubsystem<UCommonUIActionRouterBase>();
    ASSERT_NE(Router, nullptr);

    // The box's own mark and the router's list are separate. For a box outside a screen, enabling
    // sets the mark but the router does not know the box, so neither can stand in for the other.
    auto* Loose = NewObject<UQSCommonScrollBox>(World());
    Loose->DisableGamepadScroll();
    EXPECT_FALSE(Loose->IsRegisteredAsScrollRecipient()) << "a box that never registered only clears the mark";
    Loose->EnableGamepadScroll();
    EXPECT_TRUE(Loose->IsRegisteredAsScrollRecipient()) << "the mark is set without a box on screen";
    EXPECT_FALSE(Router->IsScrollRecipient(Loose));

    Box->bAutoRegisterAsScrollRecipient = true;
    // The second round shows that leaving the screen resets the box fully, so that the same box
    // can register again.
    for (int32 Round = 0; Round < 2; ++Round)
    {
        Screen->AddToViewport(0);
        EXPECT_TRUE(Router->IsScrollRecipient(Box)) << "round " << Round;
        Screen->RemoveFromParent();
        EXPECT_FALSE(Router->IsScrollRecipient(Box)) << "released with the screen, round " << Round;
        EXPECT_FALSE(Box->IsRegisteredAsScrollRecipient());
    }
    // Changed while the screen is off, since the flag takes effect when the box goes on screen.
    Box->bAutoRegisterAsScrollRecipient = false;
    Screen->AddToViewport(0);
    EXPECT_FALSE(Router->IsScrollRecipient(Box));

    UWidget* Thumb = MakeSpacer(Box, {4.0, 4.0});
    Box->SetContentForSlot(FName("ThumbContent"), Thumb);
    EXPECT_EQ(Box->GetContentForSlot(FName("ThumbContent")), Thumb);
    EXPECT_EQ(Box->GetThumbContent(), Thumb);
}

TEST_F(LayoutWidgets, TheThumbContentRidesTheScrollBarAlongTheBoxsFarSide)
{
    // Four rows of 100 in a view of 200: the thumb is half the bar and follows the offset.
    auto* Box = NewObject<UQSCommonScrollBox>(World());
    for (int32 Row = 0; Row < 4; ++Row)
    {
        Box->AddChild(MakeSpacer(Box, {50.0, 100.0}));
    }
    UWidget* Thumb = MakeSpacer(Box, {6.0, 1.0});
    // Written to the field before AddToViewport, because the box picks it up while it is being
    // built. A box already built takes new thumb content through SetContentForSlot, as the end of
    // this test does.
    Box->ThumbContent = Thumb; // as a layout document fills it
    auto* Screen = NewObject<UUserWidget>(World());
    Screen->WidgetTree = NewObject<UWidgetTree>(Screen);
    Screen->WidgetTree->RootWidget = Box;
    Screen->SetOwningPlayer(PC());
    Screen->AddToViewport(0);
    EXPECT_EQ(Box->GetThumbContent(), Thumb) << "the field goes into the thumb when the box is built";

    // The offset is set between two layouts: the first measures the current rows, and the second
    // places the thumb for the new offset. The result is read from cached geometry, which holds
    // only what the last layout stored.
    const auto ThumbAt = [&](float Offset) {
        FWidgetLayout::LayOut(*Box, FGeometry{{}, {300.0, 200.0}, 1.0f});
        Box->SetScrollOffset(Offset);
        FWidgetLayout::LayOut(*Box, FGeometry{{}, {300.0, 200.0}, 1.0f});
        const FGeometry Own = Thumb->GetCachedGeometry();
        return std::tuple(Own.Position, Own.LocalSize);
    };
    // The thumb sits at x = 300 - 6 = 294 and is 200 / 400 of the 200 high bar, so 100 tall; the
    // spacer's own height of 1 is not used. Its position is offset / 400 * 200, so 100 gives 50.
    // An offset of 1000 is held to 400 - 200 = 200, which gives 100.
    EXPECT_EQ(ThumbAt(0.0f), std::tuple(FVector2D(294.0, 0.0), FVector2D(6.0, 100.0)));
    EXPECT_EQ(ThumbAt(100.0f), std::tuple(FVector2D(294.0, 50.0), FVector2D(6.0, 100.0)));
    EXPECT_EQ(ThumbAt(1000.0f), std::tuple(FVector2D(294.0, 100.0), FVector2D(6.0, 100.0))) << "the offset stops at the end";
    EXPECT_EQ(Box->GetDesiredSize(), FVector2D(50.0, 400.0)) << "the thumb is no scrolled content";

    // Clearing the rows leaves the thumb in place, as it is not one of the children. The single
    // row of 100 fits into 200, so the thumb fills the bar instead of growing past it.
    Box->ClearChildren();
    Box->AddChild(MakeSpacer(Box, {50.0, 100.0}));
    EXPECT_EQ(ThumbAt(0.0f), std::tuple(FVector2D(294.0, 0.0), FVector2D(6.0, 200.0))) << "all of the bar while everything fits";

    // Null is a valid value and empties the slot. The spacer object still exists, so the lost
    // cached geometry shows that the box let go of it.
    Box->SetContentForSlot(FName("ThumbContent"), nullptr);
    EXPECT_EQ(Box->GetThumbContent(), nullptr);
    EXPECT_FALSE(Thumb->HasCachedGeometry()) << "the old thumb is released";
}
