#pragma once
// Experience for what the player does: enemies killed (collected during a fight, paid when it ends), readables
// read for the first time and regions discovered. A world service; the world settings start and stop it.
// Kills whose fight has not ended when the world ends are not paid. Game thread only.
#include "Framework/Subsystems.h"

class UCombatComponentBase;
class UReadableDataAsset;
struct FRegionData;

class UQuillstoneXpGrantingSubsystem : public UWorldSubsystem
{
    QS_CLASS(UQuillstoneXpGrantingSubsystem, UWorldSubsystem)
public:
    // Binds to the glossary's readables, the regions and the combat service (each skipped when missing).
    void OnBeginPlay();
    // Removes those four bindings.
    void OnEndPlay();

    // A kill by the player adds the victim's kill reward, scaled by its level above the player's, to the pending sum.
    void OnCharacterDied(UCombatComponentBase* Victim, UCombatComponentBase* Killer);
    // Pays the pending sum (also 0) and starts a new one.
    void OnCombatEnded();
    void OnReadableUnlocked(const UReadableDataAsset* ReadableDataAsset);
    void OnRegionStatusUpdated(const FRegionData& RegionData, bool bIsNewlyDiscovered, bool bEnteredRegion);

    int32 GetPendingKillXp() const { return PendingKillXp; }

private:
    int32 PendingKillXp = 0;
};
