#pragma once
// What the game asked to draw for debugging, kept instead of drawn: nothing renders headless, so the draws of the
// latest frame of one world are recorded for tests and the debug display to read. A draw of another world or frame
// replaces the record, which therefore never grows beyond one frame.
#include "Core/Color.h"
#include "Core/Math.h"
#include "Framework/World.h"

#include <vector>

struct FDebugCapsule
{
    FVector Center;
    float HalfHeight = 0.0f;
    float Radius = 0.0f;
    FQuat Rotation;
    FColor Color;
};

struct FDebugDrawRecord
{
    const UWorld* World = nullptr;
    uint64 Frame = 0;
    std::vector<FDebugCapsule> Capsules;
};

inline FDebugDrawRecord& GetDebugDrawRecordStorage()
{
    static FDebugDrawRecord Record;
    return Record;
}

inline void DrawDebugCapsule(const UWorld* World, const FVector& Center, float HalfHeight, float Radius, const FQuat& Rotation, const FColor& Color)
{
    if (!World)
    {
        return;
    }
    FDebugDrawRecord& Record = GetDebugDrawRecordStorage();
    if (Record.World != World || Record.Frame != World->GetFrameCounter())
    {
        Record.World = World;
        Record.Frame = World->GetFrameCounter();
        Record.Capsules.clear();
    }
    Record.Capsules.push_back({Center, HalfHeight, Radius, Rotation, Color});
}

// The capsules drawn in the world's current frame; none for any other world or frame.
inline std::vector<FDebugCapsule> GetDebugCapsules(const UWorld* World)
{
    const FDebugDrawRecord& Record = GetDebugDrawRecordStorage();
    if (!World || Record.World != World || Record.Frame != World->GetFrameCounter())
    {
        return {};
    }
    return Record.Capsules;
}
