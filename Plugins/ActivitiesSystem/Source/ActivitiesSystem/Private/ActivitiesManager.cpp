/*
 * Forwards requests to start, end, resume and reset activities to the FOnlineGameActivity
 * singleton on behalf of one controller's player. Each method first turns the controller into a
 * platform id through ActivitiesPlayerId, and an empty id ends the call before the service is
 * touched. The methods store nothing and enforce no order between them, so pairing a start with
 * its end is up to the caller.
 */
#include "ActivitiesManager.h"
#include "Core/ModuleManager.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Object/ClassRegistration.h"
#include "Online/OnlineGameActivity.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, ActivitiesSystem)
QS_IMPLEMENT_CLASS(UActivitiesManager, "ActivitiesSystem")

namespace
{
// The platform id of the controller's player; empty when there is none.
FString ActivitiesPlayerId(const APlayerController* PlayerController)
{
    // A null controller and a controller without a player state both lead to the empty id, so
    // callers need just one test.
    const APlayerState* State = PlayerController ? PlayerController->PlayerState : nullptr;
    return State ? State->GetUniqueId() : FString();
}
} // namespace

void UActivitiesManager::StartActivity(APlayerController* PlayerController, const FString& ActivityId)
{
    if (const FString Player = ActivitiesPlayerId(PlayerController); !Player.empty())
    {
        FOnlineGameActivity::Get().StartActivity(Player, ActivityId);
    }
}

void UActivitiesManager::EndActivity(APlayerController* PlayerController, const FString& ActivityId)
{
    if (const FString Player = ActivitiesPlayerId(PlayerController); !Player.empty())
    {
        FOnlineGameActivity::Get().EndActivity(Player, ActivityId, EOnlineActivityOutcome::Completed);
    }
}

void UActivitiesManager::ResumeActivity(APlayerController* PlayerController, const FString& ActivityId)
{
    if (const FString Player = ActivitiesPlayerId(PlayerController); !Player.empty())
    {
        FOnlineActivityTasksToReset Tasks;
        Tasks.bResetAllTasks = true;
        FOnlineGameActivity::Get().ResumeActivity(Player, ActivityId, Tasks);
    }
}

void UActivitiesManager::ResetAllActiveActivities(APlayerController* PlayerController)
{
    if (const FString Player = ActivitiesPlayerId(PlayerController); !Player.empty())
    {
        FOnlineGameActivity::Get().ResetAllActiveActivities(Player);
    }
}
