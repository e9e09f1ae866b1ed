/*
 * Tells listeners when blood drinking is initialised, started and stopped. The three notifiers
 * hand their actor and a pointer to the matching event to one helper, which finds the subsystem
 * through the actor and broadcasts.
 */
#include "DrinkBloodSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"

namespace
{
using FVictimEvent = TMulticastDelegate<void(AActor*)> UDrinkBloodSubsystem::*;

void Notify(AActor* Actor, FVictimEvent Event)
{
    // Without an actor or a subsystem the event is dropped silently.
    if (UDrinkBloodSubsystem* Service = Actor ? UDrinkBloodSubsystem::GetDrinkBloodSubsystem(Actor) : nullptr)
    {
        (Service->*Event).Broadcast(Actor);
    }
}
} // namespace

UDrinkBloodSubsystem* UDrinkBloodSubsystem::GetDrinkBloodSubsystem(const UObject* WorldContextObject)
{
    return GetSubsystem<UDrinkBloodSubsystem>(WorldContextObject);
}

void UDrinkBloodSubsystem::NotifyBloodDrinkingInitialized(AActor* Actor) { Notify(Actor, &UDrinkBloodSubsystem::OnBloodDrinkingInitialized); }
void UDrinkBloodSubsystem::NotifyBloodDrinkingStarted(AActor* Actor) { Notify(Actor, &UDrinkBloodSubsystem::OnBloodDrinkingStarted); }
void UDrinkBloodSubsystem::NotifyBloodDrinkingStopped(AActor* Actor) { Notify(Actor, &UDrinkBloodSubsystem::OnBloodDrinkingStopped); }
