#pragma once
// An area start condition on the town guard's alert stage (the court's), compared with AlertStage; the area updates
// whenever the stage changes.
#include "Actors/PopulationAreaConditionType.h"
#include "Court/CourtSubsystem.h"
#include "MovieScene/MovieSceneFactCondition.h"

class UCorvantAlertLevelPopulationAreaConditionType : public UPopulationAreaConditionType
{
    QS_CLASS(UCorvantAlertLevelPopulationAreaConditionType, UPopulationAreaConditionType)
public:
    EAlertStage AlertStage = EAlertStage::Low;
    // The current stage on the left: EVCT_Greater holds when the current stage is above AlertStage.
    EConditionCheckType Condition = EConditionCheckType::EVCT_Greater;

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
