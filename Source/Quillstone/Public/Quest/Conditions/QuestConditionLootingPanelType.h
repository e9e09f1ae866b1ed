#pragma once
// Waits for the looting popup (the world settings' class itself, not a subclass): while it is shut (Closed) or up
// (Opened), or for the moment it closes (OnClose) or opens (OnOpen), which the controller latches and which then
// holds after the popup changed again. Its controller watches the player's UI manager for popups recorded and let go.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class UQSActivatableWidget;
class UUIManagerSubsystem;

QS_ENUM(ELootingPanelConditionType, uint8, Closed = 0, Opened = 1, OnClose = 2, OnOpen = 3)

class UQuestConditionLootingPanelType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionLootingPanelType, UQuestConditionType)
public:
    bool IsFinal() const override { return PauseUntil == ELootingPanelConditionType::OnClose || PauseUntil == ELootingPanelConditionType::OnOpen; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
    // A popup of the looting class came up or went: latches for the moment awaited, wakes the node when it holds.
    void OnPopupRegistered(UQSActivatableWidget* Popup);
    void OnPopupRemoved(UQSActivatableWidget* Popup);
    // The player's UI manager, or null.
    UUIManagerSubsystem* FindUIManager() const;

    ELootingPanelConditionType PauseUntil = ELootingPanelConditionType::Closed;

private:
    void OnPopupChanged(UQSActivatableWidget* Popup, ELootingPanelConditionType Moment);
};

class UQuestConditionLootingPanelType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionLootingPanelType_Controller, UQuestLatchingController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

private:
    TWeakObjectPtr<UUIManagerSubsystem> UIManager;
    FDelegateHandle Handle;
    bool bRegisteredEvent = false;
};
