/*
 * Registers the streaming source's class and exposes its priority and enabled flag as properties.
 */
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UWorldPartitionStreamingSourceComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, Priority);
    QS_PROPERTY(C, bStreamingSourceEnabled);
})
