#pragma once
// The demo quest's script for a blueprint quest node: starts the encounter of the node's target actor, as a
// designer's quest script calls the encounter service, and finishes at once.
#include "Quest/QuestBlueprintBase.h"

class UDemoStartEncounterScript : public UQuestBlueprintBase
{
    QS_CLASS(UDemoStartEncounterScript, UQuestBlueprintBase)
public:
    void Execute() override;
};
