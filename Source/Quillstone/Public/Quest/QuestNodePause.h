#pragma once
// Waits until its condition holds in the required day phase, then fires "Success"; "Stop" fires "Stopped". While it
// waits the condition watches the world (its hooks or its controller) and wakes the node, and a day-phase change
// wakes it when the condition holds in the new phase. Wake codes: -1 evaluate again; -268435456 the observed
// character died: "Stopped". A final condition that became true in the wrong phase is forced back to false.
#include "Core/Delegate.h"
#include "Quest/QuestDayPhaseCondition.h"
#include "QuestNode.h"

class UQuestConditionType;
enum class EDayPhase : uint8;

class UQuestNodePause : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodePause, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeObservedCharacterDied = -268435456;

    UQuestNodePause();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnFinished(FQuestRunContext& Context, FGraphInstance* GraphInstance) override;
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;
    // The condition's controller class (none without a condition).
    UClass* GetControllerClass() const override;
    void OnDayPhaseChanged(EDayPhase NewPhase);

    UQuestConditionType* Condition = nullptr;
    EDayPhaseCondition DayPhaseCondition = EDayPhaseCondition::BothDayAndNight;

private:
    bool IsDayPhaseMatching() const;
    void UnbindDayPhase();

    FDelegateHandle DayPhaseHandle;
};
