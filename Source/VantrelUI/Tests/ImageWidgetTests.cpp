/*
 * Drives the picture widgets without a real screen: a tiled image that is dragged, zoomed and
 * filled with tiles, a full-screen background that changes pictures under a cover, tint and blend
 * images, and the map tiles' streaming rules. The tests build small widget trees by hand, lay them
 * out with a chosen geometry and feed in events and frame lengths, so each expected number can be
 * worked out. For the background, two clocks matter: Frame advances the fade, while ticks of the
 * engine loop complete the loads. The streaming tests call static functions with plain values and
 * need no world.
 */
#include "EngineTestFixture.h"
#include "UISystem/Widgets/CustomTintWidget.h"
#include "UISystem/Widgets/EditorOnlyImage.h"
#include "UISystem/Widgets/FullscreenBackground.h"
#include "UISystem/Widgets/ImageCycler.h"
#include "UISystem/Widgets/OverlayBlendImage.h"
#include "UISystem/Widgets/QSTiledImage.h"
#include "UISystem/Widgets/Slate/Background/SFullscreenBackground.h"
#include "Content/AssetRegistry.h"
#include "UISystem/Widgets/QSWorldMapTile.h"
#include "Content/Texture2D.h"
#include "Core/Paths.h"
#include "Core/PlatformTime.h"
#include "Core/Random.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/MaterialInterface.h"
#include "Input/InputEvents.h"
#include "Object/ClassRegistration.h"
#include "UI/Border.h"
#include "UI/CanvasPanel.h"
#include "UI/RetainerBox.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/SizeBox.h"
#include "UI/UniformGridPanel.h"
#include "UI/UniformGridSlot.h"
#include "UI/SlateWindowElementList.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetTree.h"

// Plays the input and the frames that reach the picture.
class UTiledImageUnderTest : public UQSTiledImage
{
    QS_CLASS(UTiledImageUnderTest, UQSTiledImage)
public:
    // Sends one analog value and returns whether the image took the event or left it to others.
    bool Stick(const FKey& Key, float Value) { return NativeOnAnalogValueChanged(FGeometry(), FAnalogInputEvent(Key, {}, 0, false, 0, 0, Value)).IsEventHandled(); }
    void Frame(float DeltaSeconds) { NativeTick(FGeometry(), DeltaSeconds); }
    // The pointer in a widget placed at (100, 50).
    bool Button(const FKey& Key, FVector2D At, bool bDown)
    {
        // The pointer position is in absolute space and serves as both the current and the last
        // position, so a drag has to remember for itself where it began.
        const FPointerEvent Event(At, At, Key, 0.0f, FModifierKeysState());
        return (bDown ? NativeOnMouseButtonDown(Placed, Event) : NativeOnMouseButtonUp(Placed, Event)).IsEventHandled();
    }
    bool Move(FVector2D At) { return NativeOnMouseMove(Placed, FPointerEvent(At, At, FKey(), 0.0f, FModifierKeysState())).IsEventHandled(); }
    FGeometry Placed{FVector2D(100.0, 50.0), FVector2D(1000.0, 1000.0), 1.0f};
};
QS_IMPLEMENT_CLASS(UTiledImageUnderTest, "VantrelUITests")

namespace
{
class TiledImage : public FEngineTest
{
protected:
    // Builds the least the picture needs: a view, a size box in it and the tile grid inside that.
    // The view's size stands for the visible area, and the picture's limits follow from it.
    UTiledImageUnderTest* MakeImage(FVector2D ImageSize, FVector2D ViewSize = FVector2D(1000.0, 1000.0))
    {
        auto* Image = NewObject<UTiledImageUnderTest>(World());
        Image->WidgetTree = NewObject<UWidgetTree>(Image);
        auto* View = NewObject<UCanvasPanel>(Image->WidgetTree, nullptr, FName("View"));
        Image->WidgetTree->RootWidget = View;
        Image->SizeBox = NewObject<USizeBox>(Image->WidgetTree, nullptr, FName("SizeBox"));
        View->AddChildToCanvas(Image->SizeBox);
        Image->TileGrid = NewObject<UUniformGridPanel>(Image->WidgetTree, nullptr, FName("TileGrid"));
        Image->SizeBox->AddChild(Image->TileGrid);
        // The view has to be laid out before the image is sized and moved, because the limits
        // compare the picture with the view's measured size.
        FWidgetLayout::LayOut(*View, FGeometry{FVector2D(0.0, 0.0), ViewSize, 1.0f});
        Image->SetOriginalSize(ImageSize);
        // A step of zero leaves the zoom as it is but applies the bounds and the size again.
        Image->ZoomImage(0.0f);
        return Image;
    }
};
} // namespace

