#pragma once
// Holds while the court's alert level, bar or stage compares as configured with the reference. While its node
// waits, its controller listens to the court's alert-level changes and wakes the node when the condition holds.
#include "Conditions/QuestConditionType.h"
#include "Court/CourtSettings.h"
#include "Object/WeakObjectPtr.h"

struct FAlertLevelChangeInfo;
class UCourtSubsystem;

// What is compared: the alert points, the bar reached, or the stage.
QS_ENUM(EAlertConditionType, uint8, Level = 0, Bars = 1, Stage = 2)
// Current above, below or equal to the reference.
QS_ENUM(EAlertLevelCondition, uint8, Above = 0, Below = 1, Equal = 2)

// The comparison both alert conditions make, current on the left: Above is >, Below is <, Equal is ==.
bool CompareAlertValue(EAlertLevelCondition Condition, int32 Current, int32 Reference);

class UQuestConditionAlertLevelType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionAlertLevelType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    // False without a court service.
    bool EvaluateCondition() const override;
    UClass* GetControllerClass() const override;
    // Wakes the owning node when the condition holds after the change.
    void OnAlertLevelChanged(const FAlertLevelChangeInfo& AlertLevelChange);

    int32 AlertValue = 0;
    EAlertStage AlertStage = EAlertStage::Medium;
    EAlertLevelCondition Condition = EAlertLevelCondition::Equal;
    EAlertConditionType ConditionType = EAlertConditionType::Stage;
};

class UQuestConditionAlertLevelType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionAlertLevelType_Controller, UQuestNodeController)
public:
    ~UQuestConditionAlertLevelType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

private:
    TWeakObjectPtr<UCourtSubsystem> BoundCourt;
};
