#pragma once
// Shows its tutorial schema. An immediate schema is shown at once and the node finishes through "Out"; otherwise
// the node fires "Out" and stays active, waits while the player is blocked (quest block kind 1), shows the
// tutorial, fires "Confirmed" (staying active) when the player confirms it and "Stopped" when it is closed.
// Wake codes: -1 closed, -2 confirmed, -3 the block ended. The request id is the node's GUID.
#include "Core/Delegate.h"
#include "QuestNode.h"

class UTutorialSchema;
class UTutorialSubsystem;

class UQuestNodeShowTutorial : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeShowTutorial, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeClosed = -1;
    static constexpr int32 WakeConfirmed = -2;
    static constexpr int32 WakeUnblocked = -3;

    UQuestNodeShowTutorial();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    UTutorialSchema* TutorialSchema = nullptr;
};

class UQuestNodeShowTutorial_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeShowTutorial_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // Waits for the block service while kind 1 is blocked; otherwise shows the tutorial (binding its events once).
    void TryShow();
    void OnTutorialConfirmed(int64 RequestId);
    void OnTutorialClosed(int64 RequestId);

private:
    void WakeNode(int32 Input) const;
    UTutorialSubsystem* FindTutorials() const;

    FDelegateHandle ConfirmedHandle;
    FDelegateHandle ClosedHandle;
    bool bWaitingForUnblock = false;
};
