#pragma once
// Starts, ends, resumes and resets the platform's activities (its activity cards) for a local player, through the
// platform's game-activity service. Each call names the player by the unique id of its controller's player state and
// does nothing without the controller, its player state's id or the service; it does not wait for the platform's
// answer. Lives with the game instance. Game thread only.
#include "Framework/Subsystems.h"

class APlayerController;

class UActivitiesManager : public UGameInstanceSubsystem
{
    QS_CLASS(UActivitiesManager, UGameInstanceSubsystem)
public:
    void StartActivity(APlayerController* PlayerController, const FString& ActivityId);
    // Ends it with the outcome Completed.
    void EndActivity(APlayerController* PlayerController, const FString& ActivityId);
    // Resumes it resetting all of its tasks (no task named).
    void ResumeActivity(APlayerController* PlayerController, const FString& ActivityId);
    void ResetAllActiveActivities(APlayerController* PlayerController);
};
