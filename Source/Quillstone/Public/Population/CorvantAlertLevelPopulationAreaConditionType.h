#pragma once
// An area start condition on the town guard's alert stage (the court's), compared with AlertStage; the area updates
// whenever the stage changes.
#include "Actors/PopulationAreaConditionType.h"
#include "Court/CourtSubsystem.h"
#include "Quest/Conditions/QuestConditionAlertLevelType.h"

class UCorvantAlertLevelPopulationAreaConditionType : public UPopulationAreaConditionType
{
    QS_CLASS(UCorvantAlertLevelPopulationAreaConditionType, UPopulationAreaConditionType)
public:
    EAlertStage AlertStage = EAlertStage::Medium;
    // The current stage on the left: Above holds when the current stage is above AlertStage.
    EAlertLevelCondition Condition = EAlertLevelCondition::Equal;

    // False without a court.
    bool EvaluateCondition() const override;
    // Also listens to the court's alert changes.
    void InitializeCondition(APopulationArea* InPopulationArea) override;
    void DeinitializeCondition() override;
    void OnAlertLevelChanged(const FAlertLevelChangeInfo& Change);

private:
    UCourtSubsystem* GetCourt() const;

    TWeakObjectPtr<UCourtSubsystem> BoundCourt;
};
