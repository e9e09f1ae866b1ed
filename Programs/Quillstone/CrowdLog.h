#pragma once
// The world's crowd: each member's state as the crowd controller moves it on, with the reason it waits where the
// controller records one. Nothing is printed while the world has no crowd (the crowd switched off at start-up).
class UWorld;

namespace QuillstoneCrowdLog
{
// Follows the crowd controller's records of the world.
void Watch(UWorld* World);
} // namespace QuillstoneCrowdLog
