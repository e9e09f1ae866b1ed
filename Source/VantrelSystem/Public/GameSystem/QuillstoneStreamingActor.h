#pragma once
// An actor that only holds a streaming source: the world streams in around it wherever it is spawned or placed. At
// begin play its source registers with the world and is switched on; the source's settings are its component's.
#include "Framework/Actor.h"

class UWorldPartitionStreamingSourceComponent;

class AQuillstoneStreamingActor : public AActor
{
    QS_CLASS(AQuillstoneStreamingActor, AActor)
public:
    AQuillstoneStreamingActor();

    void BeginPlay() override;
    UWorldPartitionStreamingSourceComponent* StreamingSource = nullptr;
};
