#pragma once
// Holds while the clock is in the day phase named (Day or Night; None never holds). A state; its controller wakes
// the node at each change of phase into the one named.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"
#include "TimeSystem/TimeSystemTypes.h"

class UTimeSystemInterface;

class UQuestConditionDayPhaseType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionDayPhaseType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    EDayPhase DayPhase = EDayPhase::None;
};

class UQuestConditionDayPhaseType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionDayPhaseType_Controller, UQuestNodeController)
public:
    ~UQuestConditionDayPhaseType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnDayPhaseChanged(EDayPhase Phase);

private:
    void Unbind();

    TWeakObjectPtr<UTimeSystemInterface> Clock;
    FDelegateHandle Handle;
};
