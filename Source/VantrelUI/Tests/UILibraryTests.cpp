// The UI library's atlas, radial-menu and geometry helpers on their edges.
#include "EngineTestFixture.h"
#include "UISystem/VantrelUIBlueprintFunctionLibrary.h"
#include "Framework/TextureRenderTarget2D.h"
#include "Framework/World.h"
#include "UI/DynamicEntryBox.h"
#include "UI/SlateTextureAtlasInterface.h"
#include "UI/TextBlock.h"
#include "UI/UserWidget.h"

#include <gtest/gtest.h>

namespace
{
using Library = UVantrelUIBlueprintFunctionLibrary;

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
    EXPECT_EQ(Library::GetAtlasSpriteSize(&Region), FVector2D(0.0, 0.0));
    EXPECT_EQ(Library::GetAtlasSpriteSize(nullptr), FVector2D(0.0, 0.0));
    auto* Texture = NewObject<UTextureRenderTarget2D>(GetTransientPackage());
    Texture->SizeX = 64;
    Texture->SizeY = 32;
    Region.Data.AtlasTexture = Texture;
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
    EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, 0, 4.0f), 6.0f) << "no entries: the starting angle less the offset";
    Box->CreateEntry();
    EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, 0, 4.0f), 6.0f);
    for (int32 Index = 0; Index < 2; ++Index)
    {
        Box->CreateEntry();
    }
    // Three entries: steps of 30 centred on the starting angle.
    EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, 0, 0.0f), -35.0f);
    EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, 2, 0.0f), 25.0f);
    Box->CreateEntry();
    Box->RadialBoxSettings.StartingAngle = 0.0f;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(Box, Index, 0.0f), -33.75f + 22.5f * Index) << Index;
    }
    EXPECT_FLOAT_EQ(Library::GetRadialEntryBoxElementAngle(nullptr, 0, 0.0f), 0.0f);
}

TEST(UILibraryGeometry, APointOnTheEdgeIsInsideAndNothingIsInsideAnInvalidBox)
{
    const FBox2D Box(FVector2D(0.0, 0.0), FVector2D(10.0, 5.0));
    EXPECT_TRUE(Library::IsInside(Box, FVector2D(5.0, 2.0)));
    EXPECT_TRUE(Library::IsInside(Box, FVector2D(10.0, 5.0)));
    EXPECT_FALSE(Library::IsInside(Box, FVector2D(10.5, 2.0)));
    EXPECT_FALSE(Library::IsInside(FBox2D(), FVector2D(0.0, 0.0)));
    auto* Text = NewObject<UTextBlock>(GetTransientPackage());
    EXPECT_FALSE(Library::IsFullyContainedIn(Text, Text)) << "never laid out";
    EXPECT_EQ(Library::GetWidgetFromName(nullptr, FName("Title")), nullptr);
}
