#pragma once
// The court service: its entries' records and the alert level of the town guard. Declared with what quest rewards and
// population areas call; the service itself waits until the court exists.
#include "Core/Delegate.h"
#include "Interfaces/ServiceInterfaces.h"
#include "QuestRewardTypes.h"

// How alert the town guard is.
QS_ENUM(EAlertStage, uint8, Low = 0, Medium = 1, High = 2)

class UCourtSubsystem : public UCourtSystemInterface
{
    QS_CLASS(UCourtSubsystem, UCourtSystemInterface)
public:
    // Would move the court's alert level by the step; does nothing until the court exists.
    virtual void ChangeAlertLevel(EAlertChange AlertChange) {}
    // The guard's current alert stage; Low until the court exists.
    virtual EAlertStage GetAlertStage() const { return EAlertStage::Low; }

    // Raised with the new stage whenever the alert stage changes (never until the court exists). Listeners bound by
    // object remove themselves with RemoveAll.
    TMulticastDelegate<void(EAlertStage)> OnAlertStageChanged;
};
