#pragma once
// The world's notification service: on-screen notifications queued by gameplay, held back while named
// blockers are pushed. Declared with what the game's framework calls; the service itself comes with the
// menus and notifications.
#include "Framework/Subsystems.h"

class UNotificationSubsystem : public UWorldSubsystem
{
    QS_CLASS(UNotificationSubsystem, UWorldSubsystem)
public:
    // Adds a named blocker (a name already held is not added again).
    virtual void PushNotificationBlocker(FName Blocker) = 0;
    virtual void PopNotificationBlocker(FName Blocker) = 0;
    // Queues the notification that game time has passed (through UNotificationSystemLibrary).
    virtual void PushTimePassedNotification() = 0;
};

namespace UNotificationSystemLibrary
{
// Queues the time-passed notification with the world's notification service; nothing without one.
void PushTimePassedNotification(const UObject* WorldContext);
} // namespace UNotificationSystemLibrary
