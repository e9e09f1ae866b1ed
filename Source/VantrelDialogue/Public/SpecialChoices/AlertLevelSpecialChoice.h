#pragma once
// A line open only at some alert stages of the court: above, below or at a stage. Picking it only continues the
// dialogue.
#include "Cinematic/Nodes/SpecialDialogueChoice.h"
#include "Court/CourtSubsystem.h"

QS_ENUM(EAlertLevelCondition, uint8, Above = 0, Below = 1, Equal = 2)

class UAlertLevelSpecialChoice : public USpecialDialogueChoice
{
    QS_CLASS(UAlertLevelSpecialChoice, USpecialDialogueChoice)
public:
    EAlertStage AlertLevel = EAlertStage::Low;
    EAlertLevelCondition Condition = EAlertLevelCondition::Above;
    // Locked when the court's stage fails the condition, or without the court.
    EChoiceAvailability GetAvailability(UObject* WorldContextObject) const override;
    static EChoiceAvailability AvailabilityAt(EAlertStage Current, EAlertStage AlertLevel, EAlertLevelCondition Condition);
};
