#pragma once
// What the AI perceives, as it changes: each actor an AI controller's perception starts or stops sensing, by sense.
class UWorld;

namespace QuillstonePerceptionLog
{
// Follows the perception of every AI controller of the world.
void Watch(UWorld* World);
} // namespace QuillstonePerceptionLog
