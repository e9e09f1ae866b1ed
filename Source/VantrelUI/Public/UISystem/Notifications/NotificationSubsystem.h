#pragma once
// The world's notification service: on-screen notifications queued by gameplay, held back while named blockers are
// pushed. Declared with what the game's framework calls; the service itself waits until the user interface exists.
#include "Framework/Subsystems.h"
#include "Tags/GameplayTagContainer.h"

struct FRegionData;

// A glossary entry (or several: "Glossary.Entry.Multiple") was unlocked.
class UGlossaryEntryNotificationInfo : public UObject
{
    QS_CLASS(UGlossaryEntryNotificationInfo, UObject)
public:
    FGameplayTag EntryTag;
    // A section below the entry was unlocked, not the entry itself.
    bool IsUpdated = false;
};

// Items or coins were gained (positive delta) or lost (negative).
class UItemNotificationInfo : public UObject
{
    QS_CLASS(UItemNotificationInfo, UObject)
public:
    // The item's handle (the currency's item for coins); -1 for none.
    int32 TargetItemHandle = -1;
    int32 QuantityDelta = 0;
    bool bShowInventoryPrompt = false;
};

class UNotificationSubsystem : public UWorldSubsystem
{
    QS_CLASS(UNotificationSubsystem, UWorldSubsystem)
public:
    // Adds a named blocker (a name already held is not added again).
    virtual void PushNotificationBlocker(FName Blocker) = 0;
    virtual void PopNotificationBlocker(FName Blocker) = 0;
    // Queues the notification that game time has passed (through UNotificationSystemLibrary).
    virtual void PushTimePassedNotification() = 0;
    // Queues a notification record (the service's own rules may drop it).
    virtual void PushNotification(UObject* Info) = 0;
    // Queues the notice that the player entered a region (through UNotificationSystemLibrary).
    virtual void PushRegionEnteredNotification(const FRegionData& Region, bool bIsNewlyDiscovered) = 0;

    // While set, region and glossary notices are not pushed at all.
    bool bSuppressNotifications = false;
};

namespace UNotificationSystemLibrary
{
// Queues the time-passed notification with the world's notification service; nothing without one.
void PushTimePassedNotification(const UObject* WorldContext);
// Queues the region-entered notice with the world's notification service; nothing without one.
void PushRegionEnteredNotification(const UObject* WorldContext, const FRegionData& Region, bool bIsNewlyDiscovered);
// Queues the notification that the player gained (a positive quantity) or lost items of the handle; nothing without a
// notification service.
void PushItemNotification(const UObject* WorldContext, int32 ItemHandle, int32 Quantity, bool bShowInventoryPrompt = false);
} // namespace UNotificationSystemLibrary
