// The widgets of the game viewport in real frames: their order, their ticks after the world and while paused, the
// viewport's size and DPI scale, its dump, and widget components in the world and on the screen.
#include "EngineTestFixture.h"
#include "UITestTypes.h"
#include "Framework/Actor.h"
#include "Framework/GameViewportClient.h"
#include "Framework/GameplayStatics.h"
#include "Framework/PlayerController.h"
#include "Framework/Tickable.h"
#include "UI/Spacer.h"
#include "UI/SlateWidget.h"
#include "UI/WidgetComponent.h"
#include "UI/WidgetDump.h"
#include "UI/WidgetLayoutLibrary.h"
#include "UI/WidgetRenderer.h"
#include "Framework/TextureRenderTarget2D.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

namespace
{
// Ticked by the world's tick.
struct FWorldJournal : FTickableGameObject
{
    void Tick(float) override { UIJournal().push_back("World.Tick"); }
    bool IsTickableWhenPaused() const override { return true; }
};

// Real frames run through Loop.Tick(), which ticks the world, lays out what stands on the viewport
// and ticks its widgets. The tests then read the results from the shared journal, from cached
// geometry or from Order(). The journal is reached through a free function and is no member of the
// fixture, so entries would carry over between tests without the clear in SetUp.
class ViewportWidgetTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The engine starts before the journal is cleared, so anything its start-up writes there
        // is gone when the test body begins.
        FEngineTest::SetUp();
        UIJournal().clear();
    }
    UGameViewportClient* Viewport() const { return Engine()->GameViewport; }
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    // A user widget whose tree is one spacer of that size.
    UJournalWidget* Make(const char* Name, FVector2D Size = {100.0, 50.0})
    {
        // CreateWidget has already initialised the widget when the tree is assigned, so this tree
        // plays no part in initialisation. The clear at the end drops the whole journal, not just
        // this widget's entries: read what you need from it before calling Make again.
        auto* Widget = CreateWidget<UJournalWidget>(PC());
        Widget->Rename(Name);
        Widget->WidgetTree = NewObject<UWidgetTree>(Widget);
        auto* Gap = NewObject<USpacer>(Widget->WidgetTree, nullptr, FName("Gap"));
        Gap->SetSize(Size);
        Widget->WidgetTree->RootWidget = Gap;
        UIJournal().clear();
        return Widget;
    }
    FString Order() const
    {
        FString Out;
        // The contents are printed as the viewport holds them, with no sorting here, so a wrong
        // order in the viewport shows up in the string.
        for (const FViewportWidgetContent& Content : Viewport()->GetViewportWidgetContents())
        {
            // A toolkit widget made directly has no owning UWidget and prints as "toolkit". One
            // taken from a user widget prints that widget's name, whichever way it reached the
            // viewport.
            const UWidget* Owner = Content.Widget->GetOwner();
            Out += (Out.empty() ? "" : " ") + (Owner ? Owner->GetName() : FString("toolkit")) + "@" + std::to_string(Content.ZOrder);
        }
        return Out;
    }
};
} // namespace

TEST_F(ViewportWidgetTest, ContentsStandInZOrderAndEqualOrdersKeepTheirArrival)
{
    Make("Front")->AddToViewport(1000);
    UJournalWidget* Gauges = Make("Gauges");
    Gauges->AddToViewport(0);
    // Same order as Front but added later, so it has to come out behind Front. Gauges, added
    // between them at 0, must not disturb that.
    Make("Dialog")->AddToViewport(1000);
    // The loading screen puts its toolkit widget on the viewport itself, above everything.
    UJournalWidget* Loading = Make("Loading");
    Viewport()->AddViewportWidgetContent(Loading->TakeWidget(), 100000000);
    // Added last with the lowest order, so it has to move to the very front of the list; appending
    // alone would fail here.
    Viewport()->AddViewportWidgetContent(std::make_shared<SWidget>(), -5);
    EXPECT_EQ(Order(), "toolkit@-5 Gauges@0 Front@1000 Dialog@1000 Loading@100000000");
    // Gauges is still on the viewport at 0. Adding it again must move its one entry to 2000, past
    // both widgets at 1000, and leave no second entry behind.
    Gauges->AddToViewport(2000);
    EXPECT_EQ(Order(), "toolkit@-5 Front@1000 Dialog@1000 Gauges@2000 Loading@100000000") << "a new order moves it";
    // Content is removed by its toolkit widget. GetCachedWidget gives back the one TakeWidget made
    // earlier, so it matches the entry that was added.
    Viewport()->RemoveViewportWidgetContent(Loading->GetCachedWidget());
    Gauges->RemoveFromParent();
    EXPECT_EQ(Order(), "toolkit@-5 Front@1000 Dialog@1000");
}

