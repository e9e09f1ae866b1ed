#pragma once
// An actor that only holds a streaming source: the world streams in around it.
#include "Framework/Actor.h"

class UWorldPartitionStreamingSourceComponent;

class AQuillstoneStreamingActor : public AActor
{
    QS_CLASS(AQuillstoneStreamingActor, AActor)
public:
    AQuillstoneStreamingActor();
    UWorldPartitionStreamingSourceComponent* StreamingSource = nullptr;
};
