#include "DrinkBloodSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"

namespace
{
using FVictimEvent = TMulticastDelegate<void(AActor*)> UDrinkBloodSubsystem::*;

void Notify(AActor* Actor, FVictimEvent Event)
{
    if (UDrinkBloodSubsystem* Service = Actor ? UDrinkBloodSubsystem::GetDrinkBloodSubsystem(Actor) : nullptr)
    {
        (Service->*Event).Broadcast(Actor);
    }
}
} // namespace

UDrinkBloodSubsystem* UDrinkBloodSubsystem::GetDrinkBloodSubsystem(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UDrinkBloodSubsystem>() : nullptr;
}

void UDrinkBloodSubsystem::NotifyBloodDrinkingInitialized(AActor* Actor) { Notify(Actor, &UDrinkBloodSubsystem::OnBloodDrinkingInitialized); }
void UDrinkBloodSubsystem::NotifyBloodDrinkingStarted(AActor* Actor) { Notify(Actor, &UDrinkBloodSubsystem::OnBloodDrinkingStarted); }
void UDrinkBloodSubsystem::NotifyBloodDrinkingStopped(AActor* Actor) { Notify(Actor, &UDrinkBloodSubsystem::OnBloodDrinkingStopped); }
