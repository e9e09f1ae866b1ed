#pragma once
// Conditions on integer facts: one fact against a value, or two facts against each other (a fact never set reads 0).
// They answer only under a branch or a pause node (false under any other), and every set of an observed fact, even
// to the value it had, wakes the node to evaluate again. No latch.
#include "Conditions/QuestConditionType.h"
#include "FactsDBTypes.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "QuestNode.h"

class UFactsDB;

class UQuestConditionFactIntType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionFactIntType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    void EndEvaluation(FQuestRunContext& Context) override;
    void ObservedFactChanged(FGameplayTag FactName);

    FFactRequest Fact;
    EConditionCheckType Condition = EConditionCheckType::EVCT_Greater;
    int32 Value = 0;

private:
    TWeakObjectPtr<UFactsDB> ObservedFacts;
};

class UQuestConditionCompareFactsIntType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCompareFactsIntType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // Fact1's value against Fact2's.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    FFactRequest Fact1;
    FFactRequest Fact2;
    EConditionCheckType Condition = EConditionCheckType::EVCT_Greater;
};

class UQuestConditionCompareFactsIntType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionCompareFactsIntType_Controller, UQuestNodeController)
public:
    ~UQuestConditionCompareFactsIntType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void ObservedFactChanged(FGameplayTag FactName);

private:
    void RemoveObservers();

    TWeakObjectPtr<UFactsDB> ObservedFacts;
    FGameplayTag ObservedTags[2];
};

// The integer of a fact in the quest system above the condition; 0 when it or the facts are missing.
int32 QuestConditionFactValue(const UQuestConditionType& Condition, const FFactRequest& Fact);
