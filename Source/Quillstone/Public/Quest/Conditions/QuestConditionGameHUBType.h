#pragma once
// Holds while the menu hub is open (Opened) or not (Closed), on any tab or on the tab named; false without the hub.
// A state; its controller wakes the node when a change of the hub's tab makes it hold.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UHUBManagerSubystem;

QS_ENUM(EHubPanelConditionType, uint8, Opened = 0, Closed = 1)

class UQuestConditionGameHUBType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionGameHUBType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    // The hub's tab changed: wakes the node when the condition holds now.
    void OnTabActiveChanged();

    EHubPanelConditionType PauseUntil = EHubPanelConditionType::Opened;
    bool bAnyTab = false;
    FGameplayTag TabTag;
};

class UQuestConditionGameHUBType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionGameHUBType_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

private:
    TWeakObjectPtr<UHUBManagerSubystem> Hub;
    FDelegateHandle Handle;
};
