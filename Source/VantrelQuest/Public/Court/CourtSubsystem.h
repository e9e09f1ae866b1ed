#pragma once
// The court service: its entries' records and the alert level. Declared with what quest rewards call; the service
// itself waits until the court exists.
#include "Interfaces/ServiceInterfaces.h"
#include "QuestRewardTypes.h"

class UCourtSubsystem : public UCourtSystemInterface
{
    QS_CLASS(UCourtSubsystem, UCourtSystemInterface)
public:
    // Would move the court's alert level by the step; does nothing until the court exists.
    virtual void ChangeAlertLevel(EAlertChange AlertChange) {}
};
