#pragma once
// Unlocks a glossary entry: the entry tag of GlossaryEntryRow when that names a row of its table, else
// GlossaryEntryTag. Then leaves through "Out" (also without a glossary, which is reported).
#include "Content/DataTable.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodeUnlockGlossaryEntry : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeUnlockGlossaryEntry, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag GlossaryEntryTag;
    // A row of FGlossaryEntry.
    FDataTableRowHandle GlossaryEntryRow;
    // The player is not told.
    bool bDoNotDisplayPrompt = false;
};
