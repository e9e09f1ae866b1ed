// The world map screen's pin rules: the fixed z-orders, the pin the gamepad cursor takes and the first-sight
// animations' order and delays.
#include "MapScreen/MapPinRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

// Checks the rules of MapPinRules with plain values and no world: the z-orders above the refreshed
// pins, the choice of a pin under the cursor, and the order and delays of new pins' animations.
// Results name pins by their index in the list passed in. Distances from the cursor count squared
// when they are weighed against z-orders and the marker's penalty.
TEST(MapPinRules, TheFixedZOrdersLieAboveTheRefreshsPins)
{
    const FMapPinZOrders Z = MapPinRules::GetFixedZOrders(7);
    EXPECT_EQ(std::vector<int32>({Z.Player, Z.UserMarker, Z.Tracked, Z.HoveredLabel, Z.Tooltip}), std::vector<int32>({8, 9, 10, 11, 12}));
}

TEST(MapPinRules, OfTwoOverlappingPinsTheHigherWinsUnlessTheOtherIsNearerByMoreThanTheirZOrdersDiffer)
{
    struct FCase
    {
        const char* Name;
        std::vector<FMapPinCandidate> Pins;
        int32 Best;
        // Indices from the higher z-order to the lower, whichever is best: in the third case pin 0
        // is best and still comes second.
        std::vector<int32> Selectable;
    } Cases[] = {
        {"the lower is nearer by less than 2", {{{1.0, 0.0}, 3}, {{1.5, 0.0}, 5}}, 1, {1, 0}},
        {"the same, the higher seen first", {{{1.5, 0.0}, 5}, {{1.0, 0.0}, 3}}, 0, {0, 1}},
        {"the lower is nearer by 16", {{{3.0, 0.0}, 3}, {{5.0, 0.0}, 5}}, 0, {1, 0}},
        {"apart, the nearer alone", {{{10.0, 0.0}, 5}, {{4.0, 0.0}, 3}}, 1, {1}},
        {"none within the radius", {{{41.0, 0.0}, 5}}, -1, {}},
    };
    // In squares, 2.25 - 1 = 1.25 is less than the z-orders' difference of 2, so the higher pin
    // wins, while 25 - 9 = 16 is more and the lower one wins.
    for (const FCase& Case : Cases)
    {
        const FMapPinChoice Choice = MapPinRules::ChoosePinUnderCursor(Case.Pins, FVector2D(0.0, 0.0), 40.0f);
        EXPECT_EQ(Choice.Best, Case.Best) << Case.Name;
        EXPECT_EQ(Choice.Selectable, Case.Selectable) << Case.Name;
        if (Choice.Best >= 0)
        {
            EXPECT_EQ(Choice.Offset, Case.Pins[size_t(Choice.Best)].Position) << Case.Name;
        }
    }
}

TEST(MapPinRules, ThePlayersMarkerIsTakenOnlyWhenEveryOtherPinIsFartherByThePenalty)
{
    const FMapPinCandidate Marker{{0.0, 0.0}, 9, true};
    // A pin 1000 (squared) away beats the marker under the cursor; the marker still counts as in range.
    const std::vector<FMapPinCandidate> Near = {{{std::sqrt(1000.0), 0.0}, 3}, Marker};
    // Without the penalty the marker would win on both counts, being nearer (0 against 1000) and
    // higher (9 against 3).
    FMapPinChoice Choice = MapPinRules::ChoosePinUnderCursor(Near, FVector2D(0.0, 0.0), 40.0f);
    EXPECT_EQ(Choice.Best, 0);
    EXPECT_TRUE(Choice.bUserMarkerInRange);
    // With nothing else within the radius it is taken.
    const std::vector<FMapPinCandidate> Alone = {{{40.5, 0.0}, 3}, Marker};
    Choice = MapPinRules::ChoosePinUnderCursor(Alone, FVector2D(0.0, 0.0), 40.0f);
    EXPECT_EQ(Choice.Best, 1);
    EXPECT_EQ(Choice.Selectable, std::vector<int32>{1});
}

TEST(MapPinRules, NewPinsAnimateNearestThePlayerFirstAtTheirDelays)
{
    const std::vector<FVector> Pins = {FVector(300, 0, 0), FVector(0, 100, 900), FVector(-200, 0, 0)};
    const FVector Player(0, 0, 0);
    // The horizontal distances are 300, 100 and 200, the height of 900 being left out. Each place
    // in that order adds 0.2 to the first delay of 0.5, so the third pin waits 0.9.
    const std::vector<FNewMapPinAnimation> Sorted = MapPinRules::GetNewPinAnimations(Pins, &Player, 0.5f, 0.2f);
    ASSERT_EQ(Sorted.size(), 3u);
    EXPECT_THAT((std::vector<int32>{Sorted[0].Pin, Sorted[1].Pin, Sorted[2].Pin}), testing::ElementsAre(1, 2, 0)) << "by horizontal distance";
    EXPECT_FLOAT_EQ(Sorted[0].Delay, 0.5f);
    EXPECT_FLOAT_EQ(Sorted[1].Delay, 0.7f);
    EXPECT_FLOAT_EQ(Sorted[2].Delay, 0.9f);
    const std::vector<FNewMapPinAnimation> Unsorted = MapPinRules::GetNewPinAnimations(Pins, nullptr, 0.5f, 0.2f);
    EXPECT_EQ(Unsorted[0].Pin, 0) << "without a player the order stays";
}
