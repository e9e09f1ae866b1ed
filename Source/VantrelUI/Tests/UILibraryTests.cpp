// The UI library's atlas, radial-menu and geometry helpers on their edges.
#include "EngineTestFixture.h"
#include "UISystem/VantrelUIBlueprintFunctionLibrary.h"
#include "Framework/TextureRenderTarget2D.h"
#include "Framework/World.h"
#include "Core/Log.h"
#include "UI/CanvasPanel.h"
#include "UI/DynamicEntryBox.h"
#include "UI/SlateTextureAtlasInterface.h"
#include "UI/TextBlock.h"
#include "UI/UserWidget.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using Library = UVantrelUIBlueprintFunctionLibrary;

// A region that reports whatever the test puts in Data. Until AtlasTexture is set it has
// coordinates but no texture.
struct FTestAtlasRegion : ISlateTextureAtlasInterface
{
    FSlateAtlasData Data;
    FSlateAtlasData GetSlateAtlasData() const override { return Data; }
};

using UILibrary = FEngineTest;
} // namespace

TEST(UILibraryAtlas, ARegionIsSizedByItsTextureAndHasNoSizeWithoutOne)
{
    FTestAtlasRegion Region;
    Region.Data.StartUV = FVector2D(0.25, 0.5);
    Region.Data.SizeUV = FVector2D(0.5, 0.25);
    // The UV size is already set, but it is only a fraction of a texture, so without a texture
    // there is nothing to multiply and the size is zero.
    EXPECT_EQ(Library::GetAtlasSpriteSize(&Region), FVector2D(0.0, 0.0));
    EXPECT_EQ(Library::GetAtlasSpriteSize(nullptr), FVector2D(0.0, 0.0));
    auto* Texture = NewObject<UTextureRenderTarget2D>(GetTransientPackage());
    Texture->SizeX = 64;
    Texture->SizeY = 32;
    Region.Data.AtlasTexture = Texture;
    // The texture's size times the UV size: 64 * 0.5 = 32 wide and 32 * 0.25 = 8 high.
    EXPECT_EQ(Library::GetAtlasSpriteSize(&Region), FVector2D(32.0, 8.0));
    EXPECT_EQ(Library::GetAtlasSpriteTexture(&Region), Texture);
    FVector2D Start;
    FVector2D Size;
    Library::GetAtlasSpriteUV(&Region, Start, Size);
    EXPECT_EQ(Start, FVector2D(0.25, 0.5));
    EXPECT_EQ(Size, FVector2D(0.5, 0.25));
}

TEST_F(UILibrary, RadialEntriesSpreadOverTheSectorAroundTheStartingAngle)
{
    auto* Box = NewObject<UDynamicEntryBox>(World());
    Box->EntryWidgetClass = UUserWidget::StaticClass();
    Box->RadialBoxSettings.StartingAngle = 10.0f;
    Box->RadialBoxSettings.SectorCentralAngle = 90.0f;
    // 10 - 4 = 6. The offset is subtracted from the angle, and the sector plays no part yet.
    EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, 0, 4.0f), 6.0f) << "no entries: the starting angle less the offset";
    // A single entry also sits on the starting angle, not at the sector's edge, so the answer is
    // the same as for an empty box.
    Box->CreateEntry();
    EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, 0, 4.0f), 6.0f);
    for (int32 Index = 0; Index < 2; ++Index)
    {
        Box->CreateEntry();
    }
    // Three entries: steps of 30 centred on the starting angle.
    EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, 0, 0.0f), -35.0f);
    // The first entry is at 10 - 45 = -35, half the sector before the starting angle. Index 2 lies
    // two steps of 30 further on, at 25.
    EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, 2, 0.0f), 25.0f);
    Box->CreateEntry();
    Box->RadialBoxSettings.StartingAngle = 0.0f;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        // With four entries the step is 90 / 4 = 22.5, and the first one is moved in from the edge
        // by half a step: -45 + 11.25 = -33.75.
        EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, Index, 0.0f), -33.75f + 22.5f * Index) << Index;
    }
    EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(nullptr, 0, 0.0f), 0.0f);
}

TEST(UILibraryGeometry, APointOnTheEdgeIsInsideAndNothingIsInsideAnInvalidBox)
{
    const FBox2D Box(FVector2D(0.0, 0.0), FVector2D(10.0, 5.0));
    EXPECT_TRUE(Library::IsInside(Box, FVector2D(5.0, 2.0)));
    // The far corner itself, so the comparison must include the edge on both axes.
    EXPECT_TRUE(Library::IsInside(Box, FVector2D(10.0, 5.0)));
    EXPECT_FALSE(Library::IsInside(Box, FVector2D(10.5, 2.0)));
    EXPECT_FALSE(Library::IsInside(FBox2D(), FVector2D(0.0, 0.0)));
    auto* Text = NewObject<UTextBlock>(GetTransientPackage());
    // A widget would trivially contain itself, so false here comes from the lack of a layout and
    // not from the positions.
    EXPECT_FALSE(Library::IsFullyContainedIn(Text, Text)) << "never laid out";
    EXPECT_EQ(Library::GetWidgetFromName(nullptr, FName("Title")), nullptr);
}

