/*
 * Registers an enabled volume with the crowd controller when play begins and removes it when play
 * ends, and draws random quantities between two limits. Loading first puts the day and night
 * limits in order. BeginPlay caches the subsystem that EndPlay later uses, and both do nothing
 * without a controller.
 */
#include "Crowd/OstraCrowdModifierVolume.h"
#include "Content/ContentLoader.h"
#include "Content/Curves.h"
#include "Core/Random.h"
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_CLASS(AOstraCrowdModifierVolume, "Population", [](auto& C) {
    QS_PROPERTY(C, bEnabled);
    QS_PROPERTY(C, DayQuantityMin);
    QS_PROPERTY(C, DayQuantityMax);
    QS_PROPERTY(C, NightQuantityMin);
    QS_PROPERTY(C, NightQuantityMax);
    QS_PROPERTY(C, RainCurve);
    QS_PROPERTY(C, CrowdSubsystem, EPropertyFlags::Transient);
})

int32 DrawOstraCrowdQuantity(uint32 Min, uint32 Max)
{
    // Takes int64 so that a uint32 above the int32 maximum is capped rather than turned negative.
    const auto ToInt = [](int64 Value) { return int32(std::min<int64>(Value, std::numeric_limits<int32>::max())); };
    if (Max < Min)
    {
        return ToInt(Min);
    }
    const int64 Span = int64(Max) - int64(Min);
    // The masked draw divided by 32767 can reach exactly 1, hence the cap below: for 2 to 5 the
    // span is 3, a full draw gives 4, and the cap makes it 3, so 5 is returned.
    const int64 Offset = int64(float(FMath::Rand() & 0x7FFF) / 32767.0f * float(Span + 1));
    return ToInt(int64(Min) + std::min(Offset, Span));
}

void AOstraCrowdModifierVolume::PostLoad()
{
    Super::PostLoad();
    DayQuantityMax = std::max(DayQuantityMax, DayQuantityMin);
    NightQuantityMax = std::max(NightQuantityMax, NightQuantityMin);
    if (!RainCurve)
    {
        RainCurve = FContentLoader::LoadObject<UCurveFloat>(
            FSoftObjectPath("/Game/_Quillstone/AI/Data/Reactions/RainModifiers/RainCrowdModificator_Base.RainCrowdModificator_Base"));
    }
}

void AOstraCrowdModifierVolume::BeginPlay()
{
    Super::BeginPlay();
    UWorld* MyWorld = GetWorld();
    CrowdSubsystem = MyWorld ? MyWorld->GetSubsystem<UOstraCrowdSubsystem>() : nullptr;
    if (CrowdSubsystem && CrowdSubsystem->HasController() && bEnabled)
    {
        CrowdSubsystem->CrowdController->AddModifierVolume(this);
    }
}

void AOstraCrowdModifierVolume::EndPlay(EEndPlayReason Reason)
{
    if (bEnabled && CrowdSubsystem && CrowdSubsystem->HasController())
    {
        CrowdSubsystem->CrowdController->RemoveModifierVolume(this);
    }
    Super::EndPlay(Reason);
}
