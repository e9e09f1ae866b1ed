#pragma once
// A named spot of an inspectable; it carries only its unique name.
#include "Framework/Actor.h"

class AInspectableSpot : public AActor
{
    QS_CLASS(AInspectableSpot, AActor)
public:
    FString UniqueName;
};
