#pragma once
// Follows whether the HUD's quick-slot bar is shown, works off the player's quick-slot presses (queued by the
// player's input listeners, triggered in order on the next tick), and consumes the quick-slot block of older saves.
// Exists only in game worlds. Game thread only.
#include "SaveGameInterface.h"
#include "Framework/Subsystems.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class FArchive;

// A uint16 count and that many 20-byte presets, read and dropped; a count the bytes left cannot hold sets the error.
void SkipQuickslotBlock(FArchive& Ar);

class UQuickslotSubsystem : public UTickableWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UQuickslotSubsystem, UTickableWorldSubsystem)
public:
    UQuickslotSubsystem() = default;
    QS_NONCOPYABLE(UQuickslotSubsystem)

    static UQuickslotSubsystem* Get(const UObject* WorldContextObject);
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void Tick(float DeltaTime) override;

    void OnQuickslotActiveChanged(bool bActive, bool bUserInput) { bQuickslotsHidden = !bActive; }
    bool AreQuickslotsHidden() const { return bQuickslotsHidden; }
    // The player's listener of the four quick-slot input tags: a count of 1 or more queues the tag's slot (Left 0,
    // Top 1, Right 2, any other 3) unless the player is in a scout tower.
    void OnQuickslotInputTagChanged(FGameplayTag Tag, int32 NewCount);
    const std::vector<uint8>& GetQueuedPresses() const { return QueuedPresses; }

    // --- ISaveGameInterface: writes an empty block (a count of 0) ---
    UObject* _getUObject() const override { return const_cast<UQuickslotSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingQuickslots; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

private:
    void OnGameReady();

    bool bQuickslotsHidden = false;
    std::vector<uint8> QueuedPresses;
    FDelegateHandle GameReadyHandle;
    FScopedDelegateBinding HudHandle;
};