TEST_F(TiledImage, ThePictureMovesNoFurtherThanItsEdgesAllow)
{
    UTiledImageUnderTest* Wide = MakeImage(FVector2D(4000.0, 2000.0));
    // The picture may shift by half of what it exceeds the view by. For 4000 by 2000 in a view of
    // 1000 by 1000 that is (4000 - 1000) / 2 = 1500 across and (2000 - 1000) / 2 = 500 down, in
    // both directions.
    Wide->SetImagePosition(FVector2D(5000.0, -5000.0));
    EXPECT_EQ(Wide->GetImagePosition(), FVector2D(1500.0, -500.0));
    // From (1500, -500) this step would lead to (-2500, 300). X is held at -1500 and Y stays
    // within its limit, so the axes are limited separately.
    Wide->MoveImage(FVector2D(-4000.0, 800.0));
    EXPECT_EQ(Wide->GetImagePosition(), FVector2D(-1500.0, 300.0));

    UTiledImageUnderTest* Small = MakeImage(FVector2D(500.0, 500.0));
    // A picture smaller than the view has no excess to move by, so the limit is zero and it stays
    // in the middle.
    Small->SetImagePosition(FVector2D(100.0, -100.0));
    EXPECT_EQ(Small->GetImagePosition(), FVector2D(0.0, 0.0));
}

TEST_F(TiledImage, ZoomStaysWithinItsBoundsAndTheMinimumWinsWhenTheyCross)
{
    UTiledImageUnderTest* Image = MakeImage(FVector2D(2000.0, 1000.0));
    // The step is added to the zoom: 1 + 5 = 6 is held to the upper bound of 2, and the size box
    // becomes 2000 * 2 = 4000 wide.
    Image->ZoomImage(5.0f);
    EXPECT_FLOAT_EQ(Image->GetZoom(), 2.0f);
    EXPECT_FLOAT_EQ(Image->SizeBox->GetWidthOverride(), 4000.0f);
    // At zoom 2 the picture measures 4000 by 2000, so (1500, 500) is as far as it can go.
    Image->SetImagePosition(FVector2D(1500.0, 500.0));
    // 2 - 5 = -3 is held to 1. At 2000 by 1000 the limits shrink to 500 and 0, and the old
    // position has to be pulled in to match.
    Image->ZoomImage(-5.0f);
    EXPECT_FLOAT_EQ(Image->GetZoom(), 1.0f);
    EXPECT_EQ(Image->GetImagePosition(), FVector2D(500.0, 0.0)) << "zooming out places the picture again";
    // The minimum is now above the upper bound of 2 seen earlier. Even a step of zero has to bring
    // the zoom up to it.
    Image->MinZoom = 3.0f;
    Image->ZoomImage(0.0f);
    EXPECT_FLOAT_EQ(Image->GetZoom(), 3.0f);
}

