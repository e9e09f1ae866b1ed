/*
 * Broadcasts each partition actor's arrival and departure through two events shared by the whole
 * class, so a listener binds once and not per actor.
 */
#include "BiomesPartitionActor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ABiomesPartitionActor, "VozaviBiomesRuntime", [](auto& C) { QS_PROPERTY(C, ComponentXYs); })

TMulticastDelegate<void(ABiomesPartitionActor*, const FBiomesComponentXYSet&)>& ABiomesPartitionActor::OnPartitionActorRegistered()
{
    // Created at the first call, so a listener can bind before any partition actor exists.
    static TMulticastDelegate<void(ABiomesPartitionActor*, const FBiomesComponentXYSet&)> Event;
    return Event;
}

TMulticastDelegate<void(ABiomesPartitionActor*)>& ABiomesPartitionActor::OnPartitionActorUnregistered()
{
    static TMulticastDelegate<void(ABiomesPartitionActor*)> Event;
    return Event;
}

void ABiomesPartitionActor::BeginPlay()
{
    AActor::BeginPlay();
    OnPartitionActorRegistered().Broadcast(this, ComponentXYs);
}

void ABiomesPartitionActor::EndPlay(EEndPlayReason Reason)
{
    // Sent before the base class ends play, so listeners are told while the actor has not yet gone
    // through its own end of play.
    OnPartitionActorUnregistered().Broadcast(this);
    AActor::EndPlay(Reason);
}
