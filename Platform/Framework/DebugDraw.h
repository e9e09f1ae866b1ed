#pragma once
// What the game asks to draw for debugging, kept instead of drawn: nothing renders headless, so each world's line
// batcher records its shapes for tests and the debug display to read. A shape drawn for one frame lives until the
// world's frame counter moves on; one with a duration lives for that much world time; a persistent one without a
// duration lives until the world's persistent lines are flushed. A camera may draw while its view is built off the
// game thread, so the batcher is locked.
#include "Core/Color.h"
#include "Core/Math.h"
#include "Core/CoreTypes.h"
#include "Framework/World.h"

#include <mutex>
#include <tuple>
#include <vector>

// How a shape is drawn and how long it stays.
struct FDebugDrawStyle
{
    float Thickness = 0.0f;
    // Seconds of world time; 0 or less draws for one frame (or until the flush, when persistent).
    float Duration = -1.0f;
    uint8 DepthPriority = 0;
    bool bPersistentLines = false;
};

struct FDebugLine
{
    FVector Start;
    FVector End;
    FColor Color;
    FDebugDrawStyle Style;
};

struct FDebugPoint
{
    FVector Location;
    float Size = 0.0f;
    FColor Color;
    FDebugDrawStyle Style;
};

struct FDebugSphere
{
    FVector Center;
    float Radius = 0.0f;
    FColor Color;
    FDebugDrawStyle Style;
};

struct FDebugBox
{
    FVector Center;
    FVector Extent; // half sizes along the box's axes
    FQuat Rotation;
    FColor Color;
    FDebugDrawStyle Style;
};

struct FDebugCapsule
{
    FVector Center;
    float HalfHeight = 0.0f;
    float Radius = 0.0f;
    FQuat Rotation;
    FColor Color;
    FDebugDrawStyle Style;
};

struct FDebugCone
{
    FVector Origin;
    FVector Direction;
    float Length = 0.0f;
    // Half angles, in radians.
    float AngleWidth = 0.0f;
    float AngleHeight = 0.0f;
    FColor Color;
    FDebugDrawStyle Style;
};

struct FDebugString
{
    FVector Location;
    FString Text;
    FColor Color;
    float FontScale = 1.0f;
    FDebugDrawStyle Style;
};

// One world's recorded shapes, each with the frame and world time it was drawn at.
class FWorldLineBatcher
{
public:
    template <typename TShape>
    void Add(const UWorld& World, TShape Shape)
    {
        std::scoped_lock Guard(Lock);
        PurgeIfFrameMoved(World);
        List<TShape>().push_back({std::move(Shape), World.GetFrameCounter(), World.GetTimeSeconds()});
    }

    // The shapes of the kind that still live.
    template <typename TShape>
    std::vector<TShape> Get(const UWorld& World)
    {
        std::scoped_lock Guard(Lock);
        std::vector<TShape> Result;
        for (const FStamped<TShape>& Entry : List<TShape>())
        {
            if (Lives(World, Entry.Shape.Style, Entry.Frame, Entry.Time))
            {
                Result.push_back(Entry.Shape);
            }
        }
        return Result;
    }

    // Drops the persistent shapes and those with a duration; this frame's stay.
    void FlushPersistent()
    {
        std::scoped_lock Guard(Lock);
        std::apply([](auto&... Lists) { (FlushList(Lists), ...); }, Lists);
    }

    // Drops every string, whatever its lifetime.
    void FlushStrings()
    {
        std::scoped_lock Guard(Lock);
        List<FDebugString>().clear();
    }

private:
    template <typename TShape>
    struct FStamped
    {
        TShape Shape;
        uint64 Frame = 0;
        double Time = 0.0;
    };

    template <typename TShape>
    std::vector<FStamped<TShape>>& List()
    {
        return std::get<std::vector<FStamped<TShape>>>(Lists);
    }

    static bool Lives(const UWorld& World, const FDebugDrawStyle& Style, uint64 Frame, double Time)
    {
        if (Style.Duration > 0.0f)
        {
            return World.GetTimeSeconds() <= Time + double(Style.Duration) || Frame == World.GetFrameCounter();
        }
        return Style.bPersistentLines || Frame == World.GetFrameCounter();
    }

    template <typename TShape>
    static void FlushList(std::vector<FStamped<TShape>>& Entries)
    {
        std::erase_if(Entries, [](const FStamped<TShape>& Entry) { return Entry.Shape.Style.bPersistentLines || Entry.Shape.Style.Duration > 0.0f; });
    }

