#pragma once
// FDateTime: a calendar date and time of day, counted in ticks of 100 nanoseconds since 0001-01-01 00:00:00.
// Zero ticks is "no date". Years 1 to 9999.
#include "Core/CoreTypes.h"

#include <compare>

class FDateTime
{
public:
    static constexpr int64 TicksPerMillisecond = 10000;
    static constexpr int64 TicksPerSecond = 10000000;
    static constexpr int64 TicksPerDay = TicksPerSecond * 86400;

    constexpr FDateTime() = default;
    explicit constexpr FDateTime(int64 InTicks) : Ticks(InTicks) {}
    // Fields out of range give the zero date (check with Validate first).
    FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0, int32 Millisecond = 0);

    static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond);
    static int32 DaysInMonth(int32 Year, int32 Month);
    static bool IsLeapYear(int32 Year);

    // The local date and time now (the platform's wall clock).
    static FDateTime Now();
    // "YYYY.MM.DD-HH.MM.SS", optionally followed by ":mmm" milliseconds, or the date alone "YYYY.MM.DD". False and
    // the zero date for anything else or an impossible date.
    static bool Parse(std::string_view Text, FDateTime& OutDateTime);

    // "%Y.%m.%d-%H.%M.%S" by default. Format codes: %Y year (4 digits), %m month, %d day, %H hour, %M minute,
    // %S second (2 digits each), %s milliseconds (3 digits), %% a percent sign; other characters are copied.
    FString ToString(std::string_view Format = "%Y.%m.%d-%H.%M.%S") const;

    int64 GetTicks() const { return Ticks; }
    int32 GetYear() const;
    int32 GetMonth() const;
    int32 GetDay() const;
    int32 GetHour() const { return int32(Ticks / (TicksPerSecond * 3600) % 24); }
    int32 GetMinute() const { return int32(Ticks / (TicksPerSecond * 60) % 60); }
    int32 GetSecond() const { return int32(Ticks / TicksPerSecond % 60); }
    int32 GetMillisecond() const { return int32(Ticks / TicksPerMillisecond % 1000); }

    friend constexpr bool operator==(const FDateTime&, const FDateTime&) = default;
    friend constexpr auto operator<=>(const FDateTime&, const FDateTime&) = default;

private:
    void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;

    int64 Ticks = 0;
};
