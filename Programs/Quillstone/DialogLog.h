#pragma once
// The dialogs in a run: what each dialog on the modal layer shows as it counts down ("Dialog countdown: <text>") and
// each answer ("Dialog answered: <result>", "Quantity dialog answered: <result> <quantity>").
//
// Beside it, the demo's designer script (a stand-in until a screen of the game asks): F6 asks how many of 1 to 5 to
// take, F7 a confirm-or-cancel question that closes by itself after 3 s. The dialogs, their countdown and their
// buttons (Enter confirms) are the game's; the script only asks and logs the answers.
class UWorld;

namespace QuillstoneDialogLog
{
// After each map load, once the player controller has begun play.
void Watch(UWorld* World);
} // namespace QuillstoneDialogLog
