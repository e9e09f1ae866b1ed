#include "Core/PlatformTime.h"

#include <atomic>
#include <chrono>

namespace
{
std::atomic<bool> GOverridden{false};
std::atomic<double> GOverrideSeconds{0.0};
const auto GStart = std::chrono::steady_clock::now();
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
    GOverrideSeconds.store(InSeconds);
    GOverridden.store(true, std::memory_order_release);
}

void FPlatformTime::AdvanceOverride(double DeltaSeconds) { GOverrideSeconds.store(GOverrideSeconds.load() + DeltaSeconds); }
void FPlatformTime::ClearOverride() { GOverridden.store(false, std::memory_order_release); }
bool FPlatformTime::IsOverridden() { return GOverridden.load(); }
