#pragma once
// Marks its actor as a place around which the world streams in. Nothing streams here: the component keeps
// what a streaming source is (enabled, priority, shapes) for the code that places one, and whether the world around
// it has streamed in, which is at once unless a test says otherwise.
#include "Framework/ActorComponent.h"

#include <vector>

QS_ENUM(EStreamingSourcePriority, uint8, Highest = 0, High = 64, Normal = 128, Low = 192, Lowest = 255)

// The region one shape streams: the grid's own loading range, or a sphere of Radius (cm) around the source.
struct FStreamingSourceShape
{
    bool bUseGridLoadingRange = true;
    float Radius = 10000.0f;
};

class UWorldPartitionStreamingSourceComponent : public UActorComponent
{
    QS_CLASS(UWorldPartitionStreamingSourceComponent, UActorComponent)
public:
    void EnableStreamingSource() { bStreamingSourceEnabled = true; }
    void DisableStreamingSource() { bStreamingSourceEnabled = false; }
    bool IsStreamingSourceEnabled() const { return bStreamingSourceEnabled; }

    EStreamingSourcePriority Priority = EStreamingSourcePriority::Normal;
    bool bStreamingSourceEnabled = true;
    std::vector<FStreamingSourceShape> Shapes;

    bool IsStreamingCompleted() const { return bStreamingCompleted; }
    // Tests stand in for the streaming that does not happen here: per source, and for the sources made afterwards.
    void SetStreamingCompletedForTesting(bool bCompleted) { bStreamingCompleted = bCompleted; }
    static void SetNewSourcesCompletedForTesting(bool bCompleted) { bNewSourcesCompleted = bCompleted; }

private:
    static inline bool bNewSourcesCompleted = true;
    bool bStreamingCompleted = bNewSourcesCompleted;
};
