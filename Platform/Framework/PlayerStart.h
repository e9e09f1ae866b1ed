#pragma once
// A spot where players start; a map places as many as it wants.
#include "Framework/Actor.h"

class APlayerStart : public AActor
{
    QS_CLASS(APlayerStart, AActor)
public:
    APlayerStart();
    // A named start for portals and tests; empty for the ordinary one.
    FName PlayerStartTag;
};
