#pragma once
// The stage a cinematic dialogue is played on, with the slots its participants stand in. Only its place in the
// world is used until the staging system exists.
#include "Core/Guid.h"
#include "Framework/Actor.h"

// The movie-set slot a dialogue participant stands in, by the slot's GUID (all zero: none).
struct FSpeakerSlotPicker
{
    QS_STRUCT(FSpeakerSlotPicker)
    FGuid Guid;
};

class ADialogueMovieSet : public AActor
{
    QS_CLASS(ADialogueMovieSet, AActor)
public:
    // The world transform of the slot; false when the set has no such slot (the caller leaves its character where
    // it stands). No slot is known until the staging system exists.
    virtual bool GetSlotWorldTransform(const FGuid& SlotGuid, FTransform& OutTransform) const { return false; }
};