TEST_F(TiledImage, TheLeftButtonDragsThePictureFromWhereItWasHeld)
{
    UTiledImageUnderTest* Image = MakeImage(FVector2D(4000.0, 4000.0));
    Image->SetImagePosition(FVector2D(100.0, 0.0));
    // A move counts as a drag only after the left button went down on the picture, so this one
    // leaves the position alone.
    EXPECT_FALSE(Image->Move(FVector2D(300.0, 300.0)));
    EXPECT_EQ(Image->GetImagePosition(), FVector2D(100.0, 0.0)) << "no drag without the button";
    EXPECT_FALSE(Image->Button(EKeys::RightMouseButton, FVector2D(300.0, 300.0), true));
    EXPECT_TRUE(Image->Button(EKeys::LeftMouseButton, FVector2D(300.0, 300.0), true));
    // The pointer went 50 right and 40 up from where it was held, so the picture goes from (100,
    // 0) to (150, -40).
    EXPECT_FALSE(Image->Move(FVector2D(350.0, 260.0))) << "a move is never taken";
    EXPECT_EQ(Image->GetImagePosition(), FVector2D(150.0, -40.0));
    // The pointer is now 4700 right of the hold point and level with it. 100 + 4700 is held to the
    // limit of (4000 - 1000) / 2 = 1500, and Y is back at 0.
    Image->Move(FVector2D(5000.0, 300.0));
    EXPECT_EQ(Image->GetImagePosition(), FVector2D(1500.0, 0.0)) << "held by the picture's edges";
    // The release is taken too and ends the drag, so the move after it has no effect.
    EXPECT_TRUE(Image->Button(EKeys::LeftMouseButton, FVector2D(5000.0, 300.0), false));
    Image->Move(FVector2D(0.0, 0.0));
    EXPECT_EQ(Image->GetImagePosition(), FVector2D(1500.0, 0.0)) << "released";
}

TEST_F(TiledImage, TheSticksMoveAndZoomOnceOnTheNextFrameEasedPastTheDeadZone)
{
    UTiledImageUnderTest* Image = MakeImage(FVector2D(4000.0, 4000.0));
    EXPECT_FALSE(Image->Stick(EKeys::Gamepad_LeftX, 0.1f)) << "within the dead zone the base has it";
    Image->Frame(0.5f);
    EXPECT_EQ(Image->GetImagePosition(), FVector2D(0.0, 0.0));

    // Stick values are stored as they arrive and applied by the next frame, so both axes move the
    // picture together and the distance depends on the frame's length.
    EXPECT_TRUE(Image->Stick(EKeys::Gamepad_LeftX, -1.0f));
    EXPECT_TRUE(Image->Stick(EKeys::Gamepad_LeftY, 1.0f));
    EXPECT_EQ(Image->GetImagePosition(), FVector2D(0.0, 0.0)) << "nothing before the frame";
    // A full push for half a second moves the picture by 200, which makes the speed 400 units a
    // second. X is turned round against the stick, and pushing up moves the picture down.
    Image->Frame(0.5f);
    EXPECT_NEAR(Image->GetImagePosition().X, 200.0, 1e-3) << "the left stick to the left moves the picture right";
    EXPECT_NEAR(Image->GetImagePosition().Y, 200.0, 1e-3);
    const FVector2D Moved = Image->GetImagePosition();
    // A stored value is used up by the frame that applies it. Without a new event the next frame
    // must not repeat the movement.
    Image->Frame(0.5f);
    EXPECT_EQ(Image->GetImagePosition(), Moved) << "each input applies once";

    // Values at the edge of the dead zone give zero, so movement starts gently. 0.55 lies halfway
    // between 0.1 and 1 and is scaled by one half, while a full push keeps its strength and its
    // sign.
    EXPECT_FLOAT_EQ(UQSTiledImage::EaseStickValue(0.1f), 0.0f);
    EXPECT_FLOAT_EQ(UQSTiledImage::EaseStickValue(0.55f), 0.55f * 0.5f);
    EXPECT_NEAR(UQSTiledImage::EaseStickValue(-1.0f), -1.0f, 1e-6);

    // With a speed of 1, a fully pulled trigger adds 1 * 0.5 s to the zoom, which gives 1.5 and
    // stays below the upper bound.
    Image->GamepadZoomSpeed = 1.0f;
    EXPECT_TRUE(Image->Stick(EKeys::Gamepad_RightTriggerAxis, 1.0f));
    Image->Frame(0.5f);
    EXPECT_NEAR(Image->GetZoom(), 1.5f, 1e-6);
    EXPECT_FALSE(Image->Stick(EKeys::Gamepad_RightX, 1.0f)) << "not a stick the picture follows";
}

