#pragma once
// Moves the time on by the duration of a progression type.
#include "SpecialChoices/ProgressTimeSpecialChoiceBase.h"
#include "TimeSystem/TimeSystemTypes.h"

class UProgressTimeRelativeSpecialChoice : public UProgressTimeSpecialChoiceBase
{
    QS_CLASS(UProgressTimeRelativeSpecialChoice, UProgressTimeSpecialChoiceBase)
public:
    EQuestTimeProgressionType TimeProgressionType = EQuestTimeProgressionType::None;

    // Announces the type and the duration (whole hours, not wrapped at 24, and minutes), then advances the time.
    void ProgressTime(UWorld* World) override;

protected:
    std::optional<double> GetProgressionHours(UWorld* World) const override;
};
