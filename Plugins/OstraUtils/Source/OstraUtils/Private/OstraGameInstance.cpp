/*
 * Hooks the engine's start-up so that a run can be made to crash on purpose from its command line.
 * Init finishes the base class's work before it looks at the switches, and AddLocalPlayer only
 * forwards to the base class.
 */
#include "OstraGameInstance.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <cstdint>

QS_IMPLEMENT_CLASS(UOstraGameInstance, "OstraUtils")

void UOstraGameInstance::Init()
{
    UGameInstance::Init();
    ParseCrashSwitches();
}

int32 UOstraGameInstance::AddLocalPlayer(ULocalPlayer* NewPlayer, FPlatformUserId UserId) { return UGameInstance::AddLocalPlayer(NewPlayer, UserId); }

void UOstraGameInstance::ParseCrashSwitches()
{
    const FString& CommandLine = FCommandLine::Get();
    // Param takes the name without its dash and wants the whole switch, so "-OVCrashFatalX" does
    // not count.
    if (FParse::Param(CommandLine, "OVCrashFatal"))
    {
        QSFatalError("Crashing at User's request.");
    }
    if (FParse::Param(CommandLine, "OVCrashOOM"))
    {
        // As for a failed request of the largest representable size.
        QSOutOfMemory(UINT64_MAX, 16);
    }
}
