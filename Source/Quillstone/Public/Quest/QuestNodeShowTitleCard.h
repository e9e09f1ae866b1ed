#pragma once
// The quest node that shows a full-screen title on the front end's title card: "Out" at once, "Finished" when the
// card has faded out. Without a title card it waits. Saving is locked while it waits.
#include "Core/Text.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class UTitleCardWidget;

class UQuestNodeShowTitleCard : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeShowTitleCard, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeFinished = -1;

    UQuestNodeShowTitleCard();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    bool LocksSaving() const override { return true; }

    FText TitleText;
    // Seconds.
    float FadeInDuration = 0.5f;
    float HoldDuration = 1.0f;
    float FadeOutDuration = 1.0f;

private:
    TWeakObjectPtr<UTitleCardWidget> TitleCard;
};
