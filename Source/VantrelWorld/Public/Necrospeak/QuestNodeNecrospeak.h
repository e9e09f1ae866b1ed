#pragma once
// Switches a dead character's speaking on or off for a quest: "Enable" enables the body and fires "Enabled";
// "Enable Lootables" enables its catalysts; "Disable" disables the catalysts, then the body. A catalyst reference that
// resolves to no necrospeak lootable is reported to the quest, and the rest go on.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

#include <vector>

class INecrospeakCharacterInterface;

class UQuestNodeNecrospeak : public UQuestNode
{
    QS_CLASS(UQuestNodeNecrospeak, UQuestNode)
public:
    UQuestNodeNecrospeak();

    FActorReference BodyRef;
    std::vector<FActorReference> LootableRefs;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

private:
    INecrospeakCharacterInterface* ResolveBody() const;
    // Each catalyst's Enable (true) or Disable (false) from its speaking.
    void SwitchLootables(bool bEnable);
};
