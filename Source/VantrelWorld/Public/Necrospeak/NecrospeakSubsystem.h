#pragma once
// The world's speaking-with-the-dead service: every configuration by id, the ids active and ended (saved), and the end
// of a speaking, which takes its catalysts from the player and excludes them for good. An ended id cannot become
// active again while the world lives; the exclusions, which nothing else saves, are made again for the ended ids a
// load brings. Game thread only.
#include "SaveGameInterface.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Core/Text.h"
#include "Framework/Subsystems.h"
#include "Necrospeak/NecrospeakRecord.h"

#include <map>

class UNecrospeakConfig;
class UStringTable;

class UNecrospeakSubsystem : public UWorldSubsystem, public ISaveGameInterface
{
    QS_CLASS(UNecrospeakSubsystem, UWorldSubsystem)
public:
    // Made for game worlds only (not where the system world settings say it is no game world).
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    // Loads every configuration of the asset manager's "QS_NecrospeakConfig" assets (a later one of an id replaces an
    // earlier), empties the lists, takes the settings' special-choices table and registers as a savable.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // A quest switched the speaking of the id on: listed active and announced, unless it ended already (a warning).
    // Answers whether it is active now.
    bool ActivateNecrospeak(FName NecrospeakID);
    // Ends the speaking of the id (a warning when it had ended before): the player's catalysts of its configuration are
    // removed (with a notification) and excluded once, then the end is announced.
    void EndNecrospeak(FName NecrospeakID);
    bool IsNecrospeakActive(FName NecrospeakID) const;
    bool HasNecrospeakEnded(FName NecrospeakID) const;
    // The table id of the special choices' string table; the empty name without one.
    FName GetSpecialChoicesStringTableId() const;
    const UNecrospeakConfig* FindConfig(FName NecrospeakID) const;

    TMulticastDelegate<void(FName NecrospeakID)> OnNecrospeakActivated;
    TMulticastDelegate<void(FName NecrospeakID)> OnNecrospeakEnded;

    // The two lists, in their order (the save record's form).
    const FNecrospeakSaveRecord& GetState() const { return State; }
    std::map<FName, UNecrospeakConfig*> LoadedNecrospeakMap;
    UStringTable* SpecialChoicesStringTable = nullptr;

    // The warnings' texts, {0} the id.
    static FText AlreadyEndedOnActivateText();
    static FText EndedTwiceText();

    UObject* _getUObject() const override { return const_cast<UNecrospeakSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingNecrospeakState; }
    bool Save(SaveArchiveBase& Archive) override;
    // Appends the saved ids; the catalysts of every ended id are excluded again.
    bool Load(SaveArchiveBase& Archive) override;

private:
    // Takes the catalysts of the id's configuration from the player (when told) and excludes them once.
    void ExcludeCatalysts(FName NecrospeakID, bool bRemoveFromPlayer);
    FNecrospeakSaveRecord State;
};
