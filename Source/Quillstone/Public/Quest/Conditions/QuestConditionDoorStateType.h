#pragma once
// Holds while a door ActorRef resolves to is in TargetDoorState. A resolved actor that is not a door, or no actor at
// all, is reported and does not hold. While its node waits, the controller follows the state changes of the doors
// resolved as it starts and wakes the node when the test holds. Computed; game thread only.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Doors/DoorTypes.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

#include <utility>
#include <vector>

class ADoor;

class UQuestConditionDoorStateType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionDoorStateType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    FActorReference ActorRef;
    EDoorState TargetDoorState = EDoorState::Open;
};

class UQuestConditionDoorStateType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionDoorStateType_Controller, UQuestNodeController)
public:
    ~UQuestConditionDoorStateType_Controller() override;
    // Binds the state changes of every resolved door (others are reported) until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnDoorStateChanged(EDoorState PreviousState, EDoorState NewState);
    size_t GetBoundDoorCount() const { return Doors.size(); }

private:
    void Unbind();

    std::vector<std::pair<TWeakObjectPtr<ADoor>, FDelegateHandle>> Doors;
};
