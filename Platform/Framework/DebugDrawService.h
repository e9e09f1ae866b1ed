#pragma once
// The registry of debug-draw callbacks: a system registers a callback under a show flag's name ("TextRender",
// "Collision", ...) and unregisters it by the handle it got. Nothing renders headless, so a draw pass runs only when
// a test or a debugging run raises one (Draw), over a canvas that records what is drawn. Callbacks may register
// from any thread; a pass runs on the caller's thread over a snapshot, so a callback may unregister itself.
#include "Core/Delegate.h"
#include "Core/Name.h"

class APlayerController;
class UCanvas;

using FDebugDrawDelegate = TDelegate<void(UCanvas*, APlayerController*)>;

class UDebugDrawService
{
public:
    static FDelegateHandle Register(FName ShowFlagName, FDebugDrawDelegate Delegate);
    // Nothing for an unknown or empty handle.
    static void Unregister(FDelegateHandle Handle);
    // Runs every callback of the show flag, in registration order, with the canvas and player controller.
    static void Draw(FName ShowFlagName, UCanvas* Canvas, APlayerController* Controller);
    static int32 GetNumRegistered(FName ShowFlagName);

    // Show flags by name (without case): every flag is on unless set off, but for "OstraRoads" and "Navigation",
    // which are off unless set on.
    static void SetShowFlag(FName ShowFlagName, bool bEnabled);
    static bool IsShowFlagEnabled(FName ShowFlagName);
    // Every flag back to its default.
    static void ResetShowFlags();
};
