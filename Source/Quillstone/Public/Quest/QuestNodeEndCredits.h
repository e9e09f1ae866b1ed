#pragma once
// Rolls the end credits and leaves through "Out" when they are over; saving is locked meanwhile. Without a credits
// service, or when the credits cannot start, it leaves at once so the quest never stalls.
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class UCreditsSubsystem;

class UQuestNodeEndCredits : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeEndCredits, UQuestNodeWaitingBase)
public:
    UQuestNodeEndCredits();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnFinished(FQuestRunContext& Context, FGraphInstance* GraphInstance) override;
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override;
    bool LocksSaving() const override { return true; }
    // The credits service's end: wakes the node at -1.
    void OnCreditsEnded();

private:
    void Unbind();

    TWeakObjectPtr<UCreditsSubsystem> BoundCredits;
    FDelegateHandle CreditsEndedHandle;
};
