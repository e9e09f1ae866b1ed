// The world map screen over the real pin service: its view (zoom about a point, the pan limit, the stick and the
// triggers), its pins (stacking, first-sight animations, the cursor's choice), its tiles and their mip streaming,
// and the pin icon widget.
#include "EngineTestFixture.h"
#include "MapScreen/MapScreenPins.h"
#include "MappinSystemInterface.h"
#include "ProgressionDoubles.h"
#include "ServiceDoubles.h"
#include "UISystem/Map/MapWidget.h"
#include "UISystem/Widgets/MappinWidget.h"
#include "UISystem/Widgets/QSWorldMapTile.h"
#include "VantrelMapSettings.h"
#include "Content/DataTable.h"
#include "Content/PaperSprite.h"
#include "Content/Texture2D.h"
#include "Core/Log.h"
#include "Framework/LocalPlayer.h"
#include "Framework/Pawn.h"
#include "Input/CommonInputSubsystem.h"
#include "UI/NavigationConfig.h"
#include "Framework/PlayerController.h"
#include "Framework/Tickable.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/Image.h"
#include "UI/SizeBox.h"
#include "UI/UniformGridPanel.h"
#include "UI/UniformGridSlot.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetLayoutLibrary.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

// A pin that records its first-sight animations and selection.
class UMapMappinUnderTest : public UMapMappin
{
    QS_CLASS(UMapMappinUnderTest, UMapMappin)
public:
    // Keeps the delay instead of playing anything, so the tests can read the order and spacing of
    // the animations from the numbers.
    void PlayNewMappinAnimation(float Delay) override { Animations.push_back(Delay); }
    // Opens the protected hover handlers to the tests; the events are empty, as the tests depend
    // on the current input type and not on a position.
    void MouseEnter() { NativeOnMouseEnter(FGeometry(), FPointerEvent()); }
    void MouseLeave() { NativeOnMouseLeave(FPointerEvent()); }
    std::vector<float> Animations;
};
QS_IMPLEMENT_CLASS(UMapMappinUnderTest, "VantrelUITests")

// Plays the layout: the screen's canvas holds the map's size box (its content a canvas for the pins and the tile
// grid) and the gamepad cursor; world positions map to the map's centre plus the world X and Y.
class UMapWidgetUnderTest : public UMapWidget
{
    QS_CLASS(UMapWidgetUnderTest, UMapWidget)
public:
    // This and the getters below hand the base class the widgets that MakeMap built, in place of a
    // designer's layout.
    USizeBox* GetMapSizeBox() const override { return SizeBox; }
    UPanelWidget* GetMappinContainer() const override { return Pins; }
    UUniformGridPanel* GetTileContainer() const override { return Tiles; }
    UCanvasPanelSlot* GetGamepadCursorSlot() const override { return CursorSlot; }
    // World offsets are not scaled by the zoom, so two pins keep the same distance on the map at
    // every zoom and the expected positions remain simple sums.
    FVector2D WorldToMapPosition(const FVector2D& WorldPosition) const override { return GetMapSize() * 0.5 + WorldPosition; }
    void OnMappinSelected(UMapMappin* Mappin) override { Selected.push_back(Mappin); }

    // Returns whether the map handled the event, which tells an ignored key or a value in the dead
    // zone from one that was taken. The movement itself waits for the next Frame.
    bool Stick(const FKey& Key, float Value) { return NativeOnAnalogValueChanged(FGeometry(), FAnalogInputEvent(Key, {}, 0, false, 0, 0, Value)).IsEventHandled(); }
    void Frame(float DeltaSeconds) { NativeTick(FGeometry(), DeltaSeconds); }

    USizeBox* SizeBox = nullptr;
    UCanvasPanel* Pins = nullptr;
    UUniformGridPanel* Tiles = nullptr;
    UCanvasPanelSlot* CursorSlot = nullptr;
    // One entry for each selection the map announces, in order.
    std::vector<UMapMappin*> Selected;
};
QS_IMPLEMENT_CLASS(UMapWidgetUnderTest, "VantrelUITests")

