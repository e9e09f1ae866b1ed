#pragma once
// Small process-wide utilities of the utility plug-in.

namespace OstraUtils
{
// A debug break: taken only while "ov.debugbreak" is true.
void TriggerDebugBreak();
// Whether a debug break has been taken since the last call (and forgets it).
bool ConsumeDebugBreakTaken();
} // namespace OstraUtils
