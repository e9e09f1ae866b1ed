#pragma once
// The platform's achievements and user statistics as the game calls them, on the online subsystem found by the name
// "OnlineSubsystem". Headless, the service keeps each player's achievements with their progress (0 to 100) and the
// statistics set and stored, for tests and tools to read. A query or a write completes on a later frame of the core
// ticker, never inside the call, with the outcome a test queued for it (success when none is queued). A completion
// whose delegate is no longer bound (its object is gone) is dropped. Game thread only.
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Framework/Ticker.h"

#include <deque>
#include <map>
#include <vector>

// One achievement as the platform shows it: its platform identifier and how far it is, 100 being unlocked.
struct FOnlineAchievementState
{
    FString Id;
    double Progress = 0.0;
    bool operator==(const FOnlineAchievementState&) const = default;
};

class FOnlineAchievements
{
public:
    using FOnQueryComplete = TDelegate<void(const FString& PlayerId, bool bSuccess)>;
    using FOnWriteComplete = TDelegate<void(bool bSuccess)>;

    // The service of the named online subsystem: only "OnlineSubsystem" has one, and none while a test has taken it
    // away (SetAvailable false).
    static FOnlineAchievements* Find(FName SubsystemName);
    // The one service, available or not (tests set it up through this).
    static FOnlineAchievements& Get();

    // Identity: the unique id of the signed-in local user of that number; empty when none is signed in. User 0 is
    // "LocalUser0" until a test changes it.
    FString GetUniquePlayerId(int32 LocalUserNum) const;

    // Reads the player's achievements into the cache that GetCachedAchievements answers from.
    void QueryAchievements(const FString& PlayerId, FOnQueryComplete OnComplete);
    // The player's achievements as the last successful query read them; false before any.
    bool GetCachedAchievements(const FString& PlayerId, std::vector<FOnlineAchievementState>& OutAchievements) const;
    // Writes the achievement's progress (held to 0..100; a lower progress than the platform shows changes nothing).
    // A successful write logs "Achievement: <id> written (<progress>)".
    void WriteAchievement(const FString& PlayerId, FName AchievementId, float Progress, FOnWriteComplete OnComplete);

    // User statistics: an integer set by name, and the store that sends what was set.
    void SetIntStat(const FString& StatName, int32 Value);
    void StoreStats();

    // --- for tests and tools ---
    void SetAvailable(bool bInAvailable) { bAvailable = bInAvailable; }
    void SetLocalUserId(const FString& PlayerId) { LocalUserId = PlayerId; }
    // The outcome of the next query or write still to complete, in order of completion.
    void QueueQueryResult(bool bSuccess) { QueryResults.push_back(bSuccess); }
    void QueueWriteResult(bool bSuccess) { WriteResults.push_back(bSuccess); }
    // What the platform shows for the player, as if unlocked elsewhere.
    void SetPlatformAchievement(const FString& PlayerId, const FOnlineAchievementState& Achievement);
    std::vector<FOnlineAchievementState> GetPlatformAchievements(const FString& PlayerId) const;
    // Every query and write asked for, in order ("Query LocalUser0", "Write LocalUser0 ACH_A 100").
    const std::vector<FString>& GetCalls() const { return Calls; }
    // The statistics as last stored, and as set since (stored or not).
    const std::map<FString, int32>& GetStoredStats() const { return StoredStats; }
    const std::map<FString, int32>& GetSetStats() const { return SetStats; }
    int32 NumStatStores() const { return StatStores; }
    int32 NumPendingCompletions() const { return int32(Pending.size()); }
    // Runs the completions due (the core ticker does this every frame).
    void DeliverCompletions();
    // Forgets everything and makes the service available again (a new process, or a test).
    void Reset();

private:
    void Schedule(std::function<void()> Completion);
    bool bAvailable = true;
    FString LocalUserId = "LocalUser0";
    std::map<FString, std::vector<FOnlineAchievementState>> PlatformAchievements;
    std::map<FString, std::vector<FOnlineAchievementState>> Cached;
    std::deque<bool> QueryResults;
    std::deque<bool> WriteResults;
    std::deque<std::function<void()>> Pending;
    std::vector<FString> Calls;
    std::map<FString, int32> SetStats;
    std::map<FString, int32> StoredStats;
    int32 StatStores = 0;
    FTSTicker::FDelegateHandle TickerHandle;
};
