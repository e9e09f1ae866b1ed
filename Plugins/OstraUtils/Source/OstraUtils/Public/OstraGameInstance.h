#pragma once
// The utility plug-in's game instance: after the engine's initialisation it applies the crash-test switches.
#include "Framework/GameInstance.h"

class UOstraGameInstance : public UGameInstance
{
    QS_CLASS(UOstraGameInstance, UGameInstance)
public:
    void Init() override;
    int32 AddLocalPlayer(ULocalPlayer* NewPlayer, FPlatformUserId UserId) override;

    // "-OVCrashFatal" ends the process with a fatal error; "-OVCrashOOM" through the out-of-memory path.
    // The fatal switch is tested first, so with both the fatal error wins.
    static void ParseCrashSwitches();
};
