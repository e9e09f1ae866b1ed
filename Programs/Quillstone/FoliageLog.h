#pragma once
// The foliage instances near the player at the end of a run, as the audio would place its emitters: the run waits
// for the foliage query under way and prints what it found, nearest first.
class UWorld;

namespace QuillstoneFoliageLog
{
void Report(UWorld* World);
} // namespace QuillstoneFoliageLog
