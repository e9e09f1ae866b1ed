#pragma once
// Makes the NPCs of a reference mortal, immortal (they cannot drop below 1 health), invulnerable (they take no damage)
// or due to go down unconscious instead of dying: their AI stubs keep the setting for pawns to come (also the stub a
// named character holds), and spawned characters get it through their ability system at once. Leaves through "Out"
// first.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

QS_ENUM(EMortalitySetting, uint8, Mortal = 0, Immortal = 1, Invulnerable = 2, WillBeUnconscious = 3)

class UQuestNodeSetCharacterMortality : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetCharacterMortality, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference Reference;
    EMortalitySetting MortalitySetting = EMortalitySetting::Mortal;
};
