#pragma once
// The quest journal service: every quest asset of the game by its id, and the journal's three icons. Built once per
// game instance; nothing of it is saved. Game thread only.
#include "Interfaces/ServiceInterfaces.h"

#include <map>

class UQuestJournalImpl : public UQuestJournalInterface
{
    QS_CLASS(UQuestJournalImpl, UQuestJournalInterface)
public:
    // Catalogues every quest asset of the asset registry under its id and loads the icons the quest settings name.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    UQuest* GetQuestByGuid(const FGuid& QuestGuid) const override;

    UPaperSprite* GetQuestIcon() const { return QuestIcon; }
    UPaperSprite* GetTrackedQuestIcon() const { return TrackedQuestIcon; }
    UPaperSprite* GetMainQuestIcon() const { return MainQuestIcon; }

private:
    std::map<FGuid, UQuest*> LoadedAssets;
    UPaperSprite* QuestIcon = nullptr;
    UPaperSprite* TrackedQuestIcon = nullptr;
    UPaperSprite* MainQuestIcon = nullptr;
};
