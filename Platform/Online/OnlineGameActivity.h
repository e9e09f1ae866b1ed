#pragma once
// The platform's game-activity service (its activity cards) as the game calls it: an activity started, ended or
// resumed for a player, and every active one of a player reset. Headless, the service keeps what it was told: each
// call in order, and each player's active activities, for tests and tools to read. Game thread only.
#include "Core/CoreTypes.h"
#include "Object/ObjectMacros.h"

#include <map>
#include <vector>

// How an ended activity went; the first value is the one the game ends activities with.
QS_ENUM(EOnlineActivityOutcome, uint8, Completed = 0, Failed = 1, Cancelled = 2)

// The tasks a resumed activity starts over: the in-progress and the completed ones named, or all of them.
struct FOnlineActivityTasksToReset
{
    std::vector<FString> InProgressTasks;
    std::vector<FString> CompletedTasks;
    bool bResetAllTasks = false;
};

class FOnlineGameActivity
{
public:
    // The service of the platform's native online subsystem (headless there always is one).
    static FOnlineGameActivity& Get();

    // Each call names the player by its platform id; a call without a player id or an activity id is ignored.
    void StartActivity(const FString& PlayerId, const FString& ActivityId);
    void EndActivity(const FString& PlayerId, const FString& ActivityId, EOnlineActivityOutcome Outcome);
    void ResumeActivity(const FString& PlayerId, const FString& ActivityId, const FOnlineActivityTasksToReset& TasksToReset);
    void ResetAllActiveActivities(const FString& PlayerId);

    struct FCall
    {
        FString Operation;
        FString PlayerId;
        FString ActivityId;
        EOnlineActivityOutcome Outcome = EOnlineActivityOutcome::Completed;
        bool bResetAllTasks = false;
        bool operator==(const FCall&) const = default;
    };
    const std::vector<FCall>& GetCalls() const { return Calls; }
    // The player's activities that were started or resumed and not ended or reset since, in start order.
    std::vector<FString> GetActiveActivities(const FString& PlayerId) const;
    // Forgets every call and activity (a new process, or a test).
    void Clear();

private:
    std::vector<FCall> Calls;
    std::map<FString, std::vector<FString>> Active;
};
