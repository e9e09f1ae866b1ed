#pragma once
// The notification subsystem's save record (section "NotificationSubsystem"): one bool32, whether region-entered
// notices are switched off. The same layout under every save version.
class FArchive;

struct FNotificationSaveRecord
{
    bool bRegionEnteredNotificationsBlocked = false;

    // Writes or reads the flag; a stored value other than 0 or 1 sets the archive's error (the flag reads false) and
    // answers false.
    bool Serialize(FArchive& Archive);
};
