#pragma once
// A point near an investigation site around which the world streams in; off at begin play, switched on by whoever
// drives it (level scripts, the towers).
#include "Framework/Actor.h"

class UWorldPartitionStreamingSourceComponent;

class AInvestigationStreamingSourcePoint : public AActor
{
    QS_CLASS(AInvestigationStreamingSourcePoint, AActor)
public:
    AInvestigationStreamingSourcePoint();

    // Priority Low, one sphere of 6000 that does not use the grid's loading range.
    UWorldPartitionStreamingSourceComponent* StreamingSourceComponent = nullptr;

    void BeginPlay() override;
};