namespace
{
// The visible area for which every map is laid out; its centre is (500, 400).
const FVector2D MapScreenSize(1000.0, 800.0);

class MapWidgetTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the engine starts, so that the game instance creates the doubles
        // instead of the real journal and chapel systems. The pin service itself stays real.
        FServiceDoubles::Install({UTestOpenWorldJournal::StaticClass(), UTestChapelSystem::StaticClass()},
                                 {UOpenWorldJournalInterface::StaticClass(), UChapelSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Mappins = GameInstance()->GetSubsystem<UMappinSystemInterface>();
        Journal = Cast<UTestOpenWorldJournal>(GameInstance()->GetSubsystem<UOpenWorldJournalInterface>());
        ASSERT_TRUE(Mappins && Journal);
        Controller = World()->GetFirstPlayerController();
        if (APawn* Pawn = Controller->GetPawn())
        {
            // Puts the player at the origin: the order of first-sight animations and the elevation
            // marker are both measured from there.
            Pawn->SetActorLocation(FVector::ZeroVector());
        }
        Mappins->OnBeginPlay();
    }
    void TearDown() override
    {
        // The engine goes first, since its subsystems are the doubles that are uninstalled
        // afterwards.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    // Builds a map ready for pins, tiles and input. The zoom lives in the pin service and not in
    // the widget, so a second map in the same test sets it anew for both.
    UMapWidgetUnderTest* MakeMap(float Zoom)
    {
        auto* Map = CreateWidget<UMapWidgetUnderTest>(Controller);
        Map->WidgetTree = NewObject<UWidgetTree>(Map);
        auto* Screen = NewObject<UCanvasPanel>(Map->WidgetTree, nullptr, FName("Screen"));
        Map->WidgetTree->RootWidget = Screen;
        Map->SizeBox = NewObject<USizeBox>(Map->WidgetTree, nullptr, FName("MapSize"));
        Screen->AddChildToCanvas(Map->SizeBox);
        auto* Content = NewObject<UCanvasPanel>(Map->WidgetTree, nullptr, FName("MapContent"));
        Map->SizeBox->AddChild(Content);
        Map->Pins = Content;
        Map->Tiles = NewObject<UUniformGridPanel>(Map->WidgetTree, nullptr, FName("Tiles"));
        Content->AddChildToCanvas(Map->Tiles);
        auto* Cursor = NewObject<UImage>(Map->WidgetTree, nullptr, FName("Cursor"));
        Map->CursorSlot = Screen->AddChildToCanvas(Cursor);
        // Pins are created from this class, and the tests cast them back to it to read the
        // recorded animations.
        Map->MappinClass = UMapMappinUnderTest::StaticClass();
        // A flat curve: the speed factor is 100 for any input, so cursor distances can be worked
        // out as 100 * seconds * stick value.
        Map->GamepadMovementSpeedMultiplierCurve.GetRichCurve()->AddKey(0.0f, 100.0f);
        Map->GamepadMovementSpeedMultiplierCurve.GetRichCurve()->AddKey(1.0f, 100.0f);
        // Nothing paints in these tests, so the geometry is given by hand. Without it the map
        // would have no visible size for its pan limit or for turning screen points into map
        // points.
        FWidgetLayout::LayOut(*Map, FGeometry{FVector2D(0.0, 0.0), MapScreenSize, 1.0f});
        FWidgetLayout::LayOut(*Screen, FGeometry{FVector2D(0.0, 0.0), MapScreenSize, 1.0f});
        MapScreenPins::SetCurrentZoom(Mappins, Zoom);
        // Reads the zoom back from the service instead of using the argument, so the size agrees
        // with whatever zoom the service holds.
        Map->SetMapSize(Map->OriginalMapSize * double(MapScreenPins::GetCurrentZoom(Mappins)));
        return Map;
    }
    // The pins join the target sets that the map reads during the service's tick, so tests add
    // pins and set states first, then tick, then refresh. The cast is dynamic because the
    // interface type does not show that its object is tickable.
    void TickPins() { dynamic_cast<FTickableGameObject*>(Mappins)->Tick(0.1f); }
    // All pins share one GUID; the index is what tells them apart, so it has to differ within a
    // test.
    FMappinInstanceId Add(EMappinType Type, const FVector& Location, int32 Index)
    {
        return Mappins->AddMappin(Type, FGuid(3, 3, 3, 3), Index, Location, EMappinDayPhaseType::None, false, false);
    }
    // The player stands far from the pins, so that coming near cancels neither the marker nor tracking.
    void MovePlayerAway() { Controller->GetPawn()->SetActorLocation(FVector(1.0e6, 0, 0)); }
    // For pins already on the canvas: a pin taken out of the container has no slot to read.
    static int32 ZOrderOf(const UMapMappin* Pin) { return Cast<UCanvasPanelSlot>(Pin->Slot)->GetZOrder(); }

    UMappinSystemInterface* Mappins = nullptr;
    UTestOpenWorldJournal* Journal = nullptr;
    APlayerController* Controller = nullptr;
};

TEST_F(MapWidgetTest, ZoomingKeepsThePointUnderItAndChangesNothingAtTheLimits)
{
    const UVantrelMapSettings* Settings = UVantrelMapSettings::GetVantrelMapSettings();
    struct FCase
    {
        float Zoom;
        FVector2D Position;
        FVector2D ZoomPoint;
        bool bChanges;
    };
    const FVector2D Centre = MapScreenSize * 0.5;
    // A point away from the map's offset, the point lying exactly on the offset, (500 + 120, 400 -
    // 80) = (620, 320), and a map already at the largest zoom.
    for (const FCase& Case : {FCase{2.0f, {0, 0}, {300, 200}, true}, FCase{2.0f, {120, -80}, Centre + FVector2D(120, -80), true},
                              FCase{Settings->MaxZoom, {120, -80}, {300, 200}, false}})
    {
        SCOPED_TRACE(testing::Message() << "zoom " << Case.Zoom << " about " << Case.ZoomPoint.X << "," << Case.ZoomPoint.Y);
        UMapWidgetUnderTest* Map = MakeMap(Case.Zoom);
        // A copy, because SetMapPosition takes a reference and writes the limited position back
        // into it.
        FVector2D Position = Case.Position;
        Map->SetMapPosition(Position);
        const FVector2D Size = Map->GetMapSize();
        // Divided by the map's width, which gives the point as a share of the map. That share can
        // be compared between the two sizes; a position in pixels could not.
        const FVector2D Under = Map->LocalToMapPosition(Case.ZoomPoint) * (1.0 / Size.X);
        Map->Zoom(0.05f, Case.ZoomPoint);
        if (!Case.bChanges)
        {
            // At the limit the position has to stay as well as the size, or the map would drift
            // with each further attempt to zoom in.
            EXPECT_EQ(Map->GetMapSize(), Size);
            EXPECT_EQ(Map->GetMapPosition(), Case.Position);
            continue;
        }
        // A step of 0.05 makes the map 5% larger; half a pixel of tolerance leaves room for a
        // rounded size.
        EXPECT_NEAR(Map->GetMapSize().X, Size.X * 1.05, 0.5);
        const FVector2D After = Map->LocalToMapPosition(Case.ZoomPoint) * (1.0 / Map->GetMapSize().X);
        EXPECT_NEAR(After.X, Under.X, 1e-4);
        EXPECT_NEAR(After.Y, Under.Y, 1e-4);
        // Holds for the second case alone: in the first the offset point is the centre, (500,
        // 400), and not (300, 200).
        if (Case.ZoomPoint == Centre + Case.Position)
        {
            EXPECT_EQ(Map->GetMapPosition(), Case.Position) << "zooming about the map offset leaves the map where it is";
        }
    }
}

TEST_F(MapWidgetTest, TheMapIsHeldToHalfItsSizeLessHalfTheVisibleSize)
{
    UMapWidgetUnderTest* Map = MakeMap(2.0f);
    // At this offset the map's edge meets the edge of the view: half the map less 500 across and
    // less 400 down. Any further would bring empty space into view.
    const FVector2D Limit = Map->GetMapSize() * 0.5 - MapScreenSize * 0.5;
    // Far outside on both axes and with opposite signs, so that both ends of the range are tested
    // in one call.
    FVector2D Position(1.0e6, -1.0e6);
    Map->SetMapPosition(Position);
    EXPECT_EQ(Position, FVector2D(Limit.X, -Limit.Y)) << "written back";
    EXPECT_EQ(Map->GetMapPosition(), Position);
    EXPECT_EQ(Map->GetMapVisibleSize(), MapScreenSize);
}

TEST_F(MapWidgetTest, TheStickPansPastTheDeadZoneOnlyAndAtTheLimitMovesTheCursorWhichReturnsFirst)
{
    UMapWidgetUnderTest* Map = MakeMap(2.0f);
    // The dead zone includes its edge: 0.1 is not handled, and a value must be greater to move
    // anything.
    EXPECT_FALSE(Map->Stick(EKeys::Gamepad_LeftX, 0.1f)) << "exactly at the dead zone";
    EXPECT_FALSE(Map->Stick(EKeys::Gamepad_RightX, 0.9f)) << "not a map axis";
    const FVector2D Limit = Map->GetMapSize() * 0.5 - MapScreenSize * 0.5;
    // Starts at the end where a push to the right cannot scroll the map any more.
    FVector2D AtLimit(-Limit.X, 0.0);
    Map->SetMapPosition(AtLimit);

    ASSERT_TRUE(Map->Stick(EKeys::Gamepad_LeftX, 0.5f));
    Map->Frame(0.1f);
    EXPECT_EQ(Map->GetMapPosition(), AtLimit) << "the map cannot scroll further";
    const double CursorAfterPush = Map->GetGamepadCursorPosition().X;
    // Curve 100, 0.1 s and stick 0.5 make 5 px; the speed factor still counts as 1 in this first
    // frame.
    EXPECT_NEAR(CursorAfterPush, 100.0 * 0.1 * 0.5, 1e-3) << "the cursor moves on instead";
    // Holding the stick speeds it up: after one frame the factor is 1.5, and the next move uses
    // it.
    EXPECT_FLOAT_EQ(Map->GetCurrentStickSpeed(), 1.5f);

    ASSERT_TRUE(Map->Stick(EKeys::Gamepad_LeftX, -0.2f));
    Map->Frame(0.1f);
    EXPECT_EQ(Map->GetMapPosition(), AtLimit) << "reversed, the cursor comes back before the map scrolls";
    // 100 * 0.1 * 0.2 * 1.5 = 3 px back, which takes the cursor from 5 to 2. It is not yet home,
    // so the map has to stay still.
    EXPECT_NEAR(Map->GetGamepadCursorPosition().X, CursorAfterPush - 100.0 * 0.1 * 0.2 * 1.5, 1e-3);
    // A frame with no new stick event. If -0.2 were applied again at that speed, the 3 px would
    // use up the 2 px left to the cursor and start to scroll the map.
    Map->Frame(0.1f);
    EXPECT_EQ(Map->GetMapPosition(), AtLimit) << "only the newest value per axis, applied once";
}

TEST_F(MapWidgetTest, TheLeftTriggerZoomsOutAsFastAsTheRightZoomsIn)
{
    float Steps[2] = {};
    int32 Index = 0;
    for (const FKey& Trigger : {EKeys::Gamepad_RightTriggerAxis, EKeys::Gamepad_LeftTriggerAxis})
    {
        // A new map for each trigger puts the zoom back to 4, so that both steps start from the
        // same value.
        UMapWidgetUnderTest* Map = MakeMap(4.0f);
        ASSERT_TRUE(Map->Stick(Trigger, 0.8f));
        Map->Frame(0.1f);
        // The change as a share of the starting zoom. Both triggers report positive values, so it
        // is the map that has to turn the left one into a negative step.
        Steps[Index++] = Map->GetCurrentZoom() / 4.0f - 1.0f;
    }
    EXPECT_GT(Steps[0], 0.0f);
    EXPECT_FLOAT_EQ(Steps[1], -Steps[0]);
}

TEST_F(MapWidgetTest, ARefreshStacksPinsAboveAreasQuestPinsOnTopThenThePlayerMarkerAndTrackedPin)
{
    // Has to come before the marker and the tracked pin are set.
    MovePlayerAway();
    const FMappinInstanceId Player = Mappins->AddPlayerMappin(FVector::ZeroVector(), FRotator());
    Mappins->SetUserMappin(FVector(50, 50, 0));
    const FMappinInstanceId Quest = Add(EMappinType::MainQuest, FVector(10, 0, 0), 1);
    const FMappinInstanceId Village = Add(EMappinType::Village, FVector(20, 0, 0), 2);
    const FMappinInstanceId Tracked = Add(EMappinType::House, FVector(30, 0, 0), 3);
    const FMappinInstanceId Locked = Add(EMappinType::House, FVector(40, 0, 0), 4);
    // The state is set before the tick that builds the target sets, so the locked pin does not get
    // into them.
    Journal->PinStates[Locked.Value] = EMappinState::Locked;
    Mappins->SetTrackedMappin(Tracked);
    TickPins();
    // Six pins exist and the locked one drops out: the player, the user's marker, the quest, the
    // village and the tracked house remain. The z-orders below are written in terms of this count.
    const int32 N = int32(Mappins->GetMappinInstancesForTarget(EMappinTarget::WorldMap).size());
    ASSERT_EQ(N, 5) << "the locked pin is in no target set";

    UMapWidgetUnderTest* Map = MakeMap(2.0f);
    EXPECT_EQ(Map->RefreshMappinsAndGetPlayerId(), Player);
    EXPECT_EQ(Map->UsedMappins.size(), 5u);
    // With N = 5 the stack is: village 1, quest 2, player 6, user marker 7, tracked pin 8, tooltip
    // 10. The special pins start above N, so no ordinary pin can reach them.
    EXPECT_EQ(ZOrderOf(Map->UsedMappins.at(Village)), 1);
    EXPECT_EQ(ZOrderOf(Map->UsedMappins.at(Quest)), 2) << "quest pins after the others";
    EXPECT_EQ(ZOrderOf(Map->UsedMappins.at(Player)), N + 1);
    ASSERT_NE(Map->CustomMappin, nullptr);
    EXPECT_EQ(ZOrderOf(Map->CustomMappin), N + 2);
    EXPECT_EQ(ZOrderOf(Map->UsedMappins.at(Tracked)), N + 3);
    EXPECT_EQ(Map->GetTooltipZOrder(), N + 5);
    EXPECT_EQ(Map->UsedMappins.at(Village)->GetMapPosition(), Map->GetMapSize() * 0.5 + FVector2D(20, 0));

    // No tick follows, so the refresh has to ask for each pin's state itself and cannot rely on
    // the target set.
    Journal->PinStates[Village.Value] = EMappinState::Invisible;
    // Fetched before the refresh, which removes the entry from UsedMappins.
    UMapMappin* VillagePin = Map->UsedMappins.at(Village);
    Map->RefreshMappinsAndGetPlayerId();
    EXPECT_FALSE(Map->UsedMappins.contains(Village));
    EXPECT_EQ(Map->UsedMappins.size(), 4u);
    EXPECT_EQ(VillagePin->GetParent(), nullptr) << "an unused cached pin leaves the container";
    // The widget moves to the cache and not to the bin, ready to serve a later pin.
    EXPECT_EQ(Map->MappinCache.size(), 1u);
}

TEST_F(MapWidgetTest, NewPinsAnimateNearestFirstOnceAndNeverAgain)
{
    // Distances from the player at the origin are 900, 100 and 500, added out of order so that the
    // order of creation cannot pass for the order of distance.
    const FMappinInstanceId Far = Add(EMappinType::Village, FVector(900, 0, 0), 1);
    const FMappinInstanceId Near = Add(EMappinType::Village, FVector(100, 0, 0), 2);
    const FMappinInstanceId Middle = Add(EMappinType::House, FVector(0, 500, 0), 3);
    // Nearer than all the others at 50, yet the pin at 100 still gets the first delay: fast travel
    // points take no turn in the sequence.
    Add(EMappinType::FastTravel, FVector(0, 50, 0), 4);
    TickPins();
    UMapWidgetUnderTest* Map = MakeMap(2.0f);
    Map->RefreshMappinsAndGetPlayerId();
    const auto AnimationsOf = [&](FMappinInstanceId Id) { return Cast<UMapMappinUnderTest>(Map->UsedMappins.at(Id))->Animations; };
    // The first animation waits 0.5 s and each further pin 0.2 s more: 0.5, 0.7, 0.9.
    EXPECT_EQ(AnimationsOf(Near), std::vector<float>{0.5f});
    EXPECT_EQ(AnimationsOf(Middle).size(), 1u);
    EXPECT_NEAR(AnimationsOf(Middle)[0], 0.7f, 1e-6);
    EXPECT_NEAR(AnimationsOf(Far)[0], 0.9f, 1e-6);
    EXPECT_TRUE(MapScreenPins::IsPreviouslySeen(Mappins, Near));

    // A second widget over the same service, as when the map is opened again. What was seen is
    // remembered by the service, so no pin animates.
    auto* Reopened = MakeMap(2.0f);
    Reopened->RefreshMappinsAndGetPlayerId();
    for (const auto& [Id, Pin] : Reopened->UsedMappins)
    {
        EXPECT_TRUE(Cast<UMapMappinUnderTest>(Pin)->Animations.empty()) << Id.Value;
    }
}

TEST_F(MapWidgetTest, TheCursorTakesTheHigherOfTwoOverlappingPinsAndOffersBoth)
{
    MovePlayerAway();
    // The two pins lie 1 px either side of the map's centre, where the cursor is, so distance
    // cannot decide between them.
    const FMappinInstanceId Lower = Add(EMappinType::Village, FVector(1, 0, 0), 1);
    const FMappinInstanceId Higher = Add(EMappinType::MainQuest, FVector(-1, 0, 0), 2);
    // At 30 px the marker is too far to be among the pins on offer, but near enough for the
    // separate in-range flag.
    Mappins->SetUserMappin(FVector(-30, 0, 0));
    TickPins();
    UMapWidgetUnderTest* Map = MakeMap(2.0f);
    Map->RefreshMappinsAndGetPlayerId();
    // Makes sure of the premise: the quest pin really is stacked above the village before the
    // choice is judged.
    ASSERT_LT(ZOrderOf(Map->UsedMappins.at(Lower)), ZOrderOf(Map->UsedMappins.at(Higher)));

    const FVector2D Offset = Map->TrySelectMappinClosestToCursor();
    ASSERT_EQ(Map->GetSelectableMappinCount(), 2);
    EXPECT_EQ(Map->SelectableMappins[0], Map->UsedMappins.at(Higher)) << "as near as the other: the higher z-order wins";
    EXPECT_EQ(Map->GetSelectedMappin(), Map->UsedMappins.at(Higher));
    // The result is the way from the cursor to the chosen pin, here 1 px to the left.
    EXPECT_EQ(Offset, FVector2D(-1, 0));
    EXPECT_TRUE(Map->IsUserMappinInRange) << "the marker is within the snap radius though another pin is taken";
    ASSERT_EQ(Map->Selected.size(), 1u);

    // There are two entries, so an index of 7 becomes the last one, 1.
    Map->SelectSelectableMappin(7);
    EXPECT_EQ(Map->GetSelectedMappinIndex(), 1) << "held to the list";
    Map->ClearSelectableMappins();
    EXPECT_EQ(Map->GetSelectedMappin(), nullptr);

    // Taken after the list was cleared, so it is empty; leaving the pin has to bring back that
    // state and not the earlier pair.
    const std::vector<UMapMappin*> Before = Map->SelectableMappins;
    Map->OnMappinMouseEnter(Map->UsedMappins.at(Lower));
    EXPECT_EQ(Map->GetSelectableMappinCount(), 2) << "the pin and the one overlapping it";
    Map->OnMappinMouseLeave(Map->UsedMappins.at(Lower));
    EXPECT_EQ(Map->SelectableMappins, Before);
}

TEST_F(MapWidgetTest, OnlyTheDpadsUpAndDownNavigateAndOnlyTheMouseTellsThePinsHover)
{
    UMapWidgetUnderTest* Map = MakeMap(2.0f);
    // Read from the map's own navigation rules, without sending any key through the application.
    const FNavigationConfig& Navigation = *Map->GetNavigationConfig();
    EXPECT_EQ(Navigation.GetNavigationDirectionFromKey(FKeyEvent(EKeys::Gamepad_DPad_Up, {})), EUINavigation::Up);
    EXPECT_EQ(Navigation.GetNavigationDirectionFromKey(FKeyEvent(EKeys::Gamepad_DPad_Down, {})), EUINavigation::Down);
    // The other D-pad directions, Tab and even the keyboard's up arrow must give no direction, or
    // they would move the focus while the player works the map.
    for (const FKey& Key : {EKeys::Gamepad_DPad_Left, EKeys::Gamepad_DPad_Right, EKeys::Tab, EKeys::Up})
    {
        EXPECT_FALSE(Navigation.GetNavigationDirectionFromKey(FKeyEvent(Key, {})).has_value()) << Key.ToString();
    }

    Add(EMappinType::Village, FVector(10, 0, 0), 1);
    TickPins();
    Map->RefreshMappinsAndGetPlayerId();
    // One pin was added, so the first entry is that pin.
    auto* Pin = Cast<UMapMappinUnderTest>(Map->UsedMappins.begin()->second);
    auto* Input = Controller->GetLocalPlayer()->GetSubsystem<UCommonInputSubsystem>();
    ASSERT_NE(Input, nullptr);
    // The same event is sent twice and only the input type differs, so the type alone decides
    // whether the hover counts.
    Input->SetCurrentInputType(ECommonInputType::Gamepad);
    Pin->MouseEnter();
    EXPECT_EQ(Map->GetSelectableMappinCount(), 0) << "a gamepad player's pointer does not hover";
    Input->SetCurrentInputType(ECommonInputType::MouseAndKeyboard);
    Pin->MouseEnter();
    EXPECT_EQ(Map->GetSelectableMappinCount(), 1);
    Pin->MouseLeave();
    EXPECT_EQ(Map->GetSelectableMappinCount(), 0);
}

TEST_F(MapWidgetTest, TilesTakeTheCellTheirNameEndsInAndStreamTheirMipsByTheirPlace)
{
    UMapWidgetUnderTest* Map = MakeMap(2.0f);
    // The numbers at the end of a name are column, then row: _3_7 is column 3, row 7. The overview
    // ends in no such pair, so it is reported in the log and gets no widget.
    Map->MapTiles = {TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/Game/Map/T_WorldMap_3_7.T_WorldMap_3_7")),
                     TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/Game/Map/T_WorldMap_Overview.T_WorldMap_Overview")),
                     TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/Game/Map/T_WorldMap_0_0.T_WorldMap_0_0"))};
    {
        // The capture lasts for this block only, so it counts messages from loading the tiles and
        // from nothing else.
        FLogCapture Log;
        Map->LoadMapTiles();
        EXPECT_EQ(Log.Count("T_WorldMap_Overview"), 1);
    }
    ASSERT_EQ(Map->MapTileWidgets.size(), 2u);
    ASSERT_TRUE(Map->MapTileWidgets.contains(FIntPoint{3, 7}));
    const auto* Cell = Cast<UUniformGridSlot>(Map->MapTileWidgets.at(FIntPoint{3, 7})->Slot);
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->GetRow(), 7);
    EXPECT_EQ(Cell->GetColumn(), 3);

    struct FCase
    {
        int32 NumMips;
        int32 ExpectedResident;
    };
    // A side of 4096 px has 13 mips. Shown at 512 px it is 8 times too large, so the 3 finest
    // levels can go and 10 remain. A texture with a single mip has nothing to give up: it keeps it
    // and sends no request.
    for (const FCase& Case : {FCase{13, 10}, FCase{1, 1}})
    {
        SCOPED_TRACE(Case.NumMips);
        auto* Texture = NewObject<UTexture2D>(World());
        Texture->SizeX = Texture->SizeY = 4096;
        Texture->NumMips = Texture->ResidentMips = Case.NumMips;
        // The grid's four columns and eight rows start at the viewport's corner, where this tile is; a cell is 512 px
        // at the viewport's scale.
        UQSWorldMapTile* Tile = Map->MapTileWidgets.at(FIntPoint{0, 0});
        Tile->SetBrushFromTexture(Texture);
        // The cell grows with the viewport's scale, so the ratio of 4096 to 512 is the same at any
        // scale the test runs with.
        const double Cell = 512.0 * UWidgetLayoutLibrary::GetViewportScale(Map);
        FWidgetLayout::LayOut(*Map->Tiles, FGeometry{FVector2D(0.0, 0.0), FVector2D(4 * Cell, 8 * Cell), 1.0f});
        Tile->UpdateMipStreaming();
        EXPECT_EQ(Texture->GetNumResidentMips(), Case.ExpectedResident) << "4096 px at 512 px a cell leaves out log2 8 = 3 levels";
        // One request in total, whichever way it goes; more would mean the tile asks again for
        // what it already asked.
        EXPECT_EQ(Texture->StreamInRequests + Texture->StreamOutRequests, Case.NumMips > 1 ? 1 : 0);
        if (Case.NumMips > 1)
        {
            EXPECT_TRUE(Texture->bNeverStream) << "kept from the general streamer after the first update";
        }
    }
}

// The map settings' icons, in place before the pin service loads them.
class MapPinIconTest : public MapWidgetTest
{
protected:
    void SetUp() override
    {
        // The defaults are changed before the base SetUp, because the pin service loads its icons
        // from them while the engine starts.
        UVantrelMapSettings* Settings = ChangeDefaults<UVantrelMapSettings>();
        Settings->MissingMappinIcon = Missing = Sprite("Missing");
        Settings->CompletedMappinIcon = Completed = Sprite("Completed");
        Settings->DayPhaseIcons[EMappinDayPhaseType::Night] = Night = Sprite("Night");
        // With the player at height 0, a pin at 500 is beyond this distance and a pin at 0 is
        // within it.
        Settings->MappinVerticalOverlayDetectionDistance = 300.0f;
        MapWidgetTest::SetUp();
    }
    static UPaperSprite* Sprite(const char* Name)
    {
        // Kept across tests, so every sprite gets a new name: earlier ones are rooted and still
        // occupy theirs.
        static int32 Count = 0;
        const FString Path = "/Game/MapIconTests/" + FString(Name) + std::to_string(++Count);
        auto* Icon = NewObject<UPaperSprite>(nullptr, UPaperSprite::StaticClass(), FName(Path));
        // No object owns the sprite and the fixture's plain pointers do not keep it alive, so it
        // is rooted against garbage collection.
        Icon->AddToRoot();
        return Icon;
    }
    UPaperSprite* Missing = nullptr;
    UPaperSprite* Completed = nullptr;
    UPaperSprite* Night = nullptr;
};

TEST_F(MapPinIconTest, ThePinIconFallsBackToTheMissingIconAndShowsItsMarkersByTargetStateAndPhase)
{
    // The village is 500 above the player and the fast travel point level with him; both belong to
    // the night, so differences in the phase icon come from type and state alone.
    const FMappinInstanceId Village = Mappins->AddMappin(EMappinType::Village, FGuid(3, 3, 3, 3), 1, FVector(0, 0, 500), EMappinDayPhaseType::Night, false, false);
    const FMappinInstanceId Travel = Mappins->AddMappin(EMappinType::FastTravel, FGuid(3, 3, 3, 3), 2, FVector(0, 0, 0), EMappinDayPhaseType::Night, false, false);
    TickPins();
    auto* Icon = CreateWidget<UMappinWidget>(Controller);
    Icon->WidgetTree = NewObject<UWidgetTree>(Icon);
    Icon->MappinIcon = NewObject<UImage>(Icon->WidgetTree);
    Icon->ElevationIcon = NewObject<UImage>(Icon->WidgetTree);
    Icon->DayPhaseIcon = NewObject<UImage>(Icon->WidgetTree);

    struct FCase
    {
        FMappinInstanceId Id;
        EMappinState State;
        EMappinTarget Target;
        bool bElevationShown;
        UPaperSprite* DayPhase;
    };
    // Elevation shows on the compass but not on the world map, and not for a level pin. A
    // completed village swaps its night icon for the completed one; a completed fast travel point
    // keeps the night icon; an unknown pin has no phase icon.
    for (const FCase& Case : {FCase{Village, EMappinState::Regular, EMappinTarget::Compass, true, Night},
                              FCase{Village, EMappinState::Regular, EMappinTarget::WorldMap, false, Night},
                              FCase{Village, EMappinState::Completed, EMappinTarget::Compass, true, Completed},
                              FCase{Travel, EMappinState::Completed, EMappinTarget::Compass, false, Night},
                              FCase{Travel, EMappinState::Unknown, EMappinTarget::Compass, false, nullptr}})
    {
        SCOPED_TRACE(testing::Message() << Case.Id.Value << " state " << int32(Case.State) << " target " << int32(Case.Target));
        Journal->PinStates[Case.Id.Value] = Case.State;
        Icon->SetMappinInstanceId(Case.Id);
        Icon->SetMappinTarget(Case.Target);
        // Each part of the icon is updated on its own, after id, target and state are all set. The
        // same widget serves every case, so a marker left over from the case before would be
        // noticed.
        Icon->UpdateIcon();
        Icon->UpdateElevationIcon();
        Icon->UpdateDayPhaseIcon();
        EXPECT_EQ(Icon->MappinIcon->GetBrush().ResourceObject, Missing) << "no kind has a row";
        EXPECT_EQ(Icon->ElevationIcon->GetVisibility() == ESlateVisibility::Visible, Case.bElevationShown);
        EXPECT_EQ(Icon->DayPhaseIcon->GetVisibility() == ESlateVisibility::Visible, Case.DayPhase != nullptr);
        if (Case.DayPhase)
        {
            EXPECT_EQ(Icon->DayPhaseIcon->GetBrush().ResourceObject, Case.DayPhase);
        }
    }
}
} // namespace

// A label that records the text it was given.
class UMapLabelUnderTest : public UMapLabel
{
    QS_CLASS(UMapLabelUnderTest, UMapLabel)
public:
    // Keeps the text where the test can read it, with no text widget needed.
    void SetText(const FText& Text) override { Shown = Text.ToString(); }
    FString Shown;
};
QS_IMPLEMENT_CLASS(UMapLabelUnderTest, "VantrelUITests")

namespace
{
// The labels table of the map settings, in place before the pin service loads it: a region, a district, a village.
class MapLabelTest : public MapWidgetTest
{
protected:
    void SetUp() override
    {
        auto* Table = NewObject<UDataTable>(nullptr, UDataTable::StaticClass(), FName("/Game/MapLabelTests/DT_Labels"));
        // Rooted for the same reason as the sprites: it is made without an owner, before the
        // engine has started.
        Table->AddToRoot();
        Table->SetRowStruct(FMapLabelRow::StaticStruct());
        const auto Row = [Table](const char* Name, EMapLabelType Type, FVector2D At) {
            FMapLabelRow Label;
            Label.Type = Type;
            Label.LabelText = FText::FromString(Name);
            Label.WorldPosition = At;
            Table->AddRow(FName(Name), Label);
        };
        Row("Glen", EMapLabelType::Region, {100, 0});
        Row("Docks", EMapLabelType::District, {0, 200});
        Row("Hamlet", EMapLabelType::Village, {-50, -50});
        // Points the settings at the table in memory; the base SetUp then starts the service that
        // loads it.
        ChangeDefaults<UVantrelMapSettings>()->MapLabels = TSoftObjectPtr<UDataTable>(Table);
        MapWidgetTest::SetUp();
    }
};

TEST_F(MapLabelTest, LabelsAreMadeOnceForTheKindsWithAClassAndDistrictsShowOnlyFromTheirZoom)
{
    UMapWidgetUnderTest* Map = MakeMap(2.0f);
    // Region and District get a class and Village is left without one, so the table's third row
    // must produce no label.
    Map->MapLabelClasses[EMapLabelType::Region] = UMapLabelUnderTest::StaticClass();
    Map->MapLabelClasses[EMapLabelType::District] = UMapLabelUnderTest::StaticClass();
    Map->MinDistrictLabelVisibilityZoom = 3.0f;
    // The refresh comes first, as it settles the tooltip's z-order from the number of pins, and
    // the labels' hovered z-order is compared with it.
    Map->RefreshMappinsAndGetPlayerId();
    Map->CreateLabels();
    ASSERT_EQ(Map->Labels.size(), 2u) << "no class for villages";
    UMapLabel* Region = nullptr;
    UMapLabel* District = nullptr;
    for (const auto& [Label, At] : Map->Labels)
    {
        (Label->GetLabelType() == EMapLabelType::Region ? Region : District) = Label;
    }
    ASSERT_TRUE(Region && District);
    EXPECT_EQ(Cast<UMapLabelUnderTest>(Region)->Shown, "Glen");
    EXPECT_EQ(Region->GetRenderTransform().Translation, Map->GetMapSize() * 0.5 + FVector2D(100, 0));
    EXPECT_EQ(District->GetVisibility(), ESlateVisibility::Collapsed) << "zoom 2 is below the districts' 3";
    // One below the tooltip, so a hovered label rises above the pins without covering the tooltip.
    EXPECT_EQ(Region->HoveredZ, Map->GetTooltipZOrder() - 1);

    // Only the service's zoom changes, from 2 to 4. The second CreateLabels call makes nothing
    // new, but it does judge the district's visibility again, and 4 is past its limit of 3.
    MapScreenPins::SetCurrentZoom(Mappins, 4.0f);
    Map->CreateLabels();
    EXPECT_EQ(Map->Labels.size(), 2u) << "made once";
    // Shown without taking the pointer, so a district's name does not get in the way of the pins
    // beneath it.
    EXPECT_EQ(District->GetVisibility(), ESlateVisibility::HitTestInvisible);
}
} // namespace
