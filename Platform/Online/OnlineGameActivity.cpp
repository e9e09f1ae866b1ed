/*
 * Keeps two records of activity calls: a log of every call that passes the empty-id checks, and
 * per player a list of what is running, which starts and resumes add to and ends and resets take
 * from.
 */
#include "Online/OnlineGameActivity.h"

#include <algorithm>

FOnlineGameActivity& FOnlineGameActivity::Get()
{
    static FOnlineGameActivity Service;
    return Service;
}

void FOnlineGameActivity::StartActivity(const FString& PlayerId, const FString& ActivityId)
{
    if (PlayerId.empty() || ActivityId.empty())
    {
        return;
    }
    Calls.push_back({"Start", PlayerId, ActivityId});
    std::vector<FString>& Running = Active[PlayerId];
    // Starting a running activity again is logged but not listed twice, and it keeps its earlier
    // place.
    if (std::find(Running.begin(), Running.end(), ActivityId) == Running.end())
    {
        Running.push_back(ActivityId);
    }
}

void FOnlineGameActivity::EndActivity(const FString& PlayerId, const FString& ActivityId, EOnlineActivityOutcome Outcome)
{
    if (PlayerId.empty() || ActivityId.empty())
    {
        return;
    }
    Calls.push_back({"End", PlayerId, ActivityId, Outcome});
    // Ending an activity that is not running is logged and removes nothing.
    std::erase(Active[PlayerId], ActivityId);
}

void FOnlineGameActivity::ResumeActivity(const FString& PlayerId, const FString& ActivityId, const FOnlineActivityTasksToReset& TasksToReset)
{
    if (PlayerId.empty() || ActivityId.empty())
    {
        return;
    }
    // The outcome is only a filler to reach the flag after it. Of the tasks, just the reset-all
    // flag is kept, not the named ones.
    Calls.push_back({"Resume", PlayerId, ActivityId, EOnlineActivityOutcome::Completed, TasksToReset.bResetAllTasks});
    std::vector<FString>& Running = Active[PlayerId];
    if (std::find(Running.begin(), Running.end(), ActivityId) == Running.end())
    {
        Running.push_back(ActivityId);
    }
}

void FOnlineGameActivity::ResetAllActiveActivities(const FString& PlayerId)
{
    if (PlayerId.empty())
    {
        return;
    }
    Calls.push_back({"ResetAll", PlayerId, FString()});
    Active.erase(PlayerId);
}

std::vector<FString> FOnlineGameActivity::GetActiveActivities(const FString& PlayerId) const
{
    const auto Found = Active.find(PlayerId);
    return Found != Active.end() ? Found->second : std::vector<FString>();
}

void FOnlineGameActivity::Clear()
{
    Calls.clear();
    Active.clear();
}
