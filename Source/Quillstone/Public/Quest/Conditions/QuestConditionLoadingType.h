#pragma once
// Holds once loading has finished: the loading screen is not requested, loading or held (Idle and PostLoad pass),
// and the world's level streaming has completed. While its node waits, the controller wakes the node on a change
// of the loading screen's state or the end of streaming when the test holds. Computed; game thread only.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class UOstraLoadingSystem;
enum class ELoadingScreenState : uint8;

QS_ENUM(ELoadingConditionType, uint8, Finished = 0)

class UQuestConditionLoadingType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionLoadingType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;

    ELoadingConditionType PauseUntil = ELoadingConditionType::Finished;
};

class UQuestConditionLoadingType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionLoadingType_Controller, UQuestNodeController)
public:
    ~UQuestConditionLoadingType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnLoadingScreenStateChanged(ELoadingScreenState State);
    // Looks whether streaming has completed, again on the next frame while it has not.
    void OnStreamingCheck();

private:
    void WakeWhenHolds();
    void Unbind();

    TWeakObjectPtr<UOstraLoadingSystem> BoundLoading;
    FDelegateHandle LoadingHandle;
    TWeakObjectPtr<UWorld> BoundWorld;
    FTimerHandle StreamingCheck;
};
