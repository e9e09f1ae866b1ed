#pragma once
// What the game asked to draw for debugging, kept instead of drawn: nothing renders headless, so the draws of the
// latest frame of one world are recorded for tests and the debug display to read. A draw of another world or frame
// replaces the record, which therefore never grows beyond one frame. A camera may draw while its view is built off
// the game thread, so the record is locked.
#include "Core/Color.h"
#include "Core/Math.h"
#include "Framework/World.h"

#include <mutex>
#include <vector>

struct FDebugCapsule
{
    FVector Center;
    float HalfHeight = 0.0f;
    float Radius = 0.0f;
    FQuat Rotation;
    FColor Color;
};

struct FDebugSphere
{
    FVector Center;
    float Radius = 0.0f;
    FColor Color;
};

struct FDebugBox
{
    FVector Center;
    FVector Extent; // half sizes along the box's axes
    FQuat Rotation;
    FColor Color;
};

// One line of a debug drawing; a higher depth priority draws over the world (0: in it).
struct FDebugLine
{
    FVector Start;
    FVector End;
    FColor Color;
    uint8 DepthPriority = 0;
};

struct FDebugDrawRecord
{
    const UWorld* World = nullptr;
    uint64 Frame = 0;
    std::vector<FDebugCapsule> Capsules;
    std::vector<FDebugSphere> Spheres;
    std::vector<FDebugBox> Boxes;
    std::vector<FDebugLine> Lines;

    bool IsOf(const UWorld* InWorld) const { return InWorld && World == InWorld && Frame == InWorld->GetFrameCounter(); }
};

inline FDebugDrawRecord& GetDebugDrawRecordStorage()
{
    static FDebugDrawRecord Record;
    return Record;
}

inline std::mutex& GetDebugDrawRecordLock()
{
    static std::mutex Lock;
    return Lock;
}

// Adds to the record of the world's current frame, emptied first when it holds another world or frame.
template <typename TShape>
void RecordDebugShape(const UWorld* World, std::vector<TShape> FDebugDrawRecord::*Shapes, TShape Shape)
{
    if (!World)
    {
        return;
    }
    std::scoped_lock Lock(GetDebugDrawRecordLock());
    FDebugDrawRecord& Record = GetDebugDrawRecordStorage();
    if (!Record.IsOf(World))
    {
        Record = FDebugDrawRecord();
        Record.World = World;
        Record.Frame = World->GetFrameCounter();
    }
    (Record.*Shapes).push_back(std::move(Shape));
}

// The shapes of the kind drawn in the world's current frame; none for any other world or frame.
template <typename TShape>
std::vector<TShape> GetRecordedDebugShapes(const UWorld* World, std::vector<TShape> FDebugDrawRecord::*Shapes)
{
    std::scoped_lock Lock(GetDebugDrawRecordLock());
    const FDebugDrawRecord& Record = GetDebugDrawRecordStorage();
    return Record.IsOf(World) ? Record.*Shapes : std::vector<TShape>();
}

inline void DrawDebugCapsule(const UWorld* World, const FVector& Center, float HalfHeight, float Radius, const FQuat& Rotation, const FColor& Color)
{
    RecordDebugShape(World, &FDebugDrawRecord::Capsules, FDebugCapsule{Center, HalfHeight, Radius, Rotation, Color});
}

inline void DrawDebugSphere(const UWorld* World, const FVector& Center, float Radius, const FColor& Color)
{
    RecordDebugShape(World, &FDebugDrawRecord::Spheres, FDebugSphere{Center, Radius, Color});
}

inline void DrawDebugBox(const UWorld* World, const FVector& Center, const FVector& Extent, const FQuat& Rotation, const FColor& Color)
{
    RecordDebugShape(World, &FDebugDrawRecord::Boxes, FDebugBox{Center, Extent, Rotation, Color});
}

inline void DrawDebugLine(const UWorld* World, const FVector& Start, const FVector& End, const FColor& Color, uint8 DepthPriority = 0)
{
    RecordDebugShape(World, &FDebugDrawRecord::Lines, FDebugLine{Start, End, Color, DepthPriority});
}

inline std::vector<FDebugCapsule> GetDebugCapsules(const UWorld* World) { return GetRecordedDebugShapes(World, &FDebugDrawRecord::Capsules); }
inline std::vector<FDebugSphere> GetDebugSpheres(const UWorld* World) { return GetRecordedDebugShapes(World, &FDebugDrawRecord::Spheres); }
inline std::vector<FDebugBox> GetDebugBoxes(const UWorld* World) { return GetRecordedDebugShapes(World, &FDebugDrawRecord::Boxes); }
inline std::vector<FDebugLine> GetDebugLines(const UWorld* World) { return GetRecordedDebugShapes(World, &FDebugDrawRecord::Lines); }
