/*
 * Keeps SolarTime equal to the hour of the game day for the blueprint to read. BeginPlay
 * subscribes to the time system's day-time event, the callback converts each new time, and EndPlay
 * unsubscribes through GameTimeHandle.
 */
#include "World/DayNightCycle.h"
#include "Framework/GameInstance.h"
#include "GameTimeOfDay.h"
#include "Object/ClassRegistration.h"
#include "TimeSystem/TimeSystemInterface.h"

QS_IMPLEMENT_CLASS(ADayNightCycle, "Quillstone", [](auto& C) { QS_PROPERTY(C, SolarTime); })

ADayNightCycle::ADayNightCycle() { PrimaryActorTick.bCanEverTick = false; }

void ADayNightCycle::BeginPlay()
{
    AActor::BeginPlay();
    UGameInstance* GameInstance = GetGameInstance();
    UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    if (Time && Time->IsReady())
    {
        // The second argument is the new time in milliseconds: 45,000,000 gives a SolarTime of
        // 12.5.
        GameTimeHandle = Time->AddOnDayTimeChanged(
            TDelegate<void(int64, int64)>::CreateWeakLambda(this, [this](int64, int64 NewTime) { SolarTime = GameTimeOfDay::Hour(NewTime); }));
    }
}

void ADayNightCycle::EndPlay(EEndPlayReason Reason)
{
    AActor::EndPlay(Reason);
    UGameInstance* GameInstance = GetGameInstance();
    UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    if (Time && Time->IsReady())
    {
        Time->RemoveOnDayTimeChanged(GameTimeHandle);
    }
    // Reset even if the time system is already gone, so no stale handle is kept.
    GameTimeHandle = FDelegateHandle();
}
