#pragma once
// The game's viewport client: keeps the significance manager told of the player's position, at most once
// per tick and only after a horizontal move of more than 20 units or more than a second of ticks.
#include "Core/Math.h"
#include "Framework/GameViewportClient.h"

#include <vector>

class UQuillstoneGameViewportClient : public UCommonGameViewportClient
{
    QS_CLASS(UQuillstoneGameViewportClient, UCommonGameViewportClient)
public:
    UQuillstoneGameViewportClient();
    void Tick(float DeltaSeconds) override;

    // Whether the viewpoint is updated at all (the project setting, copied at construction).
    bool bSignificanceEnabled = true;
    // The player character's current location; the player character writes it every tick.
    FVector SignificanceViewLocation;
    // The location sent with the last update.
    FVector LastSignificanceViewLocation;
    // Handed to the significance manager; only element 0 is used. Allocated once.
    std::vector<FTransform> SignificanceViewpoints;
    // Tick time (s) accumulated since the last update.
    float TimeSinceSignificanceUpdate = 0.0f;
};
