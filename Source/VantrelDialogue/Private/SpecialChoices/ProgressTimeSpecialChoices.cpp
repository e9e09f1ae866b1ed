/*
 * Implements the dialogue choices that move game time, either to a clock time or by a configured
 * duration. On selection the shared base either calls ProgressTime at once or parks the choice in
 * the dialogue subsystem, which holds one such choice at a time. Both subclasses supply two parts:
 * GetProgressionHours gives the length that the base shows as a count of time segments, and
 * ProgressTime announces the change through the subsystem and then applies it, instantly or
 * interpolated.
 */
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/ClassRegistration.h"
#include "Settings/VantrelSystemSettings.h"
#include "SpecialChoices/ProgressTimeAbsoluteSpecialChoice.h"
#include "SpecialChoices/ProgressTimeRelativeSpecialChoice.h"
#include "SpecialChoices/SpecialChoiceContext.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VantrelDialogueSubsystem.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_ABSTRACT_CLASS(UProgressTimeSpecialChoiceBase, "VantrelDialogue", [](auto& C) {
    QS_PROPERTY(C, bDelayTimeProgression);
    QS_PROPERTY(C, bDisplayDelayLaterIcon);
    QS_PROPERTY(C, bUseTimeInterpolation);
})
QS_IMPLEMENT_CLASS(UProgressTimeAbsoluteSpecialChoice, "VantrelDialogue", [](auto& C) {
    QS_PROPERTY(C, ProgressTimeHour);
    QS_PROPERTY(C, ProgressTimeMinutes);
    QS_PROPERTY(C, HoursToProgressWhenSpecifiedTimeIsAlreadyReached);
})
QS_IMPLEMENT_CLASS(UProgressTimeRelativeSpecialChoice, "VantrelDialogue", [](auto& C) { QS_PROPERTY(C, TimeProgressionType); })

using namespace GameTime;

namespace
{
UTimeSystemInterface* TimeOf(const UWorld* World)
{
    return GetSubsystem<UTimeSystemInterface>(World);
}

float InterpolationSpeed() { return GetDefault<UVantrelSystemSettings>()->GlobalTimeInterpolationSpeed; }
} // namespace

void UProgressTimeSpecialChoiceBase::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    UWorld* World = SpecialChoiceContext::WorldOf(WorldContextObject);
    if (!World)
    {
        return;
    }
    if (!bDelayTimeProgression)
    {
        ProgressTime(World);
        return;
    }
    if (UVantrelDialogueSubsystem* Hub = World->GetSubsystem<UVantrelDialogueSubsystem>())
    {
        // A later delayed choice replaces an earlier one, and the subsystem clears this field when
        // the dialogue finishes.
        Hub->DelayedProgressTimeSpecialChoice = this;
    }
}

TSoftObjectPtr<UPaperSprite> UProgressTimeSpecialChoiceBase::GetSprite() const
{
    if (bDelayTimeProgression && bDisplayDelayLaterIcon)
    {
        const FSpecialDialogueChoiceRow* Row = FindRow();
        return Row ? Row->AlternativeSprite : TSoftObjectPtr<UPaperSprite>();
    }
    return USpecialDialogueChoice::GetSprite();
}

FText UProgressTimeSpecialChoiceBase::GetText(const FText& InText) const
{
    const FText Quantity = FText::AsNumber(GetQuantity(const_cast<UProgressTimeSpecialChoiceBase*>(this)));
    if (InText.IsEmpty())
    {
        // With empty input the base class text serves as the format pattern and receives the count
        // as its argument. Otherwise "Rest" with 2 segments reads "Rest (2)".
        return FText::Format(USpecialDialogueChoice::GetText(InText), Quantity);
    }
    return FText::Format(FText::AsLocalizable("ProgressTimeSpecialChoiceFormat", "ProgressTimeSpecialChoice", "{0} ({1})"), InText, Quantity);
}

// Rounds up, so a started segment counts in full: with 4 segments per 12 hours, 3 hours give 1,
// while 3.5 hours give 1.17 and hence 2.
int32 UProgressTimeSpecialChoiceBase::SegmentsFor(double Hours, int32 SegmentsPer12H)
{
    // A hair below a whole number stays that number: minutes / 60 is not exact.
    return int32(std::ceil(SegmentsPer12H * Hours / 12.0 - 1e-9));
}

int32 UProgressTimeSpecialChoiceBase::GetQuantity(UObject* WorldContextObject) const
{
    const std::optional<double> Hours = GetProgressionHours(SpecialChoiceContext::WorldOf(WorldContextObject));
    // -1 marks an unknown length, as when no time system is found; 0 remains a real result.
    return Hours ? SegmentsFor(*Hours, GetDefault<UVantrelSystemSettings>()->TimeSegmentsPer12H) : -1;
}

