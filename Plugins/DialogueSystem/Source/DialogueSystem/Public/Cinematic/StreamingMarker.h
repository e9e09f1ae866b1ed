#pragma once
// A place whose surroundings a cutscene streams in before it begins.
#include "Framework/Actor.h"

class AStreamingMarker : public AActor
{
    QS_CLASS(AStreamingMarker, AActor)
public:
    // How far around the marker the world streams in, cm.
    float StreamingRadius = 500.0f;
};
