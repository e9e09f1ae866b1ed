#pragma once
// A place the player can fast-travel to. Declared with what the game's framework keeps; the marker itself waits
// until the world objects exist.
#include "Framework/Actor.h"

class AFastTravelMarker : public AActor
{
    QS_CLASS(AFastTravelMarker, AActor)
public:
    FString MarkerIdentifier;
};
