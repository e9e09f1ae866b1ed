#pragma once
// Work for the render thread. This build runs no render thread: a command runs at once on the calling thread.
#include <functional>

// Whether a render thread runs beside the game thread (never here).
inline bool IsThreadedRendering() { return false; }

// Runs the command on the render thread, or at once when none runs. Name says what it is, for logs.
inline void EnqueueRenderCommand(const char* Name, const std::function<void()>& Command)
{
    (void)Name;
    Command();
}
