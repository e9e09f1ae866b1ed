#pragma once
// The tutorial service: shows tutorial schemas on request and relays the player's confirmation or dismissal to
// whoever asked, keyed by the request id (quest nodes use their node-instance id, the services' own information
// tutorials -1). It pauses the game for a tutorial once no loading screen is in the way. A game-instance service;
// game thread only.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class UTutorialConfig;
class UTutorialSchema;
enum class ELoadingScreenState : uint8;

class UTutorialSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UTutorialSubsystem, UGameInstanceSubsystem)
public:
    // Loads the configuration named by the system settings (cleared when it is not a tutorial configuration).
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // Shows the schema under the id; a null schema is reported and ignored.
    void NotifyTutorial(UTutorialSchema* Schema, int64 RequestId);
    void NotifyTutorialConfirmed(const int64& RequestId) { OnTutorialConfirmed.Broadcast(RequestId); }
    void NotifyTutorialClosed(const int64& RequestId) { OnTutorialClosed.Broadcast(RequestId); }
    // Pauses the game through the first local player controller, or, while a loading screen is up (neither Idle
    // nor PostLoad), at its next state change that allows it.
    void RequestGamePause() const;
    // Shows the New Game+ information once per player profile, when a New Game+ can be started.
    void RequestNewGamePlusPopup();

    const UTutorialConfig* GetTutorialConfig() const { return TutorialConfig; }

    TMulticastDelegate<void(int64)> OnTutorialConfirmed;
    TMulticastDelegate<void(int64)> OnTutorialClosed;

private:
    void OnLoadingScreenStateChanged(ELoadingScreenState State) const;

    UTutorialConfig* TutorialConfig = nullptr;
};
