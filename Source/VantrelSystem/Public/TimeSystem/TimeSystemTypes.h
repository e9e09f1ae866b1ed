#pragma once
// Shared types of the game clock.
#include "Content/DataTable.h"
#include "QuestObjective.h"

// One row of the time-progression table: how far a type of progression moves the clock.
struct FQuestTimeProgressionTypeDefinition : public FTableRowBase
{
    QS_DERIVED_STRUCT(FQuestTimeProgressionTypeDefinition, FTableRowBase)
    // Segments the clock advances; only this drives the clock.
    uint8 TimeSegments = 0;
    EQuestTimeProgressionType TimeProgressionType = EQuestTimeProgressionType::None;
    // Descriptive only.
    uint8 Hours = 0;
    uint8 Minutes = 0;
};

QS_ENUM(EDayPhase, uint8, None = 0, Day = 1, Night = 2)
QS_ENUM(ETimeSystemState, uint8, Normal = 0, PhaseChangeRequested = 1, PhaseChangeInProgress = 2)
QS_ENUM(ETimeInterpolationAction, uint8, Started = 0, Finished = 1)

// A time of day of the game clock.
struct FDayTime
{
    QS_STRUCT(FDayTime)
    uint8 Hour = 0;
    uint8 Minute = 0;
    uint8 Second = 0;
    bool operator==(const FDayTime&) const = default;
};

// A duration or deadline in days and time of day.
struct FDayTimeEx
{
    QS_STRUCT(FDayTimeEx)
    uint8 Day = 0;
    uint8 Hour = 0;
    uint8 Minute = 0;
    uint8 Second = 0;
    // The duration in milliseconds of game time.
    int64 ToMilliseconds() const { return ((int64(Day) * 86400 + int64(Hour) * 3600 + int64(Minute) * 60 + int64(Second)) * 1000); }
};

// A position inside the current phase, in segments (0 up to the segments per phase), and the phase.
struct FSegmentedDayTime
{
    QS_STRUCT(FSegmentedDayTime)
    float Value = 0.0f;
    bool bIsDay = false;
};

namespace GameTime
{
// Game time is a signed count of milliseconds since midnight of calendar day 0.
constexpr int64 MsPerSecond = 1000;
constexpr int64 MsPerMinute = 60 * MsPerSecond;
constexpr int64 MsPerHour = 60 * MsPerMinute;
constexpr int64 MsPerDay = 24 * MsPerHour;

// Time of day, also for negative times.
constexpr int64 TimeOfDay(int64 Time) { return ((Time % MsPerDay) + MsPerDay) % MsPerDay; }
// Calendar day (midnight to midnight), also for negative times.
constexpr int64 CalendarDay(int64 Time) { return (Time - TimeOfDay(Time)) / MsPerDay; }
inline FDayTime ToDayTime(int64 Time)
{
    const int64 Tod = TimeOfDay(Time);
    return FDayTime{uint8(Tod / MsPerHour), uint8((Tod % MsPerHour) / MsPerMinute), uint8((Tod % MsPerMinute) / MsPerSecond)};
}
constexpr int64 ToMilliseconds(uint8 Hours, uint8 Minutes, uint8 Seconds)
{
    return (int64(Hours) * 3600 + int64(Minutes) * 60 + int64(Seconds)) * MsPerSecond;
}
} // namespace GameTime
