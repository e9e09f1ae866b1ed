#pragma once
// Waits for the chapel: while the panel PanelTag names is the active one (Opened) or another is (Closed; never for an
// unset tag), or while the chapel widget is up (ChapelWidgetOpened) or not (ChapelWidgetClosed). Without the chapel
// service it answers the controller's latch, which the chapel's events set: a panel becoming active or inactive, the
// widget shown, the chapel's dialogue result. Not final, so the latch is not restored after a load.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "GameSystem/ChapelSystemInterface.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

QS_ENUM(EChapelPanelConditionType, uint8, Opened = 0, Closed = 1, ChapelWidgetOpened = 2, ChapelWidgetClosed = 3)

class UQuestConditionChapelPanelType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionChapelPanelType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
    // A panel changed: acts only for PanelTag becoming active (Opened) or inactive (Closed).
    void OnPanelActiveChanged(const FGameplayTag& Tag, bool bActive);
    void OnWidgetOpened();
    void OnChapelDialogueResult(EChapelDialogueResult Result);
    // The world's chapel service, or null.
    UChapelSystemInterface* FindChapels() const;

    EChapelPanelConditionType PauseUntil = EChapelPanelConditionType::Opened;
    FGameplayTag PanelTag;

private:
    // Latches and wakes the node.
    void Act();
};

class UQuestConditionChapelPanelType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionChapelPanelType_Controller, UQuestLatchingController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

private:
    TWeakObjectPtr<UChapelSystemInterface> Chapels;
    FDelegateHandle PanelHandle;
    bool bBound = false;
};