TEST_F(TiledImage, TilesGoIntoTheCellTheirNamesEndIn)
{
    struct FCellCase
    {
        const char* Name;
        std::optional<FIntPoint> Cell;
    };
    // The last two parts of the name, split at underscores, must both be whole numbers: the first
    // is the column and the second the row. A name with one number, a letter in place of a number
    // or nothing after the last underscore has no cell.
    for (const FCellCase& Case : std::vector<FCellCase>{{"T_Map_3_7", FIntPoint{3, 7}},
                                                        {"T_Map_12_0", FIntPoint{12, 0}},
                                                        {"T_Map_3", std::nullopt},
                                                        {"T_Map_x_7", std::nullopt},
                                                        {"T_Map_3_", std::nullopt},
                                                        {"", std::nullopt}})
    {
        EXPECT_EQ(UQSTiledImage::ParseTileCell(Case.Name), Case.Cell) << Case.Name;
    }

    UTiledImageUnderTest* Image = MakeImage(FVector2D(1000.0, 1000.0));
    // The tile widgets and their slots are there as soon as the call returns; no engine frame runs
    // before they are checked. T_Map_1_2 must go to column 1, row 2.
    Image->SetAndLoadTiles({TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/Game/Map/T_Map_0_0.T_Map_0_0")),
                            TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/Game/Map/T_Map_1_2.T_Map_1_2"))});
    ASSERT_EQ(Image->TileWidgets.size(), 2u);
    auto* Placement = Cast<UUniformGridSlot>(Image->TileWidgets[1]->Slot);
    ASSERT_NE(Placement, nullptr);
    EXPECT_EQ(Placement->GetColumn(), 1);
    EXPECT_EQ(Placement->GetRow(), 2);
    EXPECT_EQ(Placement->GetHorizontalAlignment(), EHorizontalAlignment::HAlign_Fill);
    // A new set replaces the old one: one tile remains, not three. The list and the grid are both
    // checked because they have to stay in step.
    Image->SetAndLoadTiles({TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/Game/Map/T_Map_0_0.T_Map_0_0"))});
    EXPECT_EQ(Image->TileWidgets.size(), 1u);
    EXPECT_EQ(Image->TileGrid->GetChildrenCount(), 1);
    Image->ClearTiles();
    EXPECT_TRUE(Image->TileWidgets.empty());
    EXPECT_EQ(Image->TileGrid->GetChildrenCount(), 0);
}

// Adds nothing to the cycler; it gives the test a registered class of its own to create.
class UImageCyclerUnderTest : public UImageCycler
{
    QS_CLASS(UImageCyclerUnderTest, UImageCycler)
};
QS_IMPLEMENT_CLASS(UImageCyclerUnderTest, "VantrelUITests")

namespace
{
// Makes a path of package and object name without loading anything: "A" becomes
// /VantrelUITests/Backgrounds/T_BackA.T_BackA.
TSoftObjectPtr<UTexture2D> TestBackground(const char* Letter)
{
    const FString Name = FString("T_Back") + Letter;
    return TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/VantrelUITests/Backgrounds/" + Name + "." + Name));
}

class FullscreenBackground : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        FAssetRegistry::Get().MountContent("/VantrelUITests/", FPaths::SourceRoot() + "/Source/VantrelUI/Tests/Content");
        // The platform clock stands still at 100 s, so the time a test really takes cannot
        // influence anything that reads it.
        FPlatformTime::SetOverride(100.0);
    }
    void TearDown() override
    {
        // The override is global and would otherwise reach into the tests that follow.
        FPlatformTime::ClearOverride();
        FEngineTest::TearDown();
    }
    // Runs the toolkit widget's frame by hand; the engine's frames complete the loads (and run its timer).
    void Frame(float DeltaSeconds) { Widget()->Advance(DeltaSeconds); }
    // Null until the background has been given a live root, so Frame may be called only after
    // that.
    SFullscreenBackground* Widget() const { return Background->GetBackgroundWidget(); }
    UFullscreenBackground* Background = nullptr;
};
} // namespace

TEST_F(FullscreenBackground, ANewPictureIsCoveredThenRevealedWithTheFadeInBlend)
{
    Background = NewObject<UFullscreenBackground>(World());
    EXPECT_FLOAT_EQ(Background->FadeInArgs.BlendTime, 0.35f);
    EXPECT_EQ(Background->FadeInArgs.BlendOption, EAlphaBlendOption::HermiteCubic);
    ASSERT_NE(TestBackground("A").LoadSynchronous(), nullptr) << "loaded already: shown without waiting for a frame";
    Background->SetBackgroundTexture(TestBackground("A"), true);
    ASSERT_EQ(Widget(), nullptr) << "not built yet";
    // Making the background live builds its toolkit widget, which takes over the picture that was
    // set before.
    FWidgetLayout::SetLiveRoot(*Background, true);
    ASSERT_NE(Widget(), nullptr);
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Covered) << "set before it was built: no fade-out";
    EXPECT_FLOAT_EQ(Widget()->GetCoverOpacity(), 1.0f);
    // A frame of no length picks up the loaded picture and starts the reveal without moving the
    // blend, so the next step begins exactly at zero.
    Frame(0.0f);
    ASSERT_NE(Widget()->GetShownTexture(), nullptr);
    EXPECT_EQ(Widget()->GetShownTexture()->GetName(), "T_BackA");
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Revealing);
    // A quarter of the way through, the cubic 3t^2 - 2t^3 gives 0.1875 - 0.03125 = 0.15625, and
    // the cover has lost just that much. A linear fade would have lost 0.25.
    Frame(0.35f * 0.25f);
    EXPECT_NEAR(Widget()->GetCoverOpacity(), 1.0f - 0.15625f, 1e-4) << "eased, not linear";
    // Together with the quarter this goes past the end of the blend, which must stop at fully
    // revealed and not overshoot.
    Frame(0.35f);
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Idle);
    EXPECT_FLOAT_EQ(Widget()->GetCoverOpacity(), 0.0f);

    // The count of cover updates is compared as well as the state, so a fade that started and
    // ended unnoticed would still show.
    const int32 Updates = Widget()->GetCoverUpdates();
    Background->SetBackgroundTexture(TestBackground("A"), true);
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Idle) << "the same picture changes nothing";
    EXPECT_EQ(Widget()->GetCoverUpdates(), Updates);

    // Unlike A, this picture was not loaded beforehand, so covering the old one and loading the
    // new one are separate waits.
    Background->SetBackgroundTexture(TestBackground("B"), true);
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Covering);
    Frame(0.25f);
    EXPECT_NEAR(Widget()->GetCoverOpacity(), 0.5f, 1e-4) << "the old picture goes under the cover in a fixed 0.5 s";
    Frame(0.25f);
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Covered);
    Frame(0.0f);
    EXPECT_EQ(Widget()->GetShownTexture()->GetName(), "T_BackA") << "the old picture stays until the new one has loaded";
    // Frame alone does not finish a load. The engine's ticks do, and they also swap the picture
    // and start the reveal.
    Loop.Tick();
    Loop.Tick();
    EXPECT_EQ(Widget()->GetShownTexture()->GetName(), "T_BackB");
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Revealing);

    // This interrupts the reveal of B. The cover jumps back to full instead of going on from where
    // the fade stood.
    Background->SetBackgroundTexture(TestBackground("C"), false);
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Covered) << "without a fade-out the cover goes on at once";
    EXPECT_FLOAT_EQ(Widget()->GetCoverOpacity(), 1.0f);

    // No such asset exists under the mounted content, so the load ends without a texture. The full
    // second afterwards is longer than the 0.35 s fade-in, and a reveal started by mistake would
    // be visible by then.
    Background->SetBackgroundTexture(TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/VantrelUITests/Backgrounds/Missing.Missing")), false);
    Frame(0.0f);
    Loop.Tick();
    Loop.Tick();
    Frame(1.0f);
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Covered) << "a picture that cannot load leaves the cover on";
    EXPECT_FLOAT_EQ(Widget()->GetCoverOpacity(), 1.0f);
}

