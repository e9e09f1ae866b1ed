#pragma once
// A place the player can fast-travel to. At begin play it registers with the game's game mode under its identifier,
// trimmed and compared without letter case; an empty identifier registers nothing, and the first live marker of an
// identifier keeps it. Never ticks.
#include "Framework/Actor.h"

class AFastTravelMarker : public AActor
{
    QS_CLASS(AFastTravelMarker, AActor)
public:
    AFastTravelMarker();

    void BeginPlay() override;

    FString MarkerIdentifier;
};
