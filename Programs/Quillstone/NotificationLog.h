#pragma once
// The notifications in a run: "Notification queued: <kind> <summary>" when a record enters a queue, "Notification
// shown: <kind> <summary>" when the panel is handed it, "Notification ended: <kind>" when its display is over (kind as
// the notification type's name).
// The demo HUD carries the panel (Content/UI/WBP_DemoNotificationPanel.json), which registers itself with the
// notification service; its widgets do the showing and this only watches.
class UWorld;

namespace QuillstoneNotificationLog
{
// After each map load, once the player controller has begun play.
void Watch(UWorld* World);
} // namespace QuillstoneNotificationLog