TEST_F(FullscreenBackground, TheCyclerHoldsItsIndexToTheListAndClearsWithoutPictures)
{
    auto* Cycler = NewObject<UImageCyclerUnderTest>(World());
    Background = NewObject<UFullscreenBackground>(Cycler);
    Cycler->Background = Background;
    for (const char* Letter : {"A", "B", "C", "D", "E"})
    {
        Cycler->Textures.push_back(TestBackground(Letter));
    }
    struct FIndexCase
    {
        int32 Index;
        const char* Shown;
    };
    // An index below zero is held to the first picture and one past the end to the last: -3 shows
    // A and 99 shows E.
    for (const FIndexCase& Case : std::vector<FIndexCase>{{-3, "A"}, {0, "A"}, {2, "C"}, {4, "E"}, {99, "E"}})
    {
        Cycler->SetImage(Case.Index, false);
        // Compares paths only, so the pictures need not be loaded and the background need not be
        // built.
        EXPECT_EQ(Background->BackgroundTexture.ToSoftObjectPath(), TestBackground(Case.Shown).ToSoftObjectPath()) << Case.Index;
    }
    // The seed makes the choice the same on each run. The test asks only that some picture was
    // chosen, not which one.
    FMath::SRand(7);
    Cycler->ShowRandomImage(false);
    EXPECT_FALSE(Background->BackgroundTexture.IsNull());

    FWidgetLayout::SetLiveRoot(*Background, true);
    // With an empty list there is no valid index to hold to, so the cycler has to clear the
    // background instead of reading an element.
    Cycler->Textures.clear();
    Cycler->ShowRandomImage(true);
    EXPECT_TRUE(Background->BackgroundTexture.IsNull());
    // A fade-out was asked for, but the widget was built covered and has shown no picture yet, so
    // it stays covered without passing through the fade.
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Covered);
    Frame(1.0f);
    EXPECT_EQ(Widget()->GetState(), EFullscreenBackgroundState::Covered) << "nothing loads; the cover stays on";
    EXPECT_EQ(Widget()->GetShownTexture(), nullptr);
}

