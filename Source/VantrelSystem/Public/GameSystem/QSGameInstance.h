#pragma once
// The game's game instance: applies the crash-test switches, turns off on-screen debug messages and, when a
// graphics-quality setting is confirmed, checks 0.1 s later (on the unpausable timers, so also while paused)
// whether shader pipelines are compiling, to show the loading screen meanwhile. It also remembers whether
// the main menu has been reached since launch.
#include "OstraGameInstance.h"
#include "OstraSettingsTypes.h"
#include "Framework/TimerManager.h"

class UQSGameInstance : public UOstraGameInstance
{
    QS_CLASS(UQSGameInstance, UOstraGameInstance)
public:
    void Init() override;
    void Shutdown() override;

    // True until the main menu has been reached for the first time in this process.
    bool IsBeforeFirstMainMenu() const { return !bReachedMainMenuAfterLaunch; }
    void NotifyReachedMainMenuAfterLaunch() { bReachedMainMenuAfterLaunch = true; }

    const FTimerHandle& GetShaderCompilationCheckTimer() const { return ShaderCompilationCheckTimer; }

protected:
    void HandleSettingConfirmed(EOstraSetting Setting);
    void CheckShaderCompilation();

private:
    bool bReachedMainMenuAfterLaunch = false;
    FDelegateHandle SettingConfirmedHandle;
    FTimerHandle ShaderCompilationCheckTimer;
};
