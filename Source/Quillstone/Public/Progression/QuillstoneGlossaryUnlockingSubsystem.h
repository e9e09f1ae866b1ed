#pragma once
// Glossary entries from what the player meets: the entries of enemies killed (unlocked when the fight ends) and
// of regions discovered, and the announcement of unlocked entries half a second after the last one, several
// folding into one "Glossary.Entry.Multiple". A game-instance service that the world settings start and stop at
// every map. Game thread only.
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Tags/GameplayTagContainer.h"

class UCombatComponentBase;
struct FRegionData;

class UQuillstoneGlossaryUnlockingSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UQuillstoneGlossaryUnlockingSubsystem, UGameInstanceSubsystem)
public:
    static constexpr float NotificationDelay = 0.5f;

    // Binds to the world's regions and combat services and to the glossary (each skipped when missing).
    void OnBeginPlay();
    // Clears a waiting announcement's timer and the regions and combat bindings; the glossary binding stays.
    void OnEndPlay();

    void OnCharacterDied(UCombatComponentBase* Victim, UCombatComponentBase* Killer);
    void OnCombatEnded();
    // Pushes the region notice (unless notices are suppressed) and unlocks a discovered region's entry.
    void OnRegionStatusUpdated(const FRegionData& RegionData, bool bIsNewlyDiscovered, bool bEnteredRegion);
    void OnGlossaryEntryUnlocked(const FGameplayTag& EntryTag, bool IsUpdated, bool bSilent);

    FGameplayTag GetRequestedDisplayedEntry() const { return RequestedDisplayedEntry; }
    void SetRequestedDisplayedEntry(const FGameplayTag& Entry) { RequestedDisplayedEntry = Entry; }
    const FGameplayTagContainer& GetPendingKillGlossaryEntries() const { return PendingKillGlossaryEntries; }
    const FGameplayTag& GetWaitingNotificationEntry() const { return WaitingNotificationEntry; }

private:
    void OnNotificationTimer();

    FGameplayTagContainer PendingKillGlossaryEntries;
    FGameplayTag RequestedDisplayedEntry;
    FGameplayTag WaitingNotificationEntry;
    bool bWaitingEntryIsUpdated = false;
    FTimerHandle NotificationTimer;
};
