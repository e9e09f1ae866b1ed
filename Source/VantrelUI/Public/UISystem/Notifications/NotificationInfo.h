#pragma once
// A notification record: one thing the player is told (an item gained, a quest updated, a region entered), made new
// for every event, filled and pushed to the world's UNotificationSubsystem, which queues it and hands it to the HUD's
// notification panel. The widget that shows it reads the kind's fields and calls NotifyEnded when its display is over.
#include "Core/Delegate.h"
#include "Object/Object.h"

// The kind of a record, one per concrete record class; None only for the base.
QS_ENUM(ENotificationType, uint8, None = 0, Item = 1, Quest = 2, QuestEnd = 3, Level = 4, Experience = 5, Time = 6, Map = 7,
        AlertLevel = 8, CraftingAutofill = 9, RegionEntered = 10, TraitLevelAvailable = 11, GlossaryEntry = 12, TraitPoints = 13,
        NewMappinsDiscovered = 14, MutationLevel = 15, PerkUnlocked = 16, CraftingRecipeUnlocked = 17, TimeReward = 18)

// What happened to a quest, ordered by weight: a larger value says more about the quest than a smaller one.
QS_ENUM(EQuestNotificationType, uint8, None = 0, Updated = 1, Added = 2, Failed = 3, Ended = 4)

class UNotificationInfo : public UObject
{
    QS_CLASS(UNotificationInfo, UObject)
public:
    // Each kind passes its own type; the base alone is None.
    explicit UNotificationInfo(ENotificationType InType = ENotificationType::None) : Type(InType) {}

    ENotificationType GetType() const { return Type; }
    // Ends the record's display: runs OnNotificationEnded when it is bound (the queue's current record), else nothing.
    void NotifyEnded();
    // True: the record waits in the blocking queue and holds it, shown alone, until NotifyEnded. False: it is handed to
    // the panel at once beside others.
    virtual bool ShouldBlockQueue() const;
    // True: its widget closes after its display time; false: it stays until the player dismisses it.
    virtual bool ShouldCloseAutomatically() const;

    // Bound by the notification subsystem while this is its current blocking record.
    TDelegate<void()> OnNotificationEnded;

private:
    ENotificationType Type;
};
