/*
 * Checks how text styles turn symbolic sizes, weights, colours and tints into fonts and colours,
 * and how rich text turns tags into styled runs or inline icons. The fixture supplies the symbol
 * maps as config text and swaps in an input display double that the tests fill with icons. Each
 * test then builds a text block, applies a style, table or decorator, and reads back the font, the
 * runs or the brushes. Styles are applied from their classes' default objects, which all tests in
 * the process share, so a test that edits one has to restore it.
 */
#include "EngineTestFixture.h"
#include "PresentationDoubles.h"
#include "UISystem/VantrelTextSettings.h"
#include "UISystem/VantrelTextStyle.h"
#include "UISystem/Widgets/QSCommonRichTextBlock.h"
#include "UISystem/Widgets/QSCommonTextBlock.h"
#include "UISystem/Widgets/RichInlineInputImage.h"
#include "UISystem/Widgets/RichTextBlockInputImageDecorator.h"
#include "Content/Texture2D.h"
#include "Core/Log.h"
#include "ServiceDoubles.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"
#include "UI/RichTextBlockImageDecorator.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

// Styles a designer made: a header, and a hovered label.
class UTestHeaderTextStyle : public UVantrelTextStyle
{
    QS_CLASS(UTestHeaderTextStyle, UVantrelTextStyle)
public:
    UTestHeaderTextStyle()
    {
        // Only symbols are stored here. With this fixture's config they resolve to size 30, the
        // SemiBold typeface and the colour (0.5, 0.25, 0).
        ESize = EFontSize::Header;
        EWeight = EFontWeight::SemiBold;
        EColor = EFontColor::Brown;
    }
};
QS_IMPLEMENT_CLASS(UTestHeaderTextStyle, "VantrelUITests")

class UTestHoveredTextStyle : public UVantrelTextStyle
{
    QS_CLASS(UTestHoveredTextStyle, UVantrelTextStyle)
public:
    // Sets no colour of its own. The rich text test expects 0.5 grey from it, which is the Hovered
    // tint multiplied into white.
    UTestHoveredTextStyle() { TintType = ETintType::Hovered; }
};
QS_IMPLEMENT_CLASS(UTestHoveredTextStyle, "VantrelUITests")