TEST_F(ViewportWidgetTest, WidgetsTickAfterTheWorldOnTheRealDeltaAlsoWhilePaused)
{
    UJournalWidget* Gauges = Make("Gauges");
    Gauges->AddToViewport();
    // Constructing the object is enough to have it ticked: it is handed to nothing. It has to stay
    // in scope for as long as its entries are wanted.
    const FWorldJournal WorldJournal;
    // Going on the viewport writes a construct entry, which would otherwise stand ahead of the two
    // ticks compared below.
    UIJournal().clear();
    Loop.Tick();
    EXPECT_EQ(UIJournal(), (std::vector<FString>{"World.Tick", "Gauges.Tick"}));
    // Both ways of slowing the world are set together, so the total below fails if widgets follow
    // either of them.
    UGameplayStatics::SetGlobalTimeDilation(World(), 0.25f);
    UGameplayStatics::SetGamePaused(World(), true);
    Loop.TickFrames(2);
    // One plain frame and two paused ones make three full deltas. A widget following the pause
    // would stand at 1, and one following the dilation alone at 1 + 2 * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(Gauges->TickedSeconds, 3.0f * Loop.FixedDeltaSeconds) << "paused and slowed, widgets keep the real delta";
    Gauges->SetVisibility(ESlateVisibility::Collapsed);
    Loop.Tick();
    EXPECT_FLOAT_EQ(Gauges->TickedSeconds, 3.0f * Loop.FixedDeltaSeconds) << "a collapsed widget does not tick";
}

TEST_F(ViewportWidgetTest, ContentsLayOutOverTheViewportAtItsDpiScale)
{
    FGeometry Seen;
    FIntPoint Resized;
    Viewport()->OnViewportResized.AddLambda([&Resized](FIntPoint Size) { Resized = Size; });
    UJournalWidget* Gauges = Make("Gauges");
    Gauges->AddToViewport();
    // Cached geometry is written when a frame lays the widget out, so a frame has to run before it
    // is read, and again after the size changes.
    Loop.Tick();
    // The scale is the viewport's height over 1080. The fixture's 1280x720 gives 2/3, and 1280 /
    // (2/3) = 1920 layout units across.
    EXPECT_FLOAT_EQ(UWidgetLayoutLibrary::GetViewportScale(World()), 720.0f / 1080.0f);
    Seen = Gauges->GetCachedGeometry();
    EXPECT_NEAR(Seen.LocalSize.X, 1920.0, 1e-3) << "1280 pixels at two thirds";
    EXPECT_NEAR(Seen.GetAbsoluteSize().Y, 720.0, 1e-3);
    Viewport()->SetViewportSize(2560, 1440);
    Viewport()->SetViewportSize(2560, 1440);
    EXPECT_EQ(Resized, (FIntPoint{2560, 1440}));
    Loop.Tick();
    // 1440 / 1080 = 4/3, and 2560 / (4/3) is 1920 again: with the same aspect ratio the layout
    // stays put and just the scale grows.
    EXPECT_NEAR(Gauges->GetCachedGeometry().LocalSize.X, 1920.0, 1e-3) << "the same layout units, scaled up";
    EXPECT_FLOAT_EQ(Gauges->GetCachedGeometry().Scale, 1440.0f / 1080.0f);
    EXPECT_EQ(UWidgetLayoutLibrary::GetViewportSize(World()), FVector2D(2560.0, 1440.0));
}

