#pragma once
// The New Game+ service: the counter of New Game+ cycles behind the running playthrough, the level offsets it
// brings, which saves can be the base of a New Game+ and the sanitation of old saves that lack that answer in
// their metadata. A game-instance service (counter and state survive map changes); the world settings call
// OnBeginPlay at every begin of play and unregister it from the save system at the end. Game thread only.
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "SaveGameInterface.h"
#include "SaveSystemTypes.h"
#include "Core/ScriptDelegate.h"

#include <memory>
#include <vector>

class FSaveReaderImpl;
class UNewGamePlusConfig;
struct FNewGamePlusCarriedProgress;

class UQuillstoneNewGamePlusSubsystem : public UNewGamePlusSystemInterface, public ISaveGameInterface
{
    QS_CLASS(UQuillstoneNewGamePlusSubsystem, UNewGamePlusSystemInterface)
public:
    UQuillstoneNewGamePlusSubsystem();
    ~UQuillstoneNewGamePlusSubsystem() override;

    bool IsNewGamePlus() const override { return NgpCounter > 0; }
    // The player's level plus the configured regions offset.
    int32 GetRegionsLevel() const override;
    int32 GetBossesLevelOffset() const override;
    // Some listed save can be the base of a New Game+ (false without a save system).
    bool CanStartNewGamePlus() const override;
    // The stats config's New Game+ numbers, or none.
    const UNewGamePlusConfig* GetConfig() const;
    // The save holds an allowing fact above 0 and was not made inside a New Game+. False when it cannot be read.
    bool IsSaveUltimatelySuitableForNewGamePlus(const FString& SaveName) const;
    // Loads, one at a time and the last listed first, every save whose metadata lacks the New Game+ answer, writes
    // the answer into its metadata, then raises SavesSanitizedDelegate once.
    void SanitizeSaves();
    void SetNgpCounter(int32 Counter) { NgpCounter = Counter; }
    // Reads what a New Game+ carries over from the named save: the base save's counter, the persistency service's
    // storage numbers, character development, inventory, crafting recipes, saved attributes and the two carried
    // facts. All of it is taken, and the New Game+ made pending, only when the save opened and every record it holds
    // read cleanly; a record the save lacks leaves its field empty. Otherwise nothing changes.
    void SetNewGamePlusSave(const FString& Save);
    // In a New Game+ run: the carried level becomes the starting level with no experience, the owned traits apply
    // again, and the carried recipes, mutation values and facts return. The carried copies stay.
    void RestoreNewGamePlusProgress();
    const FNewGamePlusCarriedProgress& GetCarriedProgress() const { return *Carried; }
    // A pending New Game+ raises the counter and starts with tutorials off; otherwise the counter is 0. Registers
    // with the save system either way.
    void OnBeginPlay();
    void OnEndPlay();

    int32 GetNgpCounter() const { return NgpCounter; }
    bool AreSavesSanitized() const { return bSavesSanitized; }
    const std::vector<FUISaveInfo>& GetSavesToSanitize() const { return SavesToSanitize; }

    UObject* _getUObject() const override { return const_cast<UQuillstoneNewGamePlusSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::NewGamePlus; }
    // The counter, then the carried progress in the current layout.
    bool Save(SaveArchiveBase& Archive) override;
    // The counter from the New Game+ version on (older saves keep it); the carried progress replaces the held one
    // when it read cleanly.
    bool Load(SaveArchiveBase& Archive) override;
    // NewGamePlusCounter and CanBeBaseForNewGamePlus.
    void AddSaveMetadata(FSaveMetadataMap& Metadata) override;

    // Raised when a sanitation finishes.
    TScriptMulticastDelegate<void()> SavesSanitizedDelegate;
    // Set by choosing a base save; consumed by the next begin of play.
    bool bNewGamePlusPending = false;

private:
    void SanitizeNextSave();
    void OnSaveOpenedForSanitation(const FUISaveInfo& Info, std::shared_ptr<FSaveReaderImpl> Reader);

    int32 NgpCounter = 0;
    std::unique_ptr<FNewGamePlusCarriedProgress> Carried;
    bool bSavesSanitized = false;
    std::vector<FUISaveInfo> SavesToSanitize;
};