    // So that the record never holds more than the live shapes and one frame's worth of the dead.
    void PurgeIfFrameMoved(const UWorld& World)
    {
        if (World.GetFrameCounter() == PurgedFrame)
        {
            return;
        }
        PurgedFrame = World.GetFrameCounter();
        std::apply([&](auto&... Lists) {
            ((std::erase_if(Lists, [&](const auto& Entry) { return !Lives(World, Entry.Shape.Style, Entry.Frame, Entry.Time); })), ...);
        }, Lists);
    }

    std::mutex Lock;
    uint64 PurgedFrame = ~uint64(0);
    std::tuple<std::vector<FStamped<FDebugLine>>, std::vector<FStamped<FDebugPoint>>, std::vector<FStamped<FDebugSphere>>,
               std::vector<FStamped<FDebugBox>>, std::vector<FStamped<FDebugCapsule>>, std::vector<FStamped<FDebugCone>>,
               std::vector<FStamped<FDebugString>>>
        Lists;
};

template <typename TShape>
void RecordDebugShape(const UWorld* World, TShape Shape)
{
    if (World)
    {
        World->GetLineBatcher().Add(*World, std::move(Shape));
    }
}

// The live shapes of the kind in the world; none without a world.
template <typename TShape>
std::vector<TShape> GetRecordedDebugShapes(const UWorld* World)
{
    return World ? World->GetLineBatcher().Get<TShape>(*World) : std::vector<TShape>();
}

inline void DrawDebugLine(const UWorld* World, const FVector& Start, const FVector& End, const FColor& Color, const FDebugDrawStyle& Style = {})
{
    RecordDebugShape(World, FDebugLine{Start, End, Color, Style});
}

inline void DrawDebugPoint(const UWorld* World, const FVector& Location, float Size, const FColor& Color, const FDebugDrawStyle& Style = {})
{
    RecordDebugShape(World, FDebugPoint{Location, Size, Color, Style});
}

inline void DrawDebugSphere(const UWorld* World, const FVector& Center, float Radius, const FColor& Color, const FDebugDrawStyle& Style = {})
{
    RecordDebugShape(World, FDebugSphere{Center, Radius, Color, Style});
}

inline void DrawDebugBox(const UWorld* World, const FVector& Center, const FVector& Extent, const FQuat& Rotation, const FColor& Color,
                         const FDebugDrawStyle& Style = {})
{
    RecordDebugShape(World, FDebugBox{Center, Extent, Rotation, Color, Style});
}

inline void DrawDebugCapsule(const UWorld* World, const FVector& Center, float HalfHeight, float Radius, const FQuat& Rotation, const FColor& Color,
                             const FDebugDrawStyle& Style = {})
{
    RecordDebugShape(World, FDebugCapsule{Center, HalfHeight, Radius, Rotation, Color, Style});
}

inline void DrawDebugCone(const UWorld* World, const FVector& Origin, const FVector& Direction, float Length, float AngleWidth, float AngleHeight,
                          const FColor& Color, const FDebugDrawStyle& Style = {})
{
    RecordDebugShape(World, FDebugCone{Origin, Direction, Length, AngleWidth, AngleHeight, Color, Style});
}

inline void DrawDebugString(const UWorld* World, const FVector& Location, const FString& Text, const FColor& Color, float Duration = -1.0f, float FontScale = 1.0f)
{
    FDebugDrawStyle Style;
    Style.Duration = Duration;
    RecordDebugShape(World, FDebugString{Location, Text, Color, FontScale, Style});
}

inline void FlushPersistentDebugLines(const UWorld* World)
{
    if (World)
    {
        World->GetLineBatcher().FlushPersistent();
    }
}

inline void FlushDebugStrings(const UWorld* World)
{
    if (World)
    {
        World->GetLineBatcher().FlushStrings();
    }
}

inline std::vector<FDebugLine> GetDebugLines(const UWorld* World) { return GetRecordedDebugShapes<FDebugLine>(World); }
inline std::vector<FDebugPoint> GetDebugPoints(const UWorld* World) { return GetRecordedDebugShapes<FDebugPoint>(World); }
inline std::vector<FDebugSphere> GetDebugSpheres(const UWorld* World) { return GetRecordedDebugShapes<FDebugSphere>(World); }
inline std::vector<FDebugBox> GetDebugBoxes(const UWorld* World) { return GetRecordedDebugShapes<FDebugBox>(World); }
inline std::vector<FDebugCapsule> GetDebugCapsules(const UWorld* World) { return GetRecordedDebugShapes<FDebugCapsule>(World); }
inline std::vector<FDebugCone> GetDebugCones(const UWorld* World) { return GetRecordedDebugShapes<FDebugCone>(World); }
inline std::vector<FDebugString> GetDebugStrings(const UWorld* World) { return GetRecordedDebugShapes<FDebugString>(World); }