TEST_F(ViewportWidgetTest, TheViewportDumpListsEachContentWithItsOrder)
{
    // A height of 1080 makes the scale exactly 1, so sizes in the dump read the same in layout
    // units and in pixels.
    Viewport()->SetViewportSize(1920, 1080);
    Make("Gauges")->AddToViewport(3);
    Viewport()->AddViewportWidgetContent(std::make_shared<SWidget>(), 7);
    Loop.Tick();
    // Tree widgets are indented two spaces deeper than the content that holds them. Gap asks for
    // 100x50 but is listed at the full viewport size, because the root is stretched over it. A
    // toolkit widget without an owner gets a line with its order alone.
    EXPECT_EQ(FWidgetDump::DumpViewport(*Viewport()), "Viewport 1920x1080 scale 1.000, 2 contents\n"
                                                       "  z=3 JournalWidget \"Gauges\" Visible opacity=1.00 pos=(0.0, 0.0) size=(1920.0, 1080.0)\n"
                                                       "    Spacer \"Gap\" Visible opacity=1.00 pos=(0.0, 0.0) size=(1920.0, 1080.0)\n"
                                                       "  z=7 toolkit widget\n");
    Viewport()->RemoveAllViewportWidgets();
    EXPECT_EQ(FWidgetDump::DumpViewport(*Viewport()), "Viewport 1920x1080 scale 1.000, 0 contents\n");
}

TEST_F(ViewportWidgetTest, AWidgetComponentFollowsItsTickModeAndItsProjectionOnTheScreen)
{
    FVector Eye;
    FRotator Look;
    PC()->GetPlayerViewPoint(Eye, Look);
    // A point on the view axis projects to the middle of the screen whatever way the camera looks,
    // which is where the 640 below comes from: 1280 / 2.
    AActor* Owner = World()->SpawnActor<AActor>(nullptr, FTransform(Eye + Look.Vector() * 500.0));
    auto* Marker = Cast<UWidgetComponent>(Owner->AddComponentByClass(UWidgetComponent::StaticClass()));
    ASSERT_NE(Marker, nullptr);
    Marker->SetWorldLocation(Eye + Look.Vector() * 500.0);
    // Class, space and sizing are set before InitWidget, which makes the widget from that class.
    Marker->SetWidgetClass(UJournalWidget::StaticClass());
    Marker->SetWidgetSpace(EWidgetSpace::Screen);
    Marker->SetDrawAtDesiredSize(true);
    Marker->InitWidget();
    auto* Shown = Cast<UJournalWidget>(Marker->GetUserWidgetObject());
    ASSERT_NE(Shown, nullptr);
    EXPECT_TRUE(Shown->IsConstructed()) << "live while the component plays";
    // The widget is already live when it gets its tree, so the new root is first laid out by the
    // next frame.
    Shown->WidgetTree = NewObject<UWidgetTree>(Shown);
    auto* Gap = NewObject<USpacer>(Shown->WidgetTree);
    Gap->SetSize({60.0, 30.0});
    Shown->WidgetTree->RootWidget = Gap;

    Loop.Tick();
    FVector2D OnScreen;
    FVector2D Projected;
    ASSERT_TRUE(Marker->GetScreenPosition(OnScreen));
    ASSERT_TRUE(PC()->ProjectWorldLocationToScreen(Marker->GetComponentLocation(), Projected));
    EXPECT_NEAR(OnScreen.X, Projected.X, 1e-3);
    EXPECT_NEAR(OnScreen.Y, Projected.Y, 1e-3);
    EXPECT_NEAR(OnScreen.X, 640.0, 1e-3) << "straight ahead of the camera";
    const FGeometry Placed = Shown->GetCachedGeometry();
    // The 60x30 spacer at scale 2/3 covers 40x20 pixels. Centred on the point, its top left corner
    // lies 20 pixels to the left and 10 above.
    EXPECT_NEAR(Placed.Position.X, OnScreen.X - 20.0, 1e-3) << "its centre on the point: 30 layout units at two thirds";
    EXPECT_NEAR(Placed.Position.Y, OnScreen.Y - 10.0, 1e-3);
    EXPECT_NEAR(Placed.GetAbsoluteSize().Y, 20.0, 1e-3);
    EXPECT_FLOAT_EQ(Shown->TickedSeconds, Loop.FixedDeltaSeconds);

    // From here the total counts frames: one so far, none added while hidden, one while shown,
    // none once disabled. That makes the two deltas checked at the end.
    Marker->SetTickMode(EWidgetTickMode::Automatic);
    Marker->SetVisibility(false);
    Loop.Tick();
    EXPECT_FLOAT_EQ(Shown->TickedSeconds, Loop.FixedDeltaSeconds) << "automatic: not while the marker is hidden";
    Marker->SetVisibility(true);
    Loop.Tick();
    Marker->SetTickMode(EWidgetTickMode::Disabled);
    Loop.Tick();
    EXPECT_FLOAT_EQ(Shown->TickedSeconds, 2.0f * Loop.FixedDeltaSeconds) << "automatic while shown, then disabled";

    Marker->SetWidgetSpace(EWidgetSpace::World);
    // With this off the spacer's 60x30 no longer decides the size and the component's own draw
    // size of 500x500 does.
    Marker->SetDrawAtDesiredSize(false);
    Marker->SetTickMode(EWidgetTickMode::Enabled);
    Loop.Tick();
    EXPECT_EQ(Shown->GetCachedGeometry().LocalSize, FVector2D(500.0, 500.0)) << "its draw size in the world";
    EXPECT_FALSE(Marker->GetScreenPosition(OnScreen));
    Owner->Destroy();
    EXPECT_FALSE(Shown->IsConstructed()) << "its widget goes with its play";
}

