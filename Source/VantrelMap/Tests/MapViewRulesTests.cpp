// The world map screen's view rules: map coordinates, the pan and cursor limits, zooming about a point and the
// gamepad's pan and zoom steps.
#include "MapScreen/MapViewRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A 1000-unit map at zoom 1 in a 500-unit view on a 1600 by 900 screen.
FMapViewGeometry MakeMapView(FVector2D MapPosition = {}, FVector2D Cursor = {}, double Zoom = 1.0)
{
    FMapViewGeometry View;
    View.MapSize = FVector2D(1000.0, 1000.0) * Zoom;
    View.MapPosition = MapPosition;
    View.HalfSize = FVector2D(800.0, 450.0);
    View.VisibleSize = FVector2D(500.0, 500.0);
    View.CursorPosition = Cursor;
    return View;
}
} // namespace

TEST(MapViewRules, MapCoordinatesStartAtTheMapsTopLeftCornerWhereverTheMapStands)
{
    EXPECT_EQ(MapViewRules::LocalToMapPosition(MakeMapView(), FVector2D(800.0, 450.0)), FVector2D(500.0, 500.0)) << "the screen's centre";
    EXPECT_EQ(MapViewRules::LocalToMapPosition(MakeMapView(), FVector2D(300.0, -50.0)), FVector2D(0.0, 0.0));
    EXPECT_EQ(MapViewRules::LocalToMapPosition(MakeMapView({100.0, -20.0}), FVector2D(800.0, 450.0)), FVector2D(400.0, 520.0));
    EXPECT_EQ(MapViewRules::GetCursorMapPosition(MakeMapView({100.0, 0.0}, {30.0, 40.0})), FVector2D(430.0, 540.0));
}

TEST(MapViewRules, PanningStopsWhereTheViewReachesTheMapsEdgeAndAMapSmallerThanTheViewSitsAtTheNegativeLimit)
{
    struct FCase
    {
        FVector2D MapSize, Requested, Expected;
    } Cases[] = {
        {{1000, 1000}, {100, -100}, {100, -100}},
        {{1000, 1000}, {250, -250}, {250, -250}}, // exactly at the limit S/2 − V/2
        {{1000, 1000}, {251, -400}, {250, -250}},
        {{2000, 1000}, {700, 0}, {700, 0}},
        {{2000, 1000}, {800, 0}, {750, 0}},
        {{400, 400}, {0, 30}, {50, 50}}, // a negative limit: min first, then max
    };
    for (const FCase& Case : Cases)
    {
        FMapViewGeometry View = MakeMapView();
        View.MapSize = Case.MapSize;
        EXPECT_EQ(MapViewRules::ClampToPanLimit(View, Case.Requested), Case.Expected) << Case.MapSize.X << " " << Case.Requested.X;
    }
    // Without a measured view the limit is half the map.
    FMapViewGeometry Unmeasured = MakeMapView();
    Unmeasured.VisibleSize = FVector2D();
    EXPECT_EQ(MapViewRules::ClampToPanLimit(Unmeasured, FVector2D(600, -10)), FVector2D(500, -10));
    EXPECT_EQ(MapViewRules::ClampToCursorLimit(MakeMapView(), FVector2D(-300, 249)), FVector2D(-250, 249));
}

TEST(MapViewRules, ZoomingKeepsTheMapPointUnderTheZoomPointAndAZoomThatDidNotChangeMovesNothing)
{
    const FVector2D Position(40.0, -30.0);
    const FMapViewGeometry Before = MakeMapView(Position, {}, 1.0);
    const FVector2D Offset = Before.HalfSize + Before.MapPosition;
    const FVector2D ZoomPoint(900.0, 300.0);
    // At the largest zoom the zoom stays and so does the map.
    EXPECT_EQ(MapViewRules::GetZoomedMapPosition(Position, ZoomPoint, Offset, 4.0f, 4.0f), Position);
    // About the map offset the map does not move.
    EXPECT_EQ(MapViewRules::GetZoomedMapPosition(Position, Offset, Offset, 1.0f, 1.5f), Position);

    for (const float NewZoom : {1.5f, 0.8f})
    {
        const FMapViewGeometry After = MakeMapView(MapViewRules::GetZoomedMapPosition(Position, ZoomPoint, Offset, 1.0f, NewZoom), {}, NewZoom);
        const FVector2D UnderBefore = MapViewRules::LocalToMapPosition(Before, ZoomPoint) * (1.0 / Before.MapSize.X);
        const FVector2D UnderAfter = MapViewRules::LocalToMapPosition(After, ZoomPoint) * (1.0 / After.MapSize.X);
        EXPECT_NEAR(UnderAfter.X, UnderBefore.X, 1e-9) << NewZoom;
        EXPECT_NEAR(UnderAfter.Y, UnderBefore.Y, 1e-9) << NewZoom;
    }
}

