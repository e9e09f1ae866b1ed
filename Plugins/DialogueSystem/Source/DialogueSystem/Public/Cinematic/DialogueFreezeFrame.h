#pragma once
// The process-wide freeze frame: the presenter keeps the previous frame on screen while the count says so
// (positive: that many presents more, counting down; -1: until released). Game thread; with no render thread the
// commands write the count at once. The first freeze registers the view extension that keeps held frames out of
// the temporal history (it lives until the process ends).
#include "Core/CoreTypes.h"

namespace DialogueFreezeFrame
{
// The game thread's copy of whether the count is -1.
bool IsIndefiniteFreezeActive();
int32 GetFreezeFrameCount();
void StartIndefiniteFreeze();
void StopIndefiniteFreeze();
// Holds one more frame; nothing while the indefinite freeze holds.
void SetFreezeFrames();
} // namespace DialogueFreezeFrame
