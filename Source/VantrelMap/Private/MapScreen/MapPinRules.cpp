/*
 * Answers two questions for the map screen from plain values: which pin the cursor picks, and when
 * each new pin starts its animation. Both results refer to pins by their index in the caller's
 * span, so that span must keep its order while a result is in use. No state is kept between calls.
 */
#include "MapScreen/MapPinRules.h"

#include <algorithm>
#include <numeric>

// Five consecutive layers starting one past the pin count: 10 pins give 11 to 15.
FMapPinZOrders MapPinRules::GetFixedZOrders(int32 NumPins) { return {NumPins + 1, NumPins + 2, NumPins + 3, NumPins + 4, NumPins + 5}; }

FMapPinChoice MapPinRules::ChoosePinUnderCursor(std::span<const FMapPinCandidate> Pins, const FVector2D& Cursor, float SnapRadius)
{
    FMapPinChoice Choice;
    const double RadiusSquared = double(SnapRadius) * double(SnapRadius);
    double BestScore = RadiusSquared;
    for (int32 Index = 0; Index < int32(Pins.size()); ++Index)
    {
        const FMapPinCandidate& Pin = Pins[size_t(Index)];
        const FVector2D ToPin = Pin.Position - Cursor;
        double Score = ToPin.SizeSquared();
        if (Pin.bUserMarker)
        {
            // Tested on the bare distance, before the penalty makes the marker lose to other pins
            // that are about as near.
            Choice.bUserMarkerInRange = Choice.bUserMarkerInRange || Score < RadiusSquared;
            Score += UserMarkerPenalty;
        }
        const FMapPinCandidate* Best = Choice.Best >= 0 ? &Pins[size_t(Choice.Best)] : nullptr;
        const bool bOverlaps = Best && (Pin.Position - Best->Position).SizeSquared() < OverlapDistanceSquared;
        // For an overlapping pin the z-order shifts the bar: against a best score of 100 at
        // z-order 5, a pin at 8 needs less than 103 and one at 2 less than 97. While nothing is
        // chosen, a user marker's bar rises by its own penalty, so its real distance is what
        // counts.
        const double Threshold = bOverlaps                        ? BestScore - double(Best->ZOrder - Pin.ZOrder)
                                 : (!Best && Pin.bUserMarker) ? BestScore + UserMarkerPenalty
                                                              : BestScore;
        if (Score < Threshold)
        {
            Choice.Offset = ToPin;
            Choice.Best = Index;
            BestScore = Score;
            if (!bOverlaps)
            {
                // A winner away from the old best starts a new stack, so the old stack's pins are
                // dropped.
                Choice.Selectable.clear();
            }
            Choice.Selectable.push_back(Index);
        }
        else if (bOverlaps)
        {
            // A losing pin that overlaps the best stays selectable.
            Choice.Selectable.push_back(Index);
        }
    }
    // Topmost first, so the first entry need not be Choice.Best.
    std::stable_sort(Choice.Selectable.begin(), Choice.Selectable.end(),
                     [&Pins](int32 A, int32 B) { return Pins[size_t(A)].ZOrder > Pins[size_t(B)].ZOrder; });
    return Choice;
}

std::vector<FNewMapPinAnimation> MapPinRules::GetNewPinAnimations(std::span<const FVector> NewPinLocations, const FVector* PlayerLocation,
                                                                  float InitialDelay, float EachDelay)
{
    std::vector<int32> Order(NewPinLocations.size());
    std::iota(Order.begin(), Order.end(), 0);
    // Without a player location the pins keep the caller's order. Otherwise the nearest goes
    // first, height ignored and ties left in order.
    if (PlayerLocation)
    {
        const auto Distance2D = [&](int32 Pin) {
            const FVector& At = NewPinLocations[size_t(Pin)];
            const double DX = At.X - PlayerLocation->X, DY = At.Y - PlayerLocation->Y;
            return DX * DX + DY * DY;
        };
        std::stable_sort(Order.begin(), Order.end(), [&](int32 A, int32 B) { return Distance2D(A) < Distance2D(B); });
    }
    std::vector<FNewMapPinAnimation> Animations;
    Animations.reserve(Order.size());
    float Delay = InitialDelay;
    for (const int32 Pin : Order)
    {
        Animations.push_back({Pin, Delay});
        // A start of 0.5 and a step of 0.1 give 0.5, 0.6, 0.7.
        Delay += EachDelay;
    }
    return Animations;
}
