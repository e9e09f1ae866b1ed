#pragma once
// The one scan, per process, that resolves the includes of every generic tree of the game's content ("/Game" and
// below) when the AI first starts: trees already in memory at once, the others after their asynchronous load, which
// the streamable manager then releases. While the asset registry is still loading, the scan waits for its
// files-loaded notification (the handle kept in the AI subsystem). Game thread only.
class UOstraAISubsystem;

namespace OstraAIGenericTrees
{
void ScanGenericTrees(UOstraAISubsystem& AI);
// Whether the scan has started in this process.
bool HasScanStarted();
// Lets a test start the process's scan again.
void ResetScanForTesting();
} // namespace OstraAIGenericTrees
