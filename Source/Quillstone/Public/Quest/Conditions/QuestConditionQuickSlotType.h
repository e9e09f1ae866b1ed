#pragma once
// Latches on a quick-slot interaction of the inventory's or the abilities' quick slots: a slot bound, binding started
// or finished, the HUD's quick slots shown or hidden (optionally only by the player's own input). The latch lives in
// the controller.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class IQuickslotSubsystemInterface;

QS_ENUM(EQuickSlotType, uint8, Inventory = 0, Abilities = 1)
QS_ENUM(EQuickSlotConditionType, uint8, SlotBindingStarted = 0, SlotBindingFinished = 1, SlotBound = 2, HudQuickSlotsActivated = 3,
        HudQuickSlotsDeactivated = 4)

class UQuestConditionQuickSlotType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionQuickSlotType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()

    EQuickSlotType QuickSlotType = EQuickSlotType::Inventory;
    EQuickSlotConditionType PauseUntil = EQuickSlotConditionType::SlotBindingStarted;
    // The HUD kinds count only changes the player's input caused.
    bool bRequireUserInput = false;
};

class UQuestConditionQuickSlotType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionQuickSlotType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionQuickSlotType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // The quick-slot service's events; nothing once latched.
    void OnQuickslotBound();
    void OnQuickslotBindingActiveChanged(bool bActive);
    void OnHudQuickslotsActiveChanged(bool bActive, bool bFromUserInput);

private:
    void Latch();
    IQuickslotSubsystemInterface* BoundQuickslots() const;

    TWeakObjectPtr<UObject> BoundService;
    IQuickslotSubsystemInterface* BoundInterface = nullptr;
    FDelegateHandle Handle;
};
