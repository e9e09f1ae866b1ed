#pragma once
// The thefts of a run and what the police make of them: each theft the AI hears (whether the player was at risk of
// punishment, whether extra police may come), each agent that starts or ends a chase of the player, the caught
// dialogue a catcher starts, and its outcome with what stays of the chase once the police acted on it.
class UWorld;

namespace QuillstonePoliceLog
{
// Follows the world's AI and cinematics (nothing on a world without them).
void Watch(UWorld* World);
} // namespace QuillstonePoliceLog
