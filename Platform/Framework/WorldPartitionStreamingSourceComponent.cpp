#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWorldPartitionStreamingSourceComponent, "Engine", [](auto& C) {
    C.Property("Priority", &UWorldPartitionStreamingSourceComponent::Priority);
    C.Property("bStreamingSourceEnabled", &UWorldPartitionStreamingSourceComponent::bStreamingSourceEnabled);
})
