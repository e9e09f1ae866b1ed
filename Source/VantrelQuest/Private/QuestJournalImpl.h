#pragma once
// The quest journal service: every quest asset of the game by its id, and the journal's three icons. Built once per
// game instance. It is a savable from begin play to end play, but its section holds nothing: the catalogue is built
// from the content, never from a save. Game thread only.
#include "Interfaces/ServiceInterfaces.h"
#include "SaveGameInterface.h"

#include <map>

class UQuestJournalImpl : public UQuestJournalInterface, public ISaveGameInterface
{
    QS_CLASS(UQuestJournalImpl, UQuestJournalInterface)
public:
    // Catalogues every quest asset of the asset registry under its id and loads the icons the quest settings name.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // Register with the save system and leave it (nothing happens without one).
    void OnBeginPlay() override;
    void OnEndPlay() override;
    UQuest* GetQuestByGuid(const FGuid& QuestGuid) const override;

    // --- savable: an empty section, which no save needs to have ---
    UObject* _getUObject() const override { return const_cast<UQuestJournalImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return SectionNotRequired; }
    bool Save(SaveArchiveBase&) override { return true; }
    bool Load(SaveArchiveBase&) override { return true; }

    UPaperSprite* GetQuestIcon() const { return QuestIcon; }
    UPaperSprite* GetTrackedQuestIcon() const { return TrackedQuestIcon; }
    UPaperSprite* GetMainQuestIcon() const { return MainQuestIcon; }

private:
    std::map<FGuid, UQuest*> LoadedAssets;
    UPaperSprite* QuestIcon = nullptr;
    UPaperSprite* TrackedQuestIcon = nullptr;
    UPaperSprite* MainQuestIcon = nullptr;
};
