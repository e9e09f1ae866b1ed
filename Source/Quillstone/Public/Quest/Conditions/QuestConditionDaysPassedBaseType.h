#pragma once
// The base of conditions on the number of game days passed: the clock's day number compared with a day that each
// kind gives, by the operator it gives. A state (never final); its controller wakes the node whenever the clock
// moves and the comparison holds.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "FactsDBTypes.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class UTimeSystemInterface;

class UQuestConditionDaysPassedBaseType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionDaysPassedBaseType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // The clock's day (left) against GetDay (right) by GetOperator; false without a clock.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    virtual int32 GetDay() const = 0;
    virtual EComparisonOperator GetOperator() const = 0;
};

// Evaluates its condition on every change of the clock and wakes the node when it holds.
class UQuestConditionDaysPassedBaseType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionDaysPassedBaseType_Controller, UQuestNodeController)
public:
    ~UQuestConditionDaysPassedBaseType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnDayTimeChanged(int64 Previous, int64 Now);
    bool IsBound() const { return Handle.IsValid(); }

private:
    void Unbind();

    TWeakObjectPtr<UTimeSystemInterface> Clock;
    FDelegateHandle Handle;
};

