#pragma once
// A glossary entry (or several: "Glossary.Entry.Multiple") was unlocked.
#include "UISystem/Notifications/NotificationInfo.h"
#include "Tags/GameplayTagContainer.h"

class UGlossaryEntryNotificationInfo : public UNotificationInfo
{
    QS_CLASS(UGlossaryEntryNotificationInfo, UNotificationInfo)
public:
    UGlossaryEntryNotificationInfo();

    FGameplayTag EntryTag;
    // A section below the entry was unlocked, not the entry itself.
    bool IsUpdated = false;
};