TEST_F(UILibrary, AFullCircleOfEntriesCentresOnTheStartingAngle)
{
    struct FCase
    {
        int32 Entries;
        std::vector<float> Angles;
    };
    // Four entries have steps of 90 and start half a step in, at -180 + 45 = -135. Three have
    // steps of 120 and start right at -180.
    for (const FCase& Case : {FCase{4, {-135.0f, -45.0f, 45.0f, 135.0f}}, FCase{3, {-180.0f, -60.0f, 60.0f}}})
    {
        auto* Box = NewObject<UDynamicEntryBox>(World());
        Box->EntryWidgetClass = UUserWidget::StaticClass();
        Box->RadialBoxSettings.StartingAngle = 0.0f;
        Box->RadialBoxSettings.SectorCentralAngle = 360.0f;
        for (int32 Index = 0; Index < Case.Entries; ++Index)
        {
            Box->CreateEntry();
        }
        for (int32 Index = 0; Index < Case.Entries; ++Index)
        {
            EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, Index, 0.0f), Case.Angles[size_t(Index)]) << Case.Entries << " entries, " << Index;
        }
    }
}

namespace
{
// A font of 8 points: characters 4 wide and 10 high.
FSlateFontInfo SectionFont()
{
    FSlateFontInfo Font;
    Font.Size = 8.0f;
    return Font;
}
} // namespace

TEST(UILibrarySections, LinesFillTheFirstPageThenNewPages)
{
    struct FCase
    {
        const char* What;
        FString Text;
        FVector2D FirstPage;
        FVector2D NewPage;
        std::vector<FString> Sections;
    };
    // A line is 10 high, so a first page of height 20 holds two, and one of height 5 holds none
    // and leaves an empty first section. At width 30, "aaa bbb" fits with 7 * 4 = 28 but adding "
    // ccc" would need 44; the first page's width of 0 has no effect. Each laid-out line ends in a
    // line break, even the last.
    const FCase Cases[] = {
        {"fits the first page", "one two\nthree", {100.0, 20.0}, {100.0, 100.0}, {"one two\nthree\n"}},
        {"one line more", "one two\nthree\nfour", {100.0, 20.0}, {100.0, 100.0}, {"one two\nthree\n", "four\n"}},
        {"a first line taller than the first page", "one", {100.0, 5.0}, {100.0, 100.0}, {"", "one\n"}},
        {"wrapped at the new page's width", "aaa bbb ccc", {0.0, 100.0}, {30.0, 100.0}, {"aaa bbb\nccc\n"}},
        {"new pages take their own height", "a\nb\nc\nd\ne", {40.0, 10.0}, {40.0, 20.0}, {"a\n", "b\nc\n", "d\ne\n"}},
    };
    for (const FCase& Case : Cases)
    {
        // Starts with an old entry, so the test also shows that the output is replaced and not
        // added to.
        std::vector<FString> Sections{"stale"};
        Library::GenerateTextSections(Case.Text, SectionFont(), 1.0f, Case.FirstPage, Case.NewPage, Sections);
        EXPECT_EQ(Sections, Case.Sections) << Case.What;
    }
    std::vector<FString> Scaled;
    // At three times the size a line would be 30 high and none would fit the first page of 20. The
    // result is the same as for scale 1.
    Library::GenerateTextSections("one two\nthree\nfour", SectionFont(), 3.0f, {100.0, 20.0}, {100.0, 100.0}, Scaled);
    EXPECT_EQ(Scaled, (std::vector<FString>{"one two\nthree\n", "four\n"})) << "the scale is not used in the layout";
}

TEST(UILibrarySections, APageSizeThatIsNotFiniteKeepsTheTextWhole)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Infinity = std::numeric_limits<double>::infinity();
    // One bad value is enough, in either page and on either axis: a NaN height on the first page,
    // then an infinite width on the new pages.
    for (const auto& [First, New] : {std::pair{FVector2D(100.0, NaN), FVector2D(100.0, 100.0)}, std::pair{FVector2D(100.0, 10.0), FVector2D(Infinity, 100.0)}})
    {
        FLogCapture Log;
        std::vector<FString> Sections;
        Library::GenerateTextSections("a\nb\nc", SectionFont(), 1.0f, First, New, Sections);
        // The text comes back as it was given, as a single section without the closing line break
        // that a normal layout adds.
        EXPECT_EQ(Sections, (std::vector<FString>{"a\nb\nc"}));
        EXPECT_TRUE(Log.Contains("not finite"));
    }
}

TEST_F(UILibrary, VisibilityInTheHierarchyAndFocusCauses)
{
    auto* Outer = NewObject<UCanvasPanel>(World());
    auto* Inner = NewObject<UTextBlock>(World());
    Outer->AddChild(Inner);
    EXPECT_TRUE(Library::IsWidgetVisibleInHierarchy(Inner));
    // Null counts as visible, so walking up the parents can end at the root without a special
    // case.
    EXPECT_TRUE(Library::IsWidgetVisibleInHierarchy(nullptr));
    // Only the parent changes. The text block's own visibility is untouched, so the answer has to
    // come from looking up the tree.
    Outer->SetVisibility(ESlateVisibility::Hidden);
    EXPECT_FALSE(Library::IsWidgetVisibleInHierarchy(Inner)) << "a hidden parent hides it";
    EXPECT_TRUE(Library::IsFocusEventCausedByMouse(FFocusEvent(EFocusCause::Mouse)));
    EXPECT_FALSE(Library::IsFocusEventCausedByMouse(FFocusEvent(EFocusCause::Navigation)));
    EXPECT_TRUE(Library::IsFocusEventCausedByNavigation(FFocusEvent(EFocusCause::Navigation)));
    EXPECT_FALSE(Library::IsSimulatedGamepadClick(Inner)) << "no owning player";
    EXPECT_FALSE(Library::StartFade(World(), 1.0f, 1.0f, FLinearColor::White(), false)) << "no front end";
}