TEST_F(FullscreenBackground, TheTintWidgetsHandTheirColourAndTextureOn)
{
    auto* Tint = NewObject<UCustomTintWidget>(World());
    Tint->WidgetTree = NewObject<UWidgetTree>(Tint);
    Tint->MaterialRetainer = NewObject<URetainerBox>(Tint->WidgetTree, nullptr, FName("MaterialRetainer"));
    Tint->WidgetTree->RootWidget = Tint->MaterialRetainer;
    Tint->FillBorder = NewObject<UBorder>(Tint->WidgetTree, nullptr, FName("FillBorder"));
    Tint->MaterialRetainer->AddChild(Tint->FillBorder);
    // The material and the retainer must be in place before Initialize, which sets the effect
    // material on the retainer and gives it the starting tint, a mid grey.
    Tint->TintMaterial = NewObject<UMaterialInterface>(World());
    Tint->Initialize();
    ASSERT_NE(Tint->MaterialRetainer->GetEffectMaterial(), nullptr);
    EXPECT_EQ(Tint->MaterialRetainer->GetTextureParameter(), FName("RetainerTexture"));
    EXPECT_EQ(Tint->MaterialRetainer->GetEffectMaterial()->GetVectorParameterValue(FName("TintColor")), FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
    // Once the effect material exists, a new colour reaches its TintColor parameter at once,
    // without a frame in between.
    Tint->SetTintColor(FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Tint->MaterialRetainer->GetEffectMaterial()->GetVectorParameterValue(FName("TintColor")), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));

    // A null texture is accepted and leaves a brush without a size.
    Tint->SetBorderFromTextureReference(nullptr);
    EXPECT_EQ(Tint->FillBorder->GetBrush().ImageSize, FVector2D(0.0, 0.0));
    Tint->SetBorderFromSoftTextureReference(TestBackground("D"));
    EXPECT_EQ(Tint->FillBorder->GetBrush().ResourceObject, nullptr) << "loads first";
    Loop.Tick();
    Loop.Tick();
    ASSERT_NE(Tint->FillBorder->GetBrush().ResourceObject, nullptr);
    // The brush takes its size from the loaded texture, so the size cannot be known before the
    // load is done.
    EXPECT_EQ(Tint->FillBorder->GetBrush().ImageSize, FVector2D(1920.0, 1080.0));
    // The load of E is still pending when the two empty references follow. When it completes
    // during the ticks, it must not put its texture over the newer choice.
    Tint->SetBorderFromSoftTextureReference(TestBackground("E"));
    Tint->SetBorderFromTextureReference(nullptr);
    Tint->SetBorderFromSoftTextureReference(TSoftObjectPtr<UTexture2D>());
    Loop.Tick();
    Loop.Tick();
    EXPECT_EQ(Tint->FillBorder->GetBrush().ResourceObject, nullptr) << "the pending load was replaced";

    // Has a material but no retainer to apply it to. Initialize still succeeds, and the colour is
    // kept in TintColor alone.
    auto* Unbound = NewObject<UOverlayTintWidget>(World());
    Unbound->WidgetTree = NewObject<UWidgetTree>(Unbound);
    Unbound->TintMaterial = Tint->TintMaterial;
    EXPECT_TRUE(Unbound->Initialize()) << "without a retainer the initialisation does nothing";
    Unbound->SetTintColor(FLinearColor(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(Unbound->TintColor, FLinearColor(0.0f, 1.0f, 0.0f, 1.0f)) << "the colour waits for a retainer";

    auto* EditorOnly = NewObject<UEditorOnlyImage>(World());
    // The image hides itself when it becomes live, and Collapsed means that it takes up no room in
    // the layout either.
    FWidgetLayout::SetLiveRoot(*EditorOnly, true);
    EXPECT_EQ(EditorOnly->GetVisibility(), ESlateVisibility::Collapsed);
}

TEST(OverlayBlendImage, PaintsItsPlaceAsOneQuadWithItsBrushsResourceAndNothingWithoutOne)
{
    UObject* Outer = NewObject<UObject>();
    auto* Image = NewObject<UOverlayBlendImage>(Outer, nullptr, FName("Blend"));
    // A size of 100 by 50 at scale 2 covers 200 by 100 pixels from (10, 20), so the far corner
    // lies at (210, 120).
    FWidgetLayout::LayOut(*Image, FGeometry{FVector2D(10.0, 20.0), FVector2D(100.0, 50.0), 2.0f});
    FSlateWindowElementList Elements;
    FWidgetLayout::Paint(*Image, Elements);
    EXPECT_TRUE(Elements.GetElements().empty()) << "no resource, nothing to blend";

    // A plain object is enough as the resource, since the test only checks that the same pointer
    // reaches the draw element.
    auto* Material = NewObject<UObject>(Outer, nullptr, FName("M_Overlay"));
    Image->SetBrushResourceObject(Material);
    Image->SetColorAndOpacity(FLinearColor(1.0f, 0.5f, 0.0f, 1.0f));
    FWidgetLayout::LayOut(*Image, FGeometry{FVector2D(10.0, 20.0), FVector2D(100.0, 50.0), 2.0f});
    FWidgetLayout::Paint(*Image, Elements);
    // The element list is the one from the first paint. It was still empty, so the single element
    // must come from this second paint.
    ASSERT_EQ(Elements.GetElements().size(), 1u);
    const FSlateDrawElement& Quad = Elements.GetElements()[0];
    EXPECT_EQ(Quad.Type, ESlateDrawElementType::CustomVerts);
    EXPECT_EQ(Quad.Resource, Material);
    // Two triangles that share the diagonal from corner 0 to corner 2 make up the quad.
    EXPECT_EQ(Quad.Indices, (std::vector<uint32>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(Quad.Vertices.size(), 4u);
    // The corners run clockwise from the top left, and the texture coordinates below follow the
    // same order. Changing one without the other would turn or mirror the picture.
    const FVector2D Expected[4] = {FVector2D(10.0, 20.0), FVector2D(210.0, 20.0), FVector2D(210.0, 120.0), FVector2D(10.0, 120.0)};
    const FVector2D TexCoords[4] = {FVector2D(0.0, 0.0), FVector2D(1.0, 0.0), FVector2D(1.0, 1.0), FVector2D(0.0, 1.0)};
    for (int32 Corner = 0; Corner < 4; ++Corner)
    {
        SCOPED_TRACE(Corner);
        const FSlateVertex& Vertex = Quad.Vertices[size_t(Corner)];
        EXPECT_EQ(Vertex.Position, Expected[Corner]) << "the root's scale applies";
        EXPECT_FLOAT_EQ(Vertex.TexCoords[0], float(TexCoords[Corner].X));
        EXPECT_FLOAT_EQ(Vertex.TexCoords[1], float(TexCoords[Corner].Y));
        // The colour is scaled straight to bytes and rounded: 0.5 * 255 = 127.5 becomes 128.
        EXPECT_EQ(Vertex.Color, (FColor{255, 128, 0, 255}));
        // The pixel size is the size after scaling, 200 by 100, and is the same at each corner.
        EXPECT_EQ(Vertex.PixelSize[0], 200);
        EXPECT_EQ(Vertex.PixelSize[1], 100);
    }
    Outer->MarkAsGarbage();
}

// A 1000-pixel square viewport, a grid of 10 by 10 cells of 100 pixels whose corner lies right of the viewport.
TEST(WorldMapTileStreaming, ATileCountsAsInsideWithinTwentyPercentOfTheHeightAndOnceInsideUpToTwentyFour)
{
    // Column n starts at 1020 + 100n, so its distance from the right edge of the viewport is 20 +
    // 100n pixels: 2 % of the height for column 0, then 12, 22 and 32 %.
    FMapTileGridView View;
    View.ViewportSize = FVector2D(1000.0, 1000.0);
    View.GridCorner = FVector2D(1020.0, 0.0);
    View.GridSize = FVector2D(1000.0, 1000.0);
    View.Columns = View.Rows = 10;
    // The margin of 0.2 grows to 0.24 for a tile that already counts as inside. The gap between
    // the two keeps a tile near the border from switching back and forth while the map moves
    // slightly.
    struct FCase
    {
        int32 Column;
        bool bWasInside, bInside;
    } Cases[] = {
        {0, false, true}, {1, false, true}, // 12 % out
        {2, false, false}, {2, true, true}, // 22 % out: only a tile already inside keeps counting
        {3, true, false},                   // 32 % out
    };
    for (const FCase& Case : Cases)
    {
        // Row 4 spans 400 to 500 pixels from the top, well within the viewport, so the horizontal
        // distance alone decides.
        EXPECT_EQ(UQSWorldMapTile::IsInStreamingRect(View, FIntPoint{Case.Column, 4}, 0.2f, Case.bWasInside), Case.bInside)
            << "column " << Case.Column << (Case.bWasInside ? ", was inside" : "");
    }
    // Without a size no cell can be placed, so the answer is no even for a tile that was inside
    // before.
    View.GridSize = FVector2D();
    EXPECT_FALSE(UQSWorldMapTile::IsInStreamingRect(View, FIntPoint{0, 0}, 0.2f, true)) << "an unmeasured grid";
}

TEST(WorldMapTileStreaming, InsideATileLeavesOutTheMipsAboveItsOnScreenSizeAndOutsideTheBaseLevels)
{
    // Inside, the number of mips to drop is log2(Width * Scale / CellWidth), truncated, plus the
    // bias. For 4096 texels on a cell of 512 that is log2 8 = 3. The result never goes below 0 nor
    // beyond the last mip, NumMips - 1.
    struct FCase
    {
        bool bInside;
        int32 Width;
        double CellWidth;
        float Scale;
        int32 Bias, NumMips, Expected;
    } Cases[] = {
        {true, 4096, 512.0, 1.0f, 0, 13, 3},   // log2 8
        {true, 4096, 512.0, 2.0f, 0, 13, 4},   // log2 16
        {true, 4096, 500.0, 1.0f, 1, 13, 4},   // log2 8.19, truncated, plus the bias
        {true, 256, 512.0, 1.0f, 0, 9, 0},     // larger on screen than the texture
        {false, 4096, 512.0, 1.0f, 0, 13, 5},  // the base level
        {false, 4096, 512.0, 1.0f, 0, 4, 3},   // held to the chain
        {true, 4096, 512.0, 1.0f, 0, 1, 0},    // one mip
        {true, 4096, 512.0, 1.0f, 0, 0, 0},    // none: the first stays
        {true, 4096, 0.0, 1.0f, 0, 13, 0},     // no measured cell
    };
    for (const FCase& Case : Cases)
    {
        // The fixed 5 is the base level used for tiles outside. With only 4 mips it is held to 3.
        // A cell width of zero gives 0, which also keeps it out of the division.
        EXPECT_EQ(UQSWorldMapTile::GetWantedMipDrop(Case.bInside, Case.Width, Case.CellWidth, Case.Scale, Case.Bias, 5, Case.NumMips), Case.Expected)
            << Case.Width << " px at " << Case.CellWidth << ", " << Case.NumMips << " mips";
    }
}
