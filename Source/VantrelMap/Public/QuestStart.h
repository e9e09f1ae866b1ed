#pragma once
// The place where a quest starts, spawned by the open-world journal; its state is keyed by its quest. Only Regular
// is ever asked of it (from Invisible or Unknown).
#include "TriggerMappinable.h"
#include "Core/Guid.h"

class AQuestStart : public ATriggerMappinable
{
    QS_CLASS(AQuestStart, ATriggerMappinable)
public:
    void TryToSetMappinState(EMappinState State) override;
    EMappinState GetMappinState() const override;

    // The quest whose start this shows.
    FGuid QuestGuid;

protected:
    // Keyed by its quest, so the journal's changes of the quest's state switch its ticking.
    FGuid GetJournalGuid() const override { return QuestGuid; }
};
