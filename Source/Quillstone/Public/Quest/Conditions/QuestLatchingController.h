#pragma once
// The base of the controllers whose condition answers a latch: the awaited event sets it (and wakes the node), the
// condition reads it, forcing sets or clears it. The latch lives as long as the controller, from the node's wait
// start to its end; a condition without its controller reads false. Game thread only.
#include "Conditions/QuestConditionType.h"
#include "QuestNode.h"

#include <concepts>

class UQuestLatchingController : public UQuestNodeController
{
    QS_CLASS(UQuestLatchingController, UQuestNodeController)
public:
    bool IsLatched() const { return bLatched; }
    void SetLatched(bool bValue) { bLatched = bValue; }
    // Sets the latch and wakes the waiting node above the controller at input -1.
    void LatchAndWake();

private:
    bool bLatched = false;
};

template <typename TController>
concept CQuestLatchingController = std::derived_from<TController, UQuestLatchingController>;

// The latch of the condition's controller when it has one of that kind; false otherwise.
template <CQuestLatchingController TController>
bool ControllerLatch(const UQuestConditionType& Condition)
{
    const auto* Controller = Cast<TController>(Condition.FindWaitController());
    return Controller && Controller->IsLatched();
}

// Sets or clears the latch of the condition's controller, when it has one of that kind.
template <CQuestLatchingController TController>
void SetControllerLatch(const UQuestConditionType& Condition, bool bValue)
{
    if (auto* Controller = Cast<TController>(Condition.FindWaitController()))
    {
        Controller->SetLatched(bValue);
    }
}

// The operations of a condition whose forcing reaches its controller's latch: both forcings and the controller
// class, the controller being Class##_Controller. The first declares them in the condition's class, the second
// defines them in its source.
#define QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()                                                               \
    void ForceEvaluatingConditionToTrue() override;                                                                    \
    void ForceEvaluatingConditionToFalse() override;                                                                   \
    UClass* GetControllerClass() const override;
#define QS_QUEST_CONDITION_CONTROLLER_LATCH(Class)                                                                     \
    void Class::ForceEvaluatingConditionToTrue() { SetControllerLatch<Class##_Controller>(*this, true); }                \
    void Class::ForceEvaluatingConditionToFalse() { SetControllerLatch<Class##_Controller>(*this, false); }              \
    UClass* Class::GetControllerClass() const { return Class##_Controller::StaticClass(); }
