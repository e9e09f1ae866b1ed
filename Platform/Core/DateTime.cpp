/*
 * Converts between calendar fields and a single tick count. Construction and parsing validate the
 * fields, then DaysFromCivil turns the date into a day number; GetDate reverses that for the
 * getters and ToString. Both directions count years from 1 March, which puts the leap day at the
 * end of the year, and work in eras of 400 years, or 146097 days, after which the calendar
 * repeats.
 */
#include "Core/DateTime.h"
#include "Core/PlatformTime.h"
#include "Core/StringUtils.h"

namespace
{
// Days from 0001-01-01 to the date (proleptic Gregorian calendar).
int64 DaysFromCivil(int64 Year, int64 Month, int64 Day)
{
    // January and February belong to the year that began the March before, so 2024-02-29 is
    // counted in year 2023.
    Year -= Month <= 2 ? 1 : 0;
    const int64 Era = Year / 400;
    const int64 YearOfEra = Year - Era * 400;
    // Months run from March = 0 to February = 11, and (153 * m + 2) / 5 gives the days before
    // month m. For 29 February: m = 11, 1685 / 5 = 337, plus 28 is day 365, counted from 0.
    const int64 DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    // For 2024-02-29, year 23 of era 5: 8395 + 5 - 0 + 365 = 8765. The result is then 730485 +
    // 8765 - 306 = 738944.
    const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    // 306 days from 0000-03-01 to 0001-01-01.
    return Era * 146097 + DayOfEra - 306;
}

// Reads exactly Count decimal digits at Pos.
bool ReadDigits(std::string_view Text, size_t& Pos, size_t Count, int32& Out)
{
    // Pos and Out change only on success, and a sign or space is refused like any other non-digit.
    if (Pos + Count > Text.size())
        return false;
    int32 Value = 0;
    for (size_t I = 0; I < Count; ++I)
    {
        const char C = Text[Pos + I];
        if (C < '0' || C > '9')
            return false;
        Value = Value * 10 + (C - '0');
    }
    Pos += Count;
    Out = Value;
    return true;
}

bool Expect(std::string_view Text, size_t& Pos, char C)
{
    if (Pos >= Text.size() || Text[Pos] != C)
        return false;
    ++Pos;
    return true;
}
} // namespace

bool FDateTime::IsLeapYear(int32 Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
    static constexpr int32 Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index below within 0 to 11.
    if (Month < 1 || Month > 12)
        return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
    return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month) && Hour >= 0 &&
           Hour <= 23 && Minute >= 0 && Minute <= 59 && Second >= 0 && Second <= 59 && Millisecond >= 0 && Millisecond <= 999;
}

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
    if (!Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
    {
        // Ticks keeps its initial zero.
        return;
    }
    Ticks = DaysFromCivil(Year, Month, Day) * TicksPerDay + (int64(Hour) * 3600 + int64(Minute) * 60 + Second) * TicksPerSecond +
            int64(Millisecond) * TicksPerMillisecond;
}

FDateTime FDateTime::Now()
{
    const FPlatformTime::FCalendarTime Time = FPlatformTime::LocalCalendarTime();
    return FDateTime(Time.Year, Time.Month, Time.Day, Time.Hour, Time.Minute, Time.Second, Time.Millisecond);
}

bool FDateTime::Parse(std::string_view Text, FDateTime& OutDateTime)
{
    OutDateTime = FDateTime();
    size_t Pos = 0;
    int32 Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    if (!ReadDigits(Text, Pos, 4, Year) || !Expect(Text, Pos, '.') || !ReadDigits(Text, Pos, 2, Month) || !Expect(Text, Pos, '.') ||
        !ReadDigits(Text, Pos, 2, Day))
    {
        return false;
    }
    // A time is optional, but once anything follows the date it must be complete down to the
    // seconds.
    if (Pos < Text.size())
    {
        if (!Expect(Text, Pos, '-') || !ReadDigits(Text, Pos, 2, Hour) || !Expect(Text, Pos, '.') || !ReadDigits(Text, Pos, 2, Minute) ||
            !Expect(Text, Pos, '.') || !ReadDigits(Text, Pos, 2, Second))
        {
            return false;
        }
        if (Pos < Text.size() && (!Expect(Text, Pos, ':') || !ReadDigits(Text, Pos, 3, Millisecond)))
        {
            return false;
        }
    }
    // Rejects trailing characters as well as well-formed but impossible dates such as
    // "2023.02.29".
    if (Pos != Text.size() || !Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
    {
        return false;
    }
    OutDateTime = FDateTime(Year, Month, Day, Hour, Minute, Second, Millisecond);
    return true;
}

void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
    // Inverse of DaysFromCivil.
    const int64 Z = Ticks / TicksPerDay + 306;
    const int64 Era = Z / 146097;
    const int64 DayOfEra = Z - Era * 146097;
    // The corrections take out leap days before dividing by 365. Day 1460 is the 29 February that
    // ends year 3: (1460 - 1) / 365 = 3, where a plain division would give 4.
    const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    // Recovers the March-based month: day 365 gives 1827 / 153 = 11, so the day is 365 - 337 + 1 =
    // 29 and the month 11 - 9 = 2.
    const int64 MonthPart = (5 * DayOfYear + 2) / 153;
    OutDay = int32(DayOfYear - (153 * MonthPart + 2) / 5 + 1);
    OutMonth = int32(MonthPart < 10 ? MonthPart + 3 : MonthPart - 9);
    // Needs OutMonth already set: January and February move back to the next calendar year, so 23
    // + 2000 + 1 = 2024.
    OutYear = int32(YearOfEra + Era * 400 + (OutMonth <= 2 ? 1 : 0));
}

int32 FDateTime::GetYear() const
{
    int32 Year, Month, Day;
    GetDate(Year, Month, Day);
    return Year;
}

int32 FDateTime::GetMonth() const
{
    int32 Year, Month, Day;
    GetDate(Year, Month, Day);
    return Month;
}

int32 FDateTime::GetDay() const
{
    int32 Year, Month, Day;
    GetDate(Year, Month, Day);
    return Day;
}

FString FDateTime::ToString(std::string_view Format) const
{
    int32 Year, Month, Day;
    GetDate(Year, Month, Day);
    FString Out;
    for (size_t I = 0; I < Format.size(); ++I)
    {
        // A percent sign that ends the format has no code after it and is copied as it is.
        if (Format[I] != '%' || I + 1 == Format.size())
        {
            Out.push_back(Format[I]);
            continue;
        }
        switch (Format[++I])
        {
        case 'Y': Out += QS::Printf("%04d", Year); break;
        case 'm': Out += QS::Printf("%02d", Month); break;
        case 'd': Out += QS::Printf("%02d", Day); break;
        case 'H': Out += QS::Printf("%02d", GetHour()); break;
        case 'M': Out += QS::Printf("%02d", GetMinute()); break;
        case 'S': Out += QS::Printf("%02d", GetSecond()); break;
        case 's': Out += QS::Printf("%03d", GetMillisecond()); break;
        case '%': Out.push_back('%'); break;
        // An unknown code is kept whole, so "%x" comes out as "%x".
        default:
            Out.push_back('%');
            Out.push_back(Format[I]);
            break;
        }
    }
    return Out;
}
