#pragma once
// Waits for the player to arrive from a fast travel. Final: the controller's latch. Game thread only.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class UFastTravelSystem;

class UQuestConditionFastTravelledType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionFastTravelledType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
};

class UQuestConditionFastTravelledType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionFastTravelledType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionFastTravelledType_Controller() override;
    // Binds the fast-travel service's arrival until Stop; nothing without the service.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // Latches.
    void OnFastTravelled();

private:
    void Unbind();

    TWeakObjectPtr<UFastTravelSystem> BoundFastTravel;
    FDelegateHandle Handle;
};
