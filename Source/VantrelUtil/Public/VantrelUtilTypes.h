#pragma once
// Small structures other subsystems build on.
#include "Object/Property.h"

// A grid of candidate positions around a point, searched for a free spot (focus abilities place their sequences
// with it). Distances in centimetres, angles in degrees.
struct FCollisionFinderGridParams
{
    QS_STRUCT(FCollisionFinderGridParams)

    // Height added to every candidate.
    float InitialZOffset = 0.0f;
    // Spacing between the horizontal rings of candidates.
    float HorizontalPositionOffset = 100.0f;
    // Spacing between the additional vertical levels.
    float VerticalLevelsOffset = 25.0f;
    // How many horizontal rings.
    int32 HorizontalPositionLevels = 3;
    // How many levels above the first.
    int32 AdditionalVerticalLevels = 0;
    // Angle between candidates on a ring.
    float RotationAngleStep = 15.0f;
};

// Two opaque 8-byte fields, zero until their owner fills them.
struct FCharacterToSpawnData
{
    QS_STRUCT(FCharacterToSpawnData)

    uint64 First = 0;
    uint64 Second = 0;
};
