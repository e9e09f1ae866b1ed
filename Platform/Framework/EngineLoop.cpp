#include "Framework/EngineLoop.h"
#include "Framework/CollisionProfile.h"
#include "Framework/Engine.h"
#include "Framework/Ticker.h"
#include "Core/CommandLine.h"
#include "Core/CoreDelegates.h"
#include "Core/Internationalization.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleVariablesConfig.h"
#include "Core/ModuleManager.h"
#include "Core/PlatformTime.h"
#include "Core/Tasks.h"

FEngineLoop::~FEngineLoop() { Exit(); }

bool FEngineLoop::Init(std::string_view CommandLine, FString& OutError)
{
    if (bInitialized)
    {
        return true;
    }
    // The task pool is made before the engine, so that it is destroyed after it: an engine held in a static (the
    // benchmarks') drains its tasks at exit, when a pool first used later would already be gone.
    FTasks::NumWorkers();
    FCommandLine::Set(CommandLine);
    // A culture named on the command line ("-Culture=de") is the run's.
    if (FString Culture; FParse::Value(CommandLine, "Culture=", Culture) && !Culture.empty())
    {
        FInternationalization::SetCurrentCulture(Culture);
    }
    FGameThreadQueue::SetGameThread();
    FPlatformTime::SetOverride(0.0);
    FModuleManager::Get().LoadAllModules();
    // After the modules declared their variables, before the engine and its first world read them.
    ApplyConsoleVariablesFromConfig(FConfigCache::Get());
    // The collision profiles are the session's, resolved from the configuration it starts with: resolved once per
    // process, they would keep what an earlier session's configuration gave (or lose their object types and
    // responses once the configured defaults are read again), and a trigger would block the pawns it should let in.
    UCollisionProfile::Reload();
    SetConsoleStartupComplete(true);
    Engine = NewObject<UEngine>();
    bInitialized = true;
    if (!Engine->Start(OutError))
    {
        Exit();
        return false;
    }
    Engine->NotifyStartupComplete();
    return true;
}

bool FEngineLoop::LoadMap(std::string_view URL, FString& OutError)
{
    if (!Engine)
    {
        OutError = "the engine is not running";
        return false;
    }
    FString Address(URL);
    if (Address.empty() || Address[0] == '?')
    {
        Address = Engine->GetDefaultMap() + Address;
    }
    return Engine->LoadMap(FURL::Parse(Address), OutError);
}

void FEngineLoop::Tick()
{
    if (!Engine)
    {
        return;
    }
    FPlatformTime::AdvanceOverride(FixedDeltaSeconds);
    if (bFramesWaitForTasks)
    {
        // What the loading of a map launched (begin play's path searches) is done before the first frame takes it.
        FTasks::WaitUntilIdle();
    }
    FGameThreadQueue::Drain();
    FTSTicker::GetCoreTicker().Tick(FixedDeltaSeconds);
    Engine->Tick(FixedDeltaSeconds);
    if (bFramesWaitForTasks)
    {
        FTasks::WaitUntilIdle();
    }
    FCoreDelegates::OnEndFrame().Broadcast();
    CollectGarbage();
    ++Frames;
}

void FEngineLoop::TickFrames(int32 Count)
{
    for (int32 I = 0; I < Count; ++I)
    {
        Tick();
    }
}

void FEngineLoop::TickSeconds(double SimulatedSeconds)
{
    const int64 Count = int64(SimulatedSeconds / double(FixedDeltaSeconds) + 0.5);
    for (int64 I = 0; I < Count; ++I)
    {
        Tick();
    }
}

void FEngineLoop::Exit()
{
    if (!bInitialized)
    {
        return;
    }
    if (Engine)
    {
        Engine->Shutdown();
        Engine = nullptr;
    }
    FModuleManager::Get().UnloadAllModules();
    DestroyAllObjects();
    FPlatformTime::ClearOverride();
    bInitialized = false;
}
