/*
 * Offers a steady clock in seconds and a local calendar time, each with its own override that is
 * looked at before the real clock. The seconds override is a pair of atomics, read without a lock;
 * the calendar one has several fields and is guarded by a mutex.
 */
#include "Core/PlatformTime.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>

namespace
{
std::atomic<bool> GOverridden{false};
std::atomic<double> GOverrideSeconds{0.0};
// Taken during static initialisation, so Seconds counts from about program start.
const auto GStart = std::chrono::steady_clock::now();
std::mutex GCalendarMutex;
std::optional<FPlatformTime::FCalendarTime> GCalendarOverride;
} // namespace

double FPlatformTime::Seconds()
{
    if (GOverridden.load(std::memory_order_acquire))
    {
        return GOverrideSeconds.load(std::memory_order_acquire);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - GStart).count();
}

void FPlatformTime::SetOverride(double InSeconds)
{
    // The value goes in before the flag: a reader that sees the flag set also sees this value or a
    // newer one.
    GOverrideSeconds.store(InSeconds);
    GOverridden.store(true, std::memory_order_release);
}

// Moves only the stored value; Seconds shows it only while the override is on.
void FPlatformTime::AdvanceOverride(double DeltaSeconds) { GOverrideSeconds.store(GOverrideSeconds.load() + DeltaSeconds); }
void FPlatformTime::ClearOverride() { GOverridden.store(false, std::memory_order_release); }
bool FPlatformTime::IsOverridden() { return GOverridden.load(); }

FPlatformTime::FCalendarTime FPlatformTime::LocalCalendarTime()
{
    {
        std::lock_guard Lock(GCalendarMutex);
        if (GCalendarOverride)
        {
            return *GCalendarOverride;
        }
    }
    const auto Now = std::chrono::system_clock::now();
    const std::time_t Seconds = std::chrono::system_clock::to_time_t(Now);
    std::tm Local{};
    localtime_r(&Seconds, &Local);
    FCalendarTime Time;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    Time.Year = Local.tm_year + 1900;
    Time.Month = Local.tm_mon + 1;
    Time.Day = Local.tm_mday;
    Time.Hour = Local.tm_hour;
    Time.Minute = Local.tm_min;
    Time.Second = Local.tm_sec < 60 ? Local.tm_sec : 59; // a leap second reads as the one before
    // Taken from the same Now as the other fields, so it belongs to the same second.
    Time.Millisecond = int32(std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count() % 1000);
    return Time;
}

void FPlatformTime::SetCalendarOverride(const FCalendarTime& Time)
{
    std::lock_guard Lock(GCalendarMutex);
    GCalendarOverride = Time;
}

void FPlatformTime::ClearCalendarOverride()
{
    std::lock_guard Lock(GCalendarMutex);
    GCalendarOverride.reset();
}
