#pragma once
// The demo map's navigation test actors: each testing actor's path as its rendering draws it (its points with their
// road flags, and the colour of each stretch), printed once the world has begun; each move a unified test character
// completes (the waypoint and the result); and the test characters' locations after the frames.
class UWorld;

namespace QuillstoneNavigationTestLog
{
void Watch(UWorld* World);
void Report(UWorld* World);
} // namespace QuillstoneNavigationTestLog
