#pragma once
// Process-wide hooks that the platform calls and modules bind at start-up.
#include "Core/Delegate.h"

#include <array>

namespace FCoreDelegates
{
// Asked for the 32-byte key when an encrypted content archive is mounted; answers false when there is none.
using FContentArchiveKeyDelegate = TDelegate<bool(std::array<uint8, 32>& OutKey)>;
FContentArchiveKeyDelegate& GetContentArchiveKeyDelegate();
// The project's name; empty until the primary game module names its project.
FString& ProjectName();
// Raised when an engine loop has started its engine (after every module's start-up); bindings made at module
// start-up run once for that start.
TMulticastDelegate<void()>& OnEngineStartupComplete();
// Raised at the end of every frame of the engine loop, after the engine ticked (its world, tickable objects and
// viewports) and before the frame's destroyed objects are collected. Game thread.
TMulticastDelegate<void()>& OnEndFrame();
} // namespace FCoreDelegates