TEST(MapViewRules, AnAnalogValueAtTheDeadZoneIsNotHandled)
{
    const std::pair<float, bool> Cases[] = {{0.0f, false}, {0.1f, false}, {-0.1f, false}, {0.1001f, true}, {-0.5f, true}, {1.0f, true}};
    for (const auto& [Value, bHandled] : Cases)
    {
        EXPECT_EQ(MapViewRules::IsAnalogValueHandled(Value, 0.1f), bHandled) << Value;
    }
}

TEST(MapViewRules, AtThePanLimitTheCursorMovesOnAndWhenReversedReturnsToTheCentreBeforeTheMapScrolls)
{
    // The map is scrolled to its limit against a stick pushed right.
    FMapViewGeometry View = MakeMapView({-250.0, 0.0});
    std::vector<double> Cursor;
    for (int32 Step = 0; Step < 30; ++Step)
    {
        const FMapPanStep Moved = MapViewRules::GetGamepadPanStep(View, FVector2D(10.0, 0.0));
        EXPECT_EQ(Moved.MapPosition, FVector2D(-250.0, 0.0));
        View.CursorPosition = Moved.CursorPosition;
        Cursor.push_back(Moved.CursorPosition.X);
    }
    EXPECT_EQ(Cursor[0], 10.0);
    EXPECT_EQ(Cursor[24], 250.0);
    EXPECT_EQ(Cursor.back(), 250.0) << "held at the visible edge";

    // Pushed back: the cursor comes home first, with the map still.
    for (int32 Step = 0; Step < 25; ++Step)
    {
        const FMapPanStep Moved = MapViewRules::GetGamepadPanStep(View, FVector2D(-10.0, 0.0));
        ASSERT_EQ(Moved.MapPosition, FVector2D(-250.0, 0.0)) << "step " << Step;
        View.CursorPosition = Moved.CursorPosition;
    }
    EXPECT_EQ(View.CursorPosition, FVector2D(0.0, 0.0));
    // Then the map scrolls and the cursor stays.
    const FMapPanStep Scrolled = MapViewRules::GetGamepadPanStep(View, FVector2D(-10.0, 0.0));
    EXPECT_EQ(Scrolled.MapPosition, FVector2D(-240.0, 0.0));
    EXPECT_EQ(Scrolled.CursorPosition, FVector2D(0.0, 0.0));
}

TEST(MapViewRules, TheLeftTriggerZoomsOutAsFastAsTheOthersZoomInAndTheStickSpeedRisesToItsMaximum)
{
    EXPECT_FLOAT_EQ(MapViewRules::GetGamepadZoomStep(0.5f, 0.8f, false, 0.05f), 0.02f);
    EXPECT_FLOAT_EQ(MapViewRules::GetGamepadZoomStep(0.5f, 0.8f, true, 0.05f), -0.02f);
    float Speed = 1.0f;
    std::vector<float> Speeds;
    for (int32 Step = 0; Step < 32; ++Step)
    {
        Speeds.push_back(Speed = MapViewRules::GetNextStickSpeed(Speed, 0.5f, 16.0f));
    }
    EXPECT_FLOAT_EQ(Speeds[0], 1.5f);
    EXPECT_FLOAT_EQ(Speeds[29], 16.0f);
    EXPECT_FLOAT_EQ(Speeds.back(), 16.0f);
    EXPECT_FLOAT_EQ(MapViewRules::GetNextStickSpeed(-3.0f, 0.5f, 16.0f), 0.0f);
}
