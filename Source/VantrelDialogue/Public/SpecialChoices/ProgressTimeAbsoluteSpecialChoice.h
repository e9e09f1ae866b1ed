#pragma once
// Moves the time on to the next hour:minute of the day; when it is that time already, 24 hours or nothing.
#include "SpecialChoices/ProgressTimeSpecialChoiceBase.h"

QS_ENUM(EProgressTimeAbsoluteSpecialChoiceHours, uint8, ZeroHours = 0, TwentyFourHours = 1)

class UProgressTimeAbsoluteSpecialChoice : public UProgressTimeSpecialChoiceBase
{
    QS_CLASS(UProgressTimeAbsoluteSpecialChoice, UProgressTimeSpecialChoiceBase)
public:
    int32 ProgressTimeHour = 0;
    int32 ProgressTimeMinutes = 0;
    EProgressTimeAbsoluteSpecialChoiceHours HoursToProgressWhenSpecifiedTimeIsAlreadyReached = EProgressTimeAbsoluteSpecialChoiceHours::ZeroHours;

    // Drawn like a normal line when it spans no segment.
    bool ShouldDisplayAsNormalChoice(UObject* WorldContextObject) const override { return GetQuantity(WorldContextObject) == 0; }
    void ProgressTime(UWorld* World) override;
    // Hours from Now (ms of game time) to the next Hour:Minutes (0 when it is that time).
    static double HoursUntil(int64 Now, int32 Hour, int32 Minutes);

protected:
    std::optional<double> GetProgressionHours(UWorld* World) const override;
};
