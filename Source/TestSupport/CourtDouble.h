#pragma once
// The court's double: records the alert changes quest rewards ask for (in DoubleCalls) and answers the alert stage that
// tests set; SetAlertStage raises the alert-level event.
#include "Court/CourtSubsystem.h"
#include "ServiceDoubles.h"

class UTestCourt : public UCourtSubsystem
{
    QS_CLASS(UTestCourt, UCourtSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void ChangeAlertLevel(EAlertChange Change) override;
    EAlertStage GetAlertStage() const override { return Stage; }
    void SetAlertStage(EAlertStage NewStage);

    EAlertStage Stage = EAlertStage::Low;
};
