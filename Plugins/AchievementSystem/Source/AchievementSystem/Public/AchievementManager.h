#pragma once
// Unlocks the platform's achievements for the first local user. A request is queued and starts a query of the
// player's achievements; each completed query takes the oldest request and writes it unless the platform already shows
// it unlocked, so requests go out one per completed query, in the order they were made. A status per achievement
// keeps a request from being sent twice while one is under way. Every achievement seen unlocked sets the integer
// statistic "LB_<id>_STAT" to 1 and stores the statistics. Missing online services leave the request queued.
//
//   NotUnlocked --request--> Unlocking --platform shows it / complete write succeeded--> Unlocked (final)
//                                      --write failed or partial--> NotUnlocked
//
// Lives per world: its queue, statuses and cache start empty in every world. Game thread only.
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Object/ObjectMacros.h"

#include <deque>
#include <map>
#include <vector>

QS_ENUM(EAchievementStatus, uint8, NotUnlocked = 0, Unlocking = 1, Unlocked = 2)

class UAchievementManager : public UWorldSubsystem
{
    QS_CLASS(UAchievementManager, UWorldSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // Progress: 100 unlocks, less only reports how far it is. The invalid id, or one already requested or unlocked,
    // changes nothing.
    void UnlockAchievementByName(FName AchievementName, float Progress);
    void UnlockAchievementByString(const FString& AchievementName, float Progress);

    // The status of the name (NotUnlocked for one never seen); read by tests and tools.
    EAchievementStatus GetStatus(FName AchievementName) const;
    int32 NumPendingRequests() const { return int32(PendingRequests.size()); }
    FName GetInvalidAchievementId() const { return InvalidAchievementId; }

private:
    struct FRequest
    {
        FName Name;
        float Progress = 0.0f;
    };
    struct FPlatformAchievement
    {
        FString Id;
        double Progress = 0.0;
    };

    EAchievementStatus& StatusOf(FName AchievementName);
    void StartQuery();
    void OnQueryComplete(const FString& PlayerId, bool bSuccess);
    void OnWriteComplete(bool bSuccess, FName AchievementName, float Progress);
    static void SetAchievementStat(FName AchievementName);
    static void StoreStats();

    std::deque<FRequest> PendingRequests;
    FName InvalidAchievementId = FName("ACH_INVALID");
    std::vector<FPlatformAchievement> PlatformAchievements;
    std::map<FName, EAchievementStatus> Statuses;
};
