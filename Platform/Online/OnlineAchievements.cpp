/*
 * Plays the platform's achievement service in memory. A query or write logs the call, takes its
 * outcome at once, and hands a closure to Schedule, which queues it and keeps one ticker running
 * while anything waits; DeliverCompletions then runs the closures in the order asked. Writes
 * change what the platform shows, and a query copies that into the separate cache, so a write is
 * not seen in the cache until a later query succeeds. Statistics go straight from the set map to
 * the stored one with no completion.
 */
#include "Online/OnlineAchievements.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"

#include <algorithm>

QS_DEFINE_LOG_CATEGORY(LogOnlineAchievements, Display);

FOnlineAchievements* FOnlineAchievements::Find(FName SubsystemName)
{
    FOnlineAchievements& Service = Get();
    return Service.bAvailable && SubsystemName == FName("OnlineSubsystem") ? &Service : nullptr;
}

FOnlineAchievements& FOnlineAchievements::Get()
{
    static FOnlineAchievements Service;
    return Service;
}

FString FOnlineAchievements::GetUniquePlayerId(int32 LocalUserNum) const
{
    return LocalUserNum == 0 ? LocalUserId : FString();
}

void FOnlineAchievements::QueryAchievements(const FString& PlayerId, FOnQueryComplete OnComplete)
{
    Calls.push_back("Query " + PlayerId);
    // Taken now rather than on completion, so a result must be queued before the call it is meant
    // for.
    const bool bSuccess = QueryResults.empty() ? true : QueryResults.front();
    if (!QueryResults.empty())
    {
        QueryResults.pop_front();
    }
    Schedule([this, PlayerId, bSuccess, OnComplete = std::move(OnComplete)] {
        if (bSuccess)
        {
            // Reads the platform as it stands on delivery, so writes delivered earlier are
            // included. A player with nothing there gets an empty entry, and GetCachedAchievements
            // then answers true with an empty list.
            Cached[PlayerId] = PlatformAchievements[PlayerId];
        }
        OnComplete.ExecuteIfBound(PlayerId, bSuccess);
    });
}

bool FOnlineAchievements::GetCachedAchievements(const FString& PlayerId, std::vector<FOnlineAchievementState>& OutAchievements) const
{
    const auto Found = Cached.find(PlayerId);
    if (Found == Cached.end())
    {
        return false;
    }
    OutAchievements = Found->second;
    return true;
}

void FOnlineAchievements::WriteAchievement(const FString& PlayerId, FName AchievementId, float Progress, FOnWriteComplete OnComplete)
{
    const double Held = std::clamp(double(Progress), 0.0, 100.0);
    const FString Id = AchievementId.ToString();
    Calls.push_back(QS::Printf("Write %s %s %s", PlayerId.c_str(), Id.c_str(), QS::Printf("%g", Held).c_str()));
    const bool bSuccess = WriteResults.empty() ? true : WriteResults.front();
    if (!WriteResults.empty())
    {
        WriteResults.pop_front();
    }
    Schedule([this, PlayerId, Id, Held, bSuccess, OnComplete = std::move(OnComplete)] {
        if (bSuccess)
        {
            std::vector<FOnlineAchievementState>& Shown = PlatformAchievements[PlayerId];
            auto Found = std::find_if(Shown.begin(), Shown.end(), [&Id](const FOnlineAchievementState& A) { return A.Id == Id; });
            if (Found == Shown.end())
            {
                Shown.push_back({Id, Held});
            }
            else
            {
                // Progress does not go down here: with 60 shown, a write of 40 leaves 60 and still
                // reports success.
                Found->Progress = std::max(Found->Progress, Held);
            }
            QS_LOG(LogOnlineAchievements, Display, "Achievement: %s written (%s)", Id.c_str(), QS::Printf("%g", Held).c_str());
        }
        OnComplete.ExecuteIfBound(bSuccess);
    });
}

void FOnlineAchievements::SetIntStat(const FString& StatName, int32 Value)
{
    SetStats[StatName] = Value;
}

void FOnlineAchievements::StoreStats()
{
    // Copies the whole map and leaves it in place, so each store repeats values set earlier.
    StoredStats = SetStats;
    ++StatStores;
}

void FOnlineAchievements::SetPlatformAchievement(const FString& PlayerId, const FOnlineAchievementState& Achievement)
{
    std::vector<FOnlineAchievementState>& Shown = PlatformAchievements[PlayerId];
    // Replaces rather than merges, so unlike a write this can lower the progress; the entry moves
    // to the end.
    std::erase_if(Shown, [&Achievement](const FOnlineAchievementState& A) { return A.Id == Achievement.Id; });
    Shown.push_back(Achievement);
}

std::vector<FOnlineAchievementState> FOnlineAchievements::GetPlatformAchievements(const FString& PlayerId) const
{
    const auto Found = PlatformAchievements.find(PlayerId);
    return Found != PlatformAchievements.end() ? Found->second : std::vector<FOnlineAchievementState>();
}

void FOnlineAchievements::Schedule(std::function<void()> Completion)
{
    Pending.push_back(std::move(Completion));
    if (!TickerHandle.IsValid())
    {
        // The ticker goes once nothing waits, so an idle platform costs a frame nothing.
        TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([this](float) {
            DeliverCompletions();
            if (!Pending.empty())
            {
                return true;
            }
            // Cleared as the ticker ends, or Schedule would take it as still running and later
            // completions would wait for a ticker that is gone.
            TickerHandle.Reset();
            return false;
        }));
    }
}

void FOnlineAchievements::DeliverCompletions()
{
    if (Pending.empty())
    {
        return;
    }
    // Only what was due when the frame began: a completion that starts another request sees it answered next frame.
    std::deque<std::function<void()>> Due;
    Due.swap(Pending);
    while (!Due.empty())
    {
        const std::function<void()> Completion = std::move(Due.front());
        Due.pop_front();
        Completion();
    }
}

void FOnlineAchievements::Reset()
{
    if (TickerHandle.IsValid())
    {
        // The ticker's lambda holds this service's address, so it has to go before the handle is
        // lost.
        FTSTicker::RemoveTicker(TickerHandle);
        TickerHandle.Reset();
    }
    *this = FOnlineAchievements();
}
