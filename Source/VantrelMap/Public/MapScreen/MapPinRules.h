#pragma once
// How the world map screen stacks, picks and first shows its pins: pure functions over the shown pins' map
// positions and z-orders, so that the screen only measures and applies.
#include "Core/Math.h"

#include <span>
#include <vector>

// A shown pin as the cursor sees it.
struct FMapPinCandidate
{
    // In map coordinates.
    FVector2D Position;
    int32 ZOrder = 0;
    // The player's own marker: it must be nearer by the marker penalty to be taken.
    bool bUserMarker = false;
};

// What lies under the gamepad cursor.
struct FMapPinChoice
{
    // The taken pin, an index into the candidates; -1 for none.
    int32 Best = -1;
    // From the cursor to the taken pin.
    FVector2D Offset;
    // The taken pin and the pins overlapping it, highest z-order first: the player steps through them.
    std::vector<int32> Selectable;
    // The player's marker lies within the snap radius.
    bool bUserMarkerInRange = false;
};

// The fixed z-orders above the ordinary pins (1 .. N) of a refresh showing N pins.
struct FMapPinZOrders
{
    int32 Player = 0;
    int32 UserMarker = 0;
    int32 Tracked = 0;
    int32 HoveredLabel = 0;
    int32 Tooltip = 0;
};

// A pin's first-sight animation: which new pin, after how many seconds.
struct FNewMapPinAnimation
{
    int32 Pin = 0;
    float Delay = 0.0f;
};

namespace MapPinRules
{
// Added to the squared cursor distance of the player's marker, so that a pin on it is taken first.
constexpr double UserMarkerPenalty = 1500.0;
// Two pins whose positions lie closer than this (squared) overlap.
constexpr double OverlapDistanceSquared = 10.0;

FMapPinZOrders GetFixedZOrders(int32 NumPins);
// The pin nearest the cursor within the snap radius; of two overlapping pins the higher z-order wins unless the
// other is nearer (squared) by more than the z-orders differ.
FMapPinChoice ChoosePinUnderCursor(std::span<const FMapPinCandidate> Pins, const FVector2D& Cursor, float SnapRadius);
// The new pins' animations: nearest the player first (in the given order without a player), the first after
// InitialDelay and each further one EachDelay later.
std::vector<FNewMapPinAnimation> GetNewPinAnimations(std::span<const FVector> NewPinLocations, const FVector* PlayerLocation, float InitialDelay,
                                                     float EachDelay);
} // namespace MapPinRules
