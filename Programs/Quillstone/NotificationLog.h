#pragma once
// The notifications in a run: "Notification queued: <kind> <summary>" when a record enters a queue, "Notification
// shown: <kind> <summary>" when the panel is handed it, "Notification ended: <kind>" when its display is over (kind as
// the notification type's name).
//
// Beside it, the demo HUD's designer script (a stand-in until the HUD is on screen): the demo notification panel
// (Content/UI/WBP_DemoNotificationPanel.json) goes on the viewport; the panel registers itself with the notification
// service and its widgets do the showing.
class UWorld;

namespace QuillstoneNotificationLog
{
// After each map load, once the player controller has begun play.
void Watch(UWorld* World);
} // namespace QuillstoneNotificationLog