TEST_F(ViewportWidgetTest, AWidgetRendererLaysTheWidgetOutInItsDrawSizeAndCountsItsDraws)
{
    // The 30x20 wish is there to differ from the 64x32 draw size, so the geometry below shows
    // which of the two won.
    UJournalWidget* Widget = Make("Drawn", {30.0, 20.0});
    auto* Target = NewObject<UTextureRenderTarget2D>(World());
    FWidgetRenderer Renderer(false);
    EXPECT_FALSE(Renderer.UsesGammaCorrection());
    // A width of 0 leaves no area, so the call must return without counting a draw, although the
    // height is valid.
    Renderer.DrawWidget(Target, Widget->TakeWidget(), {0.0, 10.0}, 0.0f);
    EXPECT_EQ(Renderer.GetNumDraws(), 0) << "nothing to draw into";
    // The target was never given a size; the draw sets it to the draw size.
    Renderer.DrawWidget(Target, Widget->TakeWidget(), {64.0, 32.0}, 0.0f);
    EXPECT_EQ(Renderer.GetNumDraws(), 1);
    EXPECT_EQ(Target->SizeX, 64);
    EXPECT_EQ(Target->SizeY, 32);
    EXPECT_EQ(Target->GetTexel(3, 3).A, 0.0f) << "cleared: nothing is painted";
    // This widget was never on the viewport, so its geometry can have come from the renderer
    // alone.
    EXPECT_EQ(Widget->GetCachedGeometry().GetLocalSize(), FVector2D(64.0, 32.0));
    // The same widget at an unchanged size still counts: draws are counted per call, not per
    // change.
    Renderer.DrawWidget(Target, Widget->TakeWidget(), {64.0, 32.0}, 0.0f);
    EXPECT_EQ(Renderer.GetNumDraws(), 2);
}
