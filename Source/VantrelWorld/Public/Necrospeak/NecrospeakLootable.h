#pragma once
// A catalyst lying in the world: a lootable that is takeable only while its speaking with the dead runs. Once a
// speaking ends whose catalysts exclude its item, it is disabled for good, also when it grows back.
#include "Core/Delegate.h"
#include "Pickups/Lootable.h"

class ANecrospeakLootable : public ALootable
{
    QS_CLASS(ANecrospeakLootable, ALootable)
public:
    // Interactable unless taken; the blueprint hears of it when it became so.
    void EnableFromNecrospeak();
    // Disabled unless taken; the blueprint hears of it.
    void DisableFromNecrospeak();
    // The player took the catalyst.
    TMulticastDelegate<void()> OnCatalystPickedUp;

    // --- blueprint events ---
    virtual void OnEnabledFromNecrospeak() {}
    virtual void OnDisabledFromNecrospeak() {}

    // Grown back (also at start for a present one): enabled and listening to the speakings' ends, unless its item is
    // excluded.
    void OnLootableRegenerated() override;
    void OnLootablePickedUp() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    bool IsItemExcluded() const;
    void OnNecrospeakEnded(FName NecrospeakID);
    void StopListening();
    FDelegateHandle NecrospeakEndedHandle;
};
