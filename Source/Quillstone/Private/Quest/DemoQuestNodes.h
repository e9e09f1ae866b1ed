#pragma once
// Demo code: a quest node that waits until a fact is set (1 or more), standing in for the game's fact-condition node
// until the game's quest nodes bring it. The demo errand waits with it for the player to pass the gate.
#include "FactsDBTypes.h"
#include "QuestNode.h"

class UDemoQuestNodeWaitForFact : public UQuestNodeWaitingBase
{
    QS_CLASS(UDemoQuestNodeWaitForFact, UQuestNodeWaitingBase)
public:
    UDemoQuestNodeWaitForFact();
    // Leaves through "Out" when the fact is set already, else waits for it (also when resumed after a load).
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    bool IsFactSet() const;

    FFactRequest Fact;
};

// Wakes its node whenever the fact changes.
class UDemoQuestNodeWaitForFact_Controller : public UQuestNodeController
{
    QS_CLASS(UDemoQuestNodeWaitForFact_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnFactChanged(FGameplayTag FactName);

private:
    FGameplayTag Observed;
};
