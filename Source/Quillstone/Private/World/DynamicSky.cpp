/*
 * Drives the "Time Of Day" variable of a sky blueprint from the game clock. BeginPlay finds the
 * variable by reflection, subscribes to day-time changes and writes the current time at once;
 * later changes pass through ApplyGameTime. EndPlay drops the subscription.
 */
#include "World/DynamicSky.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "GameTimeOfDay.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"
#include "TimeSystem/TimeSystemInterface.h"

#include <set>

QS_DECLARE_LOG_CATEGORY(LogDynamicSky);
QS_DEFINE_LOG_CATEGORY(LogDynamicSky, Log);

QS_IMPLEMENT_CLASS(ADynamicSky, "Quillstone")

namespace
{
// The sky blueprint's property, found by its name as the blueprint shows it.
const FName TimeOfDayPropertyName("Time Of Day");

// Returns null quietly if the class has no such property, and with a warning if its type is not
// double. ApplyGameTime writes through a double pointer, so another type must not get past this
// check.
const FProperty* FindSkyTimeProperty(const UClass* Class)
{
    const FProperty* Property = Class->FindPropertyByName(TimeOfDayPropertyName);
    if (!Property || &Property->GetType() == &QSPrivate::DoubleType())
    {
        return Property;
    }
    static std::set<const UClass*> Reported;
    // The insert succeeds once per class, so many sky actors of one class log a single warning.
    if (Reported.insert(Class).second)
    {
        QS_LOG(LogDynamicSky, Warning, "%s: property \"Time Of Day\" is %s, not double; the sky's time of day is not written",
               Class->GetName().c_str(), Property->GetType().GetTypeName().c_str());
    }
    return nullptr;
}
} // namespace

ADynamicSky::ADynamicSky() { PrimaryActorTick.bCanEverTick = false; }

void ADynamicSky::BeginPlay()
{
    AActor::BeginPlay();
    // Looked up before the subscription, since ApplyGameTime does nothing while this is null.
    TimeOfDayProperty = FindSkyTimeProperty(GetClass());
    UGameInstance* GameInstance = GetGameInstance();
    UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    if (Time && Time->IsReady())
    {
        GameTimeHandle =
            Time->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateWeakLambda(this, [this](int64, int64 NewTime) { ApplyGameTime(NewTime); }));
        // Without this first write the sky would keep its blueprint value until the next time
        // change.
        ApplyGameTime(Time->GetCurrentTime());
    }
}

void ADynamicSky::EndPlay(EEndPlayReason Reason)
{
    AActor::EndPlay(Reason);
    UGameInstance* GameInstance = GetGameInstance();
    UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    if (Time && Time->IsReady())
    {
        Time->RemoveOnDayTimeChanged(GameTimeHandle);
    }
    GameTimeHandle = FDelegateHandle();
}

void ADynamicSky::ApplyGameTime(int64 Time)
{
    // SkyTime counts 100 units per hour: 45,000,000 ms, half past twelve, becomes 1250, not 1230.
    if (TimeOfDayProperty)
    {
        *TimeOfDayProperty->ValuePtr<double>(this) = GameTimeOfDay::SkyTime(Time);
    }
}
