#pragma once
// The fixed-delta frame loop that the executable and the tests drive.
//
// Init sets the command line, loads the linked modules, applies the Engine configuration's [ConsoleVariables]
// and starts the engine; each Tick is one frame of
// FixedDeltaSeconds: completions queued for the game thread, the core ticker (also while paused), the
// engine (world, tickable objects, timers, viewport), the wait for its tasks when asked, the end-of-frame event
// (FCoreDelegates::OnEndFrame), then the collection of destroyed objects.
// The platform clock advances by the same delta, so runs are repeatable.
#include "Core/CoreTypes.h"

class UEngine;

class FEngineLoop
{
public:
    FEngineLoop() = default;
    ~FEngineLoop();
    QS_NONCOPYABLE(FEngineLoop)

    bool Init(std::string_view CommandLine, FString& OutError);
    // Loads a map by URL ("/Game/Maps/Demo?Option"); an empty URL loads the configured default map.
    bool LoadMap(std::string_view URL, FString& OutError);
    void Tick();
    void TickFrames(int32 Frames);
    // Ticks until SimulatedSeconds of real time have passed.
    void TickSeconds(double SimulatedSeconds);
    void Exit();

    UEngine* GetEngine() const { return Engine; }
    uint64 GetFrameCount() const { return Frames; }
    float FixedDeltaSeconds = 1.0f / 60.0f;
    // Each frame ends when the tasks it launched have run: no result of a task lands on a frame that the machine's
    // load picks, so a run of the same input repeats itself. Never where a task waits for a later frame.
    bool bFramesWaitForTasks = false;

private:
    UEngine* Engine = nullptr;
    uint64 Frames = 0;
    bool bInitialized = false;
};
