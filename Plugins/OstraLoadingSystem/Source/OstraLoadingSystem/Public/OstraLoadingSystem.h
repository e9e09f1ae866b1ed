#pragma once
// The game instance's loading-screen service: its state and the requests that raise the screen.
#include "Framework/Subsystems.h"

QS_ENUM(ELoadingScreenState, uint8, Idle = 0, Requested = 1, Loading = 2, Hold = 3, PostLoad = 4)

class UOstraLoadingSystem : public UGameInstanceSubsystem
{
    QS_CLASS(UOstraLoadingSystem, UGameInstanceSubsystem)
public:
    // Context object -> world -> owning game instance -> the service, or none.
    static UOstraLoadingSystem* Get(const UObject* Context);

    void Deinitialize() override;

    ELoadingScreenState GetLoadingScreenState() const { return State; }
    // In any of the states in which the screen is being shown or held.
    bool IsInLoadingState() const { return State != ELoadingScreenState::Idle; }
    bool HasShowRequestPending() const { return bShowRequested; }
    // When no loading state is in progress and no show request is pending: asks for the screen for
    // shader compilation. Otherwise nothing.
    void ShowLoadingScreenIfIdle();
    bool WasRequestedForShaderCompilation() const { return bRequestedForShaderCompilation; }

    // Raised after every state change with the new state.
    TMulticastDelegate<void(ELoadingScreenState)> LoadingScreenStateChanged;

protected:
    void SetState(ELoadingScreenState NewState);

private:
    ELoadingScreenState State = ELoadingScreenState::Idle;
    bool bShowRequested = false;
    bool bRequestedForShaderCompilation = false;
    bool bShuttingDown = false;
};
