#pragma once
// Marks its actor as a place around which the world streams in. Nothing streams here: the component keeps
// what a streaming source is (enabled, priority) for the code that places one.
#include "Framework/ActorComponent.h"

QS_ENUM(EStreamingSourcePriority, uint8, Highest = 0, High = 64, Normal = 128, Low = 192, Lowest = 255)

class UWorldPartitionStreamingSourceComponent : public UActorComponent
{
    QS_CLASS(UWorldPartitionStreamingSourceComponent, UActorComponent)
public:
    void EnableStreamingSource() { bStreamingSourceEnabled = true; }
    void DisableStreamingSource() { bStreamingSourceEnabled = false; }
    bool IsStreamingSourceEnabled() const { return bStreamingSourceEnabled; }

    EStreamingSourcePriority Priority = EStreamingSourcePriority::Normal;
    bool bStreamingSourceEnabled = true;
};
