/*
 * Carries achievement requests through two asynchronous steps, a query and then a write.
 * UnlockAchievementByName queues a request and StartQuery asks for the player's achievements;
 * OnQueryComplete takes one request from the queue and writes it, and OnWriteComplete settles its
 * status. Statuses is what ties the steps together, since it decides whether a request is
 * accepted, written or dropped.
 */
#include "AchievementManager.h"
#include "AchievementSystemSettings.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"
#include "Online/OnlineAchievements.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, AchievementSystem)
QS_IMPLEMENT_CLASS(UAchievementSystemSettings, "AchievementSystem", [](auto& C) {
    C.Config("Platforms");
    QS_CONFIG_PROPERTY(C, InvalidAchievementId);
})
QS_IMPLEMENT_CLASS(UAchievementManager, "AchievementSystem")

namespace
{
// Progress is a percentage, and reaching this value counts as unlocked.
constexpr double AchievementCompleteProgress = 100.0;
} // namespace

void UAchievementManager::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    InvalidAchievementId = GetDefault<UAchievementSystemSettings>()->InvalidAchievementId;
}

void UAchievementManager::UnlockAchievementByName(FName AchievementName, float Progress)
{
    if (AchievementName == InvalidAchievementId)
    {
        return;
    }
    EAchievementStatus& Status = StatusOf(AchievementName);
    if (Status != EAchievementStatus::NotUnlocked)
    {
        return;
    }
    PendingRequests.push_back({AchievementName, Progress});
    // Set before the query starts, so that this assignment cannot overwrite a status set by a
    // completion.
    Status = EAchievementStatus::Unlocking;
    StartQuery();
}

void UAchievementManager::UnlockAchievementByString(const FString& AchievementName, float Progress)
{
    UnlockAchievementByName(FName(AchievementName), Progress);
}

EAchievementStatus UAchievementManager::GetStatus(FName AchievementName) const
{
    // Looks up without inserting, unlike StatusOf, so asking about an unknown name leaves the map
    // as it was.
    const auto Found = Statuses.find(AchievementName);
    return Found != Statuses.end() ? Found->second : EAchievementStatus::NotUnlocked;
}

EAchievementStatus& UAchievementManager::StatusOf(FName AchievementName)
{
    // try_emplace leaves an existing status alone and adds NotUnlocked otherwise. References into
    // a std::map survive later insertions, so callers may hold the result while other names are
    // added.
    return Statuses.try_emplace(AchievementName, EAchievementStatus::NotUnlocked).first->second;
}

void UAchievementManager::StartQuery()
{
    FOnlineAchievements* Online = FOnlineAchievements::Find(FName("OnlineSubsystem"));
    // A missing service also yields an empty id, so the one check below covers both cases.
    const FString PlayerId = Online ? Online->GetUniquePlayerId(0) : FString();
    if (PlayerId.empty())
    {
        return;
    }
    Online->QueryAchievements(PlayerId, FOnlineAchievements::FOnQueryComplete::CreateUObject(this, &UAchievementManager::OnQueryComplete));
}

void UAchievementManager::OnQueryComplete(const FString& PlayerId, bool bSuccess)
{
    FOnlineAchievements* Online = FOnlineAchievements::Find(FName("OnlineSubsystem"));
    // A failed query returns before the queue is touched, so its request waits for the next query
    // that succeeds.
    if (!bSuccess || PendingRequests.empty() || !Online)
    {
        return;
    }
    // Copied, because pop_front destroys the element.
    const FRequest Request = PendingRequests.front();
    PendingRequests.pop_front();
    // The cached list is read on the first successful query and, while it comes back empty, again
    // on later ones.
    if (PlatformAchievements.empty())
    {
        std::vector<FOnlineAchievementState> Cached;
        Online->GetCachedAchievements(PlayerId, Cached);
        for (const FOnlineAchievementState& Achievement : Cached)
        {
            PlatformAchievements.push_back({Achievement.Id, Achievement.Progress});
            EAchievementStatus& Status = StatusOf(FName(Achievement.Id));
            if (Achievement.Progress >= AchievementCompleteProgress)
            {
                Status = EAchievementStatus::Unlocked;
            }
            // Tested apart from the progress so that an achievement already marked by an earlier
            // write gets its statistic too.
            if (Status == EAchievementStatus::Unlocked)
            {
                SetAchievementStat(FName(Achievement.Id));
            }
        }
        StoreStats();
    }
    // The loop above may just have marked this very achievement: if the platform shows it at 100,
    // the request ends here, already off the queue and without a write.
    if (StatusOf(Request.Name) == EAchievementStatus::Unlocked)
    {
        return;
    }
    // The name and progress travel with the delegate, since the request has left the queue by the
    // time the write completes.
    Online->WriteAchievement(PlayerId, Request.Name, Request.Progress,
                             FOnlineAchievements::FOnWriteComplete::CreateUObject(this, &UAchievementManager::OnWriteComplete, Request.Name, Request.Progress));
}

void UAchievementManager::OnWriteComplete(bool bSuccess, FName AchievementName, float Progress)
{
    if (bSuccess && Progress >= AchievementCompleteProgress)
    {
        StatusOf(AchievementName) = EAchievementStatus::Unlocked;
        SetAchievementStat(AchievementName);
        StoreStats();
        return;
    }
    // Reached by a failed write and by a successful one below 100, such as 50; either way the name
    // can be requested again.
    StatusOf(AchievementName) = EAchievementStatus::NotUnlocked;
}

void UAchievementManager::SetAchievementStat(FName AchievementName)
{
    if (FOnlineAchievements* Online = FOnlineAchievements::Find(FName("OnlineSubsystem")))
    {
        // ACH_A gives LB_ACH_A_STAT. The value only leaves for the platform's store with
        // StoreStats, which callers run afterwards, once for a whole batch.
        Online->SetIntStat("LB_" + AchievementName.ToString() + "_STAT", 1);
    }
}

void UAchievementManager::StoreStats()
{
    if (FOnlineAchievements* Online = FOnlineAchievements::Find(FName("OnlineSubsystem")))
    {
        Online->StoreStats();
    }
}