namespace
{
class TextWidgets : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The sizes 12, 16, 20 and 30 all differ, so a wrong lookup shows up as a wrong number.
        // Huge is left out of SizeMap on purpose, to exercise the fall back to DefaultFont's 20.
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"},
                {"Game", "[/Script/VantrelUI.VantrelTextSettings]\n"
                         "DefaultFont=(Size=20)\n"
                         "SizeMap=((Small,12),(Regular,16),(Header,30))\n"
                         "WeightMap=((Regular,\"Regular\"),(SemiBold,\"SemiBold\"))\n"
                         "ColorMap=((White,(R=1,G=1,B=1,A=1)),(Brown,(R=0.5,G=0.25,B=0,A=1)))\n"
                         "TintMap=((Hovered,(R=0.5,G=0.5,B=0.5,A=1)))\n"}};
    }

    void SetUp() override
    {
        // Installed before the base set-up, so the double is already registered when the engine
        // and its local player come up. TearDown goes in reverse, so the double outlasts the
        // engine that uses it.
        FServiceDoubles::Install({UTestInputDisplay::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    // Builds a table of style classes, one row per pair. A null class is allowed and makes a row
    // that names a style but carries none.
    static UDataTable* StyleTable(UObject* Outer, std::vector<std::pair<const char*, UClass*>> Rows)
    {
        auto* Table = NewObject<UDataTable>(Outer);
        Table->SetRowStruct(FQSCommonRichTextStyleClassRow::StaticStruct());
        for (const auto& [Name, Class] : Rows)
        {
            FQSCommonRichTextStyleClassRow Row;
            Row.TextStyleClass = Class;
            Table->AddRow(FName(Name), Row);
        }
        return Table;
    }
    // Serves two purposes: as a valid toolkit style set, and as a table with the wrong row
    // structure when it is passed as a style class set. Size 99 appears nowhere else, so it is
    // easy to spot if it leaks into a result.
    static UDataTable* ToolkitStyleTable(UObject* Outer)
    {
        auto* Table = NewObject<UDataTable>(Outer);
        Table->SetRowStruct(FRichTextStyleRow::StaticStruct());
        FRichTextStyleRow Row;
        Row.TextStyle.Font.Size = 99.0f;
        Table->AddRow(FName("Toolkit"), Row);
        return Table;
    }
    ULocalPlayer* Player() const { return GameInstance()->GetFirstGamePlayer(); }
};
} // namespace

TEST_F(TextWidgets, AStyleResolvesItsSymbolsThroughTheTextSettings)
{
    auto* Block = NewObject<UQSCommonTextBlock>(World());
    Block->SetStyle(UTestHeaderTextStyle::StaticClass());
    EXPECT_FLOAT_EQ(Block->GetFont().Size, 30.0f);
    EXPECT_EQ(Block->GetFont().TypefaceFontName, FName("SemiBold"));
    EXPECT_EQ(Block->GetColorAndOpacity(), FLinearColor(0.5f, 0.25f, 0.0f, 1.0f));

    // Each symbol changed on the style shows at its next application.
    struct FCase
    {
        const char* What;
        std::function<void(UVantrelTextStyle&)> Change;
        std::function<void(const UQSCommonTextBlock&)> Check;
    };
    // Each case alters one symbol from the header style's own values. The tint multiplies the
    // colour channel by channel: brown (0.5, 0.25, 0) times 0.5 gives (0.25, 0.125, 0), and alpha
    // stays 1.
    const FCase Cases[] = {
        {"size", [](UVantrelTextStyle& S) { S.ESize = EFontSize::Regular; }, [](const UQSCommonTextBlock& B) { EXPECT_FLOAT_EQ(B.GetFont().Size, 16.0f); }},
        {"weight", [](UVantrelTextStyle& S) { S.EWeight = EFontWeight::Regular; },
         [](const UQSCommonTextBlock& B) { EXPECT_EQ(B.GetFont().TypefaceFontName, FName("Regular")); }},
        {"colour", [](UVantrelTextStyle& S) { S.EColor = EFontColor::White; },
         [](const UQSCommonTextBlock& B) { EXPECT_EQ(B.GetColorAndOpacity(), FLinearColor::White()); }},
        {"tint", [](UVantrelTextStyle& S) { S.TintType = ETintType::Hovered; },
         [](const UQSCommonTextBlock& B) { EXPECT_EQ(B.GetColorAndOpacity(), FLinearColor(0.25f, 0.125f, 0.0f, 1.0f)); }},
        {"unmapped size", [](UVantrelTextStyle& S) { S.ESize = EFontSize::Huge; },
         [](const UQSCommonTextBlock& B) { EXPECT_FLOAT_EQ(B.GetFont().Size, 20.0f) << "the default font's size"; }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        auto* Style = GetMutableDefault<UTestHeaderTextStyle>();
        // The default object outlives this test, so its four symbols are saved here and put back
        // after each case. Otherwise one case's change would carry over into the next case and
        // into other tests.
        const auto Saved = std::make_tuple(Style->ESize, Style->EWeight, Style->EColor, Style->TintType);
        Case.Change(*Style);
        // The same class is set again because the block has to resolve the symbols anew; setting
        // it must not be skipped as unchanged.
        Block->SetStyle(UTestHeaderTextStyle::StaticClass());
        Case.Check(*Block);
        std::tie(Style->ESize, Style->EWeight, Style->EColor, Style->TintType) = Saved;
    }
}

TEST_F(TextWidgets, TheStyleClassTableAddsItsStylesAndSkipsRowsWithoutAClass)
{
    auto* Block = NewObject<UQSCommonRichTextBlock>(World());
    Block->SetTextStyleSet(ToolkitStyleTable(Block));
    // Capturing starts before the class table is set, so the warning is counted whether it is
    // logged on setting the table or on building the runs.
    FLogCapture Log;
    Block->SetTextStyleClassSet(StyleTable(Block, {{"Empty", nullptr}, {"Default", UTestHeaderTextStyle::StaticClass()}, {"Hover", UTestHoveredTextStyle::StaticClass()}}));
    Block->SetText(FText::FromString("<Hover>a</><Empty>b</>"));
    // The <Empty> tag still produces its own run although no style stands behind it. This is an
    // assertion because the second run is indexed below.
    ASSERT_EQ(Block->GetRuns().size(), 2u);

    ASSERT_NE(Block->FindTextStyle(FName("Hover")), nullptr);
    // White text under the Hovered tint: 1.0 * 0.5 in each colour channel.
    EXPECT_EQ(Block->FindTextStyle(FName("Hover"))->ColorAndOpacity, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Block->FindTextStyle(FName("Empty")), nullptr) << "a row without a class adds no style";
    EXPECT_NE(Block->FindTextStyle(FName("Toolkit")), nullptr) << "the toolkit's styles stay";
    EXPECT_FLOAT_EQ(Block->GetDefaultTextStyle().Font.Size, 30.0f) << "the Default row is the default style";
    EXPECT_EQ(Block->GetRuns()[1].Kind, ERichTextRunKind::Text);

    // Builds the styles and runs a second time. The count must stay at 1, so the warning does not
    // repeat with every refresh.
    Block->RefreshStyles();
    Block->GetRuns();
    EXPECT_EQ(Log.Count("without a text style class"), 1) << "warned once";
}

TEST_F(TextWidgets, ATableOfAnotherRowStructureChangesNoStyle)
{
    auto* Block = NewObject<UQSCommonRichTextBlock>(World());
    Block->SetTextStyleSet(ToolkitStyleTable(Block));
    // Kept from before the wrong table arrives, so the comparison below covers the whole style and
    // not just its size.
    const FTextBlockStyle Default = Block->GetDefaultTextStyle();
    FLogCapture Log;
    // The rows here are FRichTextStyleRow, not style class rows, so the whole table has to be
    // ignored with one warning, even over two builds.
    Block->SetTextStyleClassSet(ToolkitStyleTable(Block));
    Block->GetRuns();
    Block->RefreshStyles();
    Block->GetRuns();
    EXPECT_EQ(Block->GetDefaultTextStyle(), Default);
    EXPECT_NE(Block->FindTextStyle(FName("Toolkit")), nullptr);
    EXPECT_EQ(Log.Count("holds no text style class rows"), 1);
    UDataTable* Same = Block->GetTextStyleClassSet();
    // Setting the table the block already holds must leave it in place.
    Block->SetTextStyleClassSet(Same);
    EXPECT_EQ(Block->GetTextStyleClassSet(), Same);
}

TEST_F(TextWidgets, InputTagsBecomeIconsThatFollowTheInputType)
{
    auto* Display = Player()->GetSubsystem<UTestInputDisplay>();
    ASSERT_NE(Display, nullptr);
    auto* Keyboard = NewObject<UTexture2D>(World(), nullptr, FName("KeyE"));
    auto* Pad = NewObject<UTexture2D>(World(), nullptr, FName("PadA"));
    // The second argument is a mask of directions, and 0 means none. The icon is 64 by 32, twice
    // as wide as high, so that keeping the aspect can be told apart from drawing a square.
    Display->SetIcon(FKey("E"), 0, FSlateBrush{Keyboard, NAME_None, {64.0, 32.0}});
    Display->SetIcon(FKey("Gamepad_FaceButton_Bottom"), 0, FSlateBrush{Pad, NAME_None, {32.0, 32.0}});

    auto* Action = NewObject<UInputAction>(World(), nullptr, FName("IA_Interact"));
    auto* Context = NewObject<UInputMappingContext>(World());
    Context->MapKey(Action, FKey("E"));
    // One action is mapped to a key on each device, so the current input type alone decides which
    // of the two icons is shown.
    Context->MapKey(Action, FKey("Gamepad_FaceButton_Bottom"));
    Player()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->AddMappingContext(Context, 0);

    auto* Images = NewObject<UDataTable>(World());
    Images->SetRowStruct(FRichImageRow::StaticStruct());
    // Uses the keyboard texture again, which is why the third picture is later expected to show
    // Keyboard without being tied to any key.
    Images->AddRow(FName("Coin"), FRichImageRow{{}, FSlateBrush{Keyboard, NAME_None, {10.0, 10.0}}});

    auto* Block = NewObject<UQSCommonRichTextBlock>(World());
    Block->SetDecoratorClasses({URichTextBlockInputImageDecorator::StaticClass()});
    auto* Decorator = Cast<URichTextBlockInputImageDecorator>(Block->GetDecoratorByClass(URichTextBlockInputImageDecorator::StaticClass()));
    ASSERT_NE(Decorator, nullptr);
    // The decorator is the instance owned by this block, and it gets its action map and image
    // table before SetText, so both are ready when the tags are parsed.
    Decorator->InputActionIdMap[FName("Interact")] = Action;
    Decorator->ImageSet = Images;
    // Five tags: the first three resolve to pictures and the two named Nope do not. KEY is in
    // upper case here and in lower case in the directions test, so the case of a tag name must not
    // matter.
    Block->SetText(FText::FromString("Press <inputImg id=\"Interact\"/> or <KEY id=\"E\" grow=\"4\"/>, <img id=\"Coin\"/> <img id=\"Nope\"/> <inputImg id=\"Nope\"/>"));
    const std::vector<FRichTextRun>& Runs = Block->GetRuns();

    std::vector<URichInlineInputImage*> Pictures;
    int32 TextTags = 0;
    for (const FRichTextRun& Run : Runs)
    {
        if (auto* Picture = Cast<URichInlineInputImage>(Run.Widget))
        {
            Pictures.push_back(Picture);
        }
        // Adds 1 for a text run that came from a tag. The plain text between the tags has an empty
        // name and is not counted.
        TextTags += Run.Kind == ERichTextRunKind::Text && !Run.Parse.Name.empty();
    }
    ASSERT_EQ(Pictures.size(), 3u);
    EXPECT_EQ(TextTags, 2) << "tags naming no row or action stay text";

    UCommonInputSubsystem* Common = Player()->GetSubsystem<UCommonInputSubsystem>();
    Common->SetCurrentInputType(ECommonInputType::MouseAndKeyboard);
    // The expected height comes from the same function the widget class offers, with a grow of 0,
    // so the test does not depend on the font's actual metrics.
    const float Height = URichInlineInputImage::GetIconHeight(Block->GetDefaultTextStyle().Font, 0);
    EXPECT_EQ(Pictures[0]->GetShownKey(), FKey("E"));
    EXPECT_EQ(Pictures[0]->GetBrush().ResourceObject, Keyboard);
    EXPECT_EQ(Pictures[0]->GetBrush().ImageSize, FVector2D(2.0 * Height, Height)) << "sized to the font, at the icon's aspect";
    // Grow is added to the height before the aspect is applied, so the width gains twice as much.
    // A height of 20 would give 48 by 24, not 44 by 24.
    EXPECT_EQ(Pictures[1]->GetBrush().ImageSize, FVector2D(2.0 * (Height + 4.0), Height + 4.0)) << "grow adds to the size";
    EXPECT_EQ(Pictures[2]->GetBrush().ResourceObject, Keyboard);

    // The runs are not fetched again after this switch. The picture widgets collected earlier must
    // update themselves in place.
    Common->SetCurrentInputType(ECommonInputType::Gamepad);
    EXPECT_EQ(Pictures[0]->GetShownKey(), FKey("Gamepad_FaceButton_Bottom"));
    EXPECT_EQ(Pictures[0]->GetBrush().ResourceObject, Pad);
    EXPECT_EQ(Pictures[1]->GetShownKey(), FKey("E")) << "a key tag names its key whatever the device";
}

TEST_F(TextWidgets, AnInputTagsDirectionsPickTheKeysIconForThatWay)
{
    auto* Display = Player()->GetSubsystem<UTestInputDisplay>();
    ASSERT_NE(Display, nullptr);
    auto* Plain = NewObject<UTexture2D>(World(), nullptr, FName("Stick"));
    auto* LeftForward = NewObject<UTexture2D>(World(), nullptr, FName("StickLeftForward"));
    auto* Back = NewObject<UTexture2D>(World(), nullptr, FName("StickBack"));
    const FKey Stick("Gamepad_Left2D");
    Display->SetIcon(Stick, 0, FSlateBrush{Plain, NAME_None, {32.0, 32.0}});
    // Two directions are combined into one mask, and only the pair has an icon. The order in which
    // a tag lists its directions therefore has no effect on the mask.
    Display->SetIcon(Stick, uint8(EInputDirection::Left) | uint8(EInputDirection::Forward), FSlateBrush{LeftForward, NAME_None, {32.0, 32.0}});
    Display->SetIcon(Stick, uint8(EInputDirection::Back), FSlateBrush{Back, NAME_None, {32.0, 32.0}});

    auto* Block = NewObject<UQSCommonRichTextBlock>(World());
    Block->SetDecoratorClasses({URichTextBlockInputImageDecorator::StaticClass()});
    // The second tag's list holds a blank, an empty and an unknown name, so only Back remains in
    // its mask. Right is a known direction, but no icon is set for it.
    Block->SetText(FText::FromString("<key id=\"Gamepad_Left2D\" dir=\"Left, Forward\"/> <key id=\"Gamepad_Left2D\" dir=\" ,Back,,Sideways\"/> "
                                     "<key id=\"Gamepad_Left2D\"/> <key id=\"Gamepad_Left2D\" dir=\"Right\"/>"));
    // Collected in the order of the runs, so each entry matches the tag at the same place in the
    // text.
    std::vector<const UObject*> Shown;
    for (const FRichTextRun& Run : Block->GetRuns())
    {
        if (const auto* Picture = Cast<URichInlineInputImage>(Run.Widget))
        {
            Shown.push_back(Picture->GetBrush().ResourceObject);
        }
    }
    // Spaces are trimmed and unknown or empty names add nothing; a way without an icon of its own shows the plain one.
    const std::vector<const UObject*> Expected = {LeftForward, Back, Plain, Plain};
    EXPECT_EQ(Shown, Expected);
}
