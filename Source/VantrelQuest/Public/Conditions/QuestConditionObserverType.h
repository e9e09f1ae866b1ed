#pragma once
// The base of conditions that observe one object of the world (a trigger, an interaction actor): derived kinds
// register in BeginEvaluation and set the observed object; EndEvaluation clears both again and removes every binding
// the condition holds on the quest system's actor observer.
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"

class UQuestConditionObserverType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionObserverType, UQuestConditionType)
public:
    void EndEvaluation(FQuestRunContext& Context) override;

protected:
    bool bRegistered = false;
    TWeakObjectPtr<UObject> ObservedObject;
};
