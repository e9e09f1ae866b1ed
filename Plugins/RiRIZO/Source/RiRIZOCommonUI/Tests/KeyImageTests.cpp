// The toolkit's key icons on the user's layout: a key looked up as the key at its place, the toolkit's own icon where
// it has one, else the keys drawn with the keys widget once per list and served from the cache after.
#include "EngineTestFixture.h"
#include "RiRIZOCommonInputBaseControllerData.h"
#include "RiRIZOKeysWidget.h"
#include "Framework/TextureRenderTarget2D.h"
#include "Input/KeyboardLayouts.h"
#include "Object/ClassRegistration.h"
#include "UI/Spacer.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

namespace
{
// Keys drawn as a box 24 units wide per key and 32 high.
class UTestRiRIZOKeysWidget : public URiRIZOKeysWidget
{
    QS_CLASS(UTestRiRIZOKeysWidget, URiRIZOKeysWidget)
protected:
    void NativeOnInitialized() override
    {
        WidgetTree = NewObject<UWidgetTree>(this);
        auto* Box = WidgetTree->ConstructWidget<USpacer>();
        Box->SetSize({24.0, 32.0});
        WidgetTree->RootWidget = Box;
    }
};

// Keys of no size: nothing to draw.
class UTestRiRIZOEmptyKeysWidget : public URiRIZOKeysWidget
{
    QS_CLASS(UTestRiRIZOEmptyKeysWidget, URiRIZOKeysWidget)
};
} // namespace

QS_IMPLEMENT_CLASS(UTestRiRIZOKeysWidget, "RiRIZOCommonUITests")
QS_IMPLEMENT_CLASS(UTestRiRIZOEmptyKeysWidget, "RiRIZOCommonUITests")

namespace
{
class RiRIZOKeyImages : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Data = NewObject<URiRIZOCommonInputBaseControllerData>(World());
        Data->KeysWidget = UTestRiRIZOKeysWidget::StaticClass();
        Data->InputBrushDataMap[EKeys::Z] = Named("Icon_Z");
        Data->InputBrushKeySets.push_back({{EKeys::LeftShift, EKeys::Z}, Named("Icon_Shift_Z")});
    }
    void TearDown() override
    {
        FKeyboardLayout::SetActive(FKeyboardLayout::US);
        FEngineTest::TearDown();
    }
    static FSlateBrush Named(const char* Name)
    {
        FSlateBrush Brush;
        Brush.ResourceName = FName(Name);
        return Brush;
    }

    URiRIZOCommonInputBaseControllerData* Data = nullptr;
};
} // namespace

TEST_F(RiRIZOKeyImages, AKeyShowsTheToolkitsIconOfTheKeyAtItsPlaceOnTheUsersLayout)
{
    FSlateBrush Brush;
    ASSERT_TRUE(FKeyboardLayout::SetActive(FKeyboardLayout::German));
    ASSERT_TRUE(Data->TryGetInputBrush(Brush, EKeys::Y)) << "QWERTY Y is the German Z";
    EXPECT_EQ(Brush.ResourceName, FName("Icon_Z"));
    ASSERT_TRUE(Data->TryGetInputBrush(Brush, std::vector<FKey>{EKeys::LeftShift, EKeys::Y}));
    EXPECT_EQ(Brush.ResourceName, FName("Icon_Shift_Z")) << "Shift is never remapped";
    EXPECT_TRUE(Data->KeysWidgetData.empty()) << "nothing drawn";
}

TEST_F(RiRIZOKeyImages, AKeyListWithoutAnIconIsDrawnOnceAndServedFromTheCache)
{
    FSlateBrush First;
    FSlateBrush Second;
    ASSERT_TRUE(Data->TryGetInputBrush(First, EKeys::Q));
    ASSERT_TRUE(Data->TryGetInputBrush(Second, std::vector<FKey>{EKeys::Q}));
    ASSERT_EQ(Data->KeysWidgetData.size(), 1u);
    const FRiRIZOKeysWidgetData& Entry = Data->KeysWidgetData.front();
    EXPECT_EQ(Entry.Keys, std::vector<FKey>{EKeys::Q});
    EXPECT_EQ(Entry.Widget->Keys, std::vector<FKey>{EKeys::Q});
    EXPECT_EQ(Entry.Renderer->GetNumDraws(), 1);
    EXPECT_FALSE(Entry.Renderer->UsesGammaCorrection());
    EXPECT_EQ(First.ResourceObject, Entry.Texture);
    EXPECT_EQ(Second.ResourceObject, Entry.Texture);
    EXPECT_EQ(First.ImageSize, FVector2D(24.0, 32.0));
    EXPECT_EQ(Entry.Texture->SizeX, 24);

    // A list of two: invalid keys are dropped before drawing; another order is another list.
    FSlateBrush Pair;
    ASSERT_TRUE(Data->TryGetInputBrush(Pair, std::vector<FKey>{EKeys::Q, FKey(), EKeys::E}));
    ASSERT_TRUE(Data->TryGetInputBrush(Pair, std::vector<FKey>{EKeys::E, EKeys::Q}));
    ASSERT_EQ(Data->KeysWidgetData.size(), 3u);
    EXPECT_EQ(Data->KeysWidgetData[1].Keys, (std::vector<FKey>{EKeys::Q, EKeys::E}));
    EXPECT_FALSE(Data->TryGetInputBrush(Pair, std::vector<FKey>{FKey(), FKey()})) << "nothing left to draw";
    EXPECT_FALSE(Data->TryGetInputBrush(Pair, FKey()));
}

TEST_F(RiRIZOKeyImages, WithoutAKeysWidgetOrOfNoSizeThereIsNoPicture)
{
    FSlateBrush Brush;
    Data->KeysWidget = nullptr;
    EXPECT_FALSE(Data->TryGetInputBrush(Brush, EKeys::Q));
    Data->KeysWidget = UTestRiRIZOEmptyKeysWidget::StaticClass();
    EXPECT_FALSE(Data->TryGetInputBrush(Brush, EKeys::Q));
    EXPECT_TRUE(Data->KeysWidgetData.empty());
    EXPECT_TRUE(Brush.IsEmpty());
}
