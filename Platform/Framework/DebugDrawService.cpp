/*
 * Keeps one registry for the whole process: debug draw callbacks filed under a show flag's name,
 * and the flags that were set explicitly. One mutex guards both lists, and Draw lets go of it
 * before it runs callbacks. Draw does not consult the flags; IsShowFlagEnabled answers that
 * separately.
 */
#include "Framework/DebugDrawService.h"

#include <mutex>
#include <utility>
#include <vector>

namespace
{
struct FDebugDrawRegistration
{
    FName ShowFlag;
    FDelegateHandle Handle;
    FDebugDrawDelegate Delegate;
};

struct FDebugDrawRegistry
{
    std::mutex Lock;
    std::vector<FDebugDrawRegistration> Registrations;
    // Holds only flags set through SetShowFlag; a name not listed falls back to its default.
    // Navigation starts off, reads on after SetShowFlag with true, and is off again after
    // ResetShowFlags.
    std::vector<std::pair<FName, bool>> ShowFlags;
};

bool IsShowFlagOnByDefault(FName ShowFlagName) { return ShowFlagName != FName("OstraRoads") && ShowFlagName != FName("Navigation"); }

FDebugDrawRegistry& DebugDrawRegistry()
{
    // Built on the first call, so it is ready even for a registration made during static
    // initialisation.
    static FDebugDrawRegistry Registry;
    return Registry;
}
} // namespace

FDelegateHandle UDebugDrawService::Register(FName ShowFlagName, FDebugDrawDelegate Delegate)
{
    if (!Delegate.IsBound())
    {
        return FDelegateHandle();
    }
    FDebugDrawRegistry& Registry = DebugDrawRegistry();
    std::scoped_lock Guard(Registry.Lock);
    FDelegateHandle Handle = FDelegateHandle::Generate();
    Registry.Registrations.push_back({ShowFlagName, Handle, std::move(Delegate)});
    return Handle;
}

void UDebugDrawService::Unregister(FDelegateHandle Handle)
{
    if (!Handle.IsValid())
    {
        return;
    }
    FDebugDrawRegistry& Registry = DebugDrawRegistry();
    std::scoped_lock Guard(Registry.Lock);
    // A Draw already under way on another thread may still run the removed callback from its
    // snapshot.
    std::erase_if(Registry.Registrations, [Handle](const FDebugDrawRegistration& Entry) { return Entry.Handle == Handle; });
}

void UDebugDrawService::Draw(FName ShowFlagName, UCanvas* Canvas, APlayerController* Controller)
{
    // Callbacks run from a copy with the lock released: the mutex is not recursive, so one that
    // registers or unregisters would otherwise deadlock, or change the list while it is being
    // walked. One unregistered during the pass still runs in it.
    std::vector<FDebugDrawRegistration> Snapshot;
    {
        FDebugDrawRegistry& Registry = DebugDrawRegistry();
        std::scoped_lock Guard(Registry.Lock);
        for (const FDebugDrawRegistration& Entry : Registry.Registrations)
        {
            if (Entry.ShowFlag == ShowFlagName)
            {
                Snapshot.push_back(Entry);
            }
        }
    }
    for (const FDebugDrawRegistration& Entry : Snapshot)
    {
        Entry.Delegate.ExecuteIfBound(Canvas, Controller);
    }
}

int32 UDebugDrawService::GetNumRegistered(FName ShowFlagName)
{
    FDebugDrawRegistry& Registry = DebugDrawRegistry();
    std::scoped_lock Guard(Registry.Lock);
    int32 Count = 0;
    for (const FDebugDrawRegistration& Entry : Registry.Registrations)
    {
        Count += Entry.ShowFlag == ShowFlagName ? 1 : 0;
    }
    return Count;
}

void UDebugDrawService::SetShowFlag(FName ShowFlagName, bool bEnabled)
{
    FDebugDrawRegistry& Registry = DebugDrawRegistry();
    std::scoped_lock Guard(Registry.Lock);
    for (std::pair<FName, bool>& Flag : Registry.ShowFlags)
    {
        if (Flag.first == ShowFlagName)
        {
            Flag.second = bEnabled;
            return;
        }
    }
    Registry.ShowFlags.emplace_back(ShowFlagName, bEnabled);
}

bool UDebugDrawService::IsShowFlagEnabled(FName ShowFlagName)
{
    FDebugDrawRegistry& Registry = DebugDrawRegistry();
    std::scoped_lock Guard(Registry.Lock);
    for (const std::pair<FName, bool>& Flag : Registry.ShowFlags)
    {
        if (Flag.first == ShowFlagName)
        {
            return Flag.second;
        }
    }
    return IsShowFlagOnByDefault(ShowFlagName);
}

void UDebugDrawService::ResetShowFlags()
{
    FDebugDrawRegistry& Registry = DebugDrawRegistry();
    std::scoped_lock Guard(Registry.Lock);
    // Registered callbacks stay; only the explicit settings go.
    Registry.ShowFlags.clear();
}