// Counts forward to the clock time on today's date or, if that has passed, tomorrow's. At 22:00 a
// target of 06:00 lies 16 hours back, so a day is added and the result is 8; a target of 23:30
// gives 1.5 directly.
double UProgressTimeAbsoluteSpecialChoice::HoursUntil(int64 Now, int32 Hour, int32 Minutes)
{
    int64 Target = (CalendarDay(Now) * 1440 + int64(Hour) * 60 + Minutes) * MsPerMinute;
    if (Target < Now)
    {
        Target += MsPerDay;
    }
    return double(Target - Now) / double(MsPerHour);
}

std::optional<double> UProgressTimeAbsoluteSpecialChoice::GetProgressionHours(UWorld* World) const
{
    const UTimeSystemInterface* Time = TimeOf(World);
    return Time ? std::optional<double>(HoursUntil(Time->GetCurrentTime(), ProgressTimeHour, ProgressTimeMinutes)) : std::nullopt;
}

void UProgressTimeAbsoluteSpecialChoice::ProgressTime(UWorld* World)
{
    if (UVantrelDialogueSubsystem* Hub = World ? World->GetSubsystem<UVantrelDialogueSubsystem>() : nullptr)
    {
        // Announced before the clock changes, so listeners still see the old time, and even when
        // no time system exists.
        Hub->OnProgressTimeAbsoluteSpecialChoiceSelected.Broadcast(ProgressTimeHour, ProgressTimeMinutes);
    }
    UTimeSystemInterface* Time = TimeOf(World);
    if (!Time)
    {
        return;
    }
    const uint8 Hour = uint8(ProgressTimeHour);
    const uint8 Minute = uint8(ProgressTimeMinutes);
    // Setting the clock to the hour and minute it already shows would not move time on, so that
    // case is decided below by the configured option: a full 24 hours, or no change at all.
    if (!Time->IsCurrentHourAndMinute(Hour, Minute))
    {
        if (bUseTimeInterpolation)
        {
            Time->SetTimeInterpolated(Hour, Minute, 0, InterpolationSpeed());
        }
        else
        {
            Time->SetTime(Hour, Minute, 0, false);
        }
        return;
    }
    if (HoursToProgressWhenSpecifiedTimeIsAlreadyReached == EProgressTimeAbsoluteSpecialChoiceHours::TwentyFourHours)
    {
        if (bUseTimeInterpolation)
        {
            Time->AddTimeInterpolated(24, 0, 0, InterpolationSpeed());
        }
        else
        {
            Time->AddTime(24, 0, 0);
        }
    }
}

std::optional<double> UProgressTimeRelativeSpecialChoice::GetProgressionHours(UWorld* World) const
{
    const UTimeSystemInterface* Time = TimeOf(World);
    if (!Time)
    {
        return std::nullopt;
    }
    const int64 Duration = Time->GetProgressionDuration(TimeProgressionType);
    // Seconds are dropped, matching what ProgressTime applies: 90 minutes and 20 seconds give 1.5
    // hours.
    return double(Duration / MsPerHour) + double((Duration % MsPerHour) / MsPerMinute) / 60.0;
}

void UProgressTimeRelativeSpecialChoice::ProgressTime(UWorld* World)
{
    UTimeSystemInterface* Time = TimeOf(World);
    if (!Time)
    {
        return;
    }
    const int64 Duration = Time->GetProgressionDuration(TimeProgressionType);
    const int64 Hours = Duration / MsPerHour;
    const int64 Minutes = (Duration % MsPerHour) / MsPerMinute;
    if (UVantrelDialogueSubsystem* Hub = World->GetSubsystem<UVantrelDialogueSubsystem>())
    {
        FQuestTimeProgressionTypeDefinition Announced;
        Announced.TimeProgressionType = TimeProgressionType;
        // The announced hours are a byte and saturate: 300 hours are reported as 255, while the
        // change applied below keeps all 300. Minutes is a remainder below 60 and needs no upper
        // limit.
        Announced.Hours = uint8(std::min<int64>(Hours, 255));
        Announced.Minutes = uint8(Minutes);
        Announced.TimeSegments = uint8(std::clamp(GetQuantity(World), 0, 255));
        Hub->OnProgressTimeRelativeSpecialChoiceSelected.Broadcast(Announced);
    }
    // Whole hours, not wrapped at a day.
    const int64 Change = Hours * MsPerHour + Minutes * MsPerMinute;
    if (bUseTimeInterpolation)
    {
        Time->AddTimeInterpolated(Change, InterpolationSpeed());
    }
    else
    {
        Time->AddTime(Change);
    }
}
