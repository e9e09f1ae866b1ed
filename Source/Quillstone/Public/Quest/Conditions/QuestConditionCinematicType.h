#pragma once
// Waits for a cinematic of a kind to begin or end (events: final), or to be playing or not (states).
#include "Conditions/QuestConditionType.h"

QS_ENUM(ECinematicConditionType, uint8, CinematicBegins = 0, CinematicEnds = 1, InCinematic = 2, OutOfCinematic = 3)
QS_ENUM(ECinematicConditionFilter, uint8, Cinematic = 0, CinematicGameplay = 1)

class UQuestConditionCinematicType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCinematicType, UQuestConditionType)
public:
    bool IsFinal() const override
    {
        return PauseUntil == ECinematicConditionType::CinematicBegins || PauseUntil == ECinematicConditionType::CinematicEnds;
    }
    ECinematicConditionType PauseUntil = ECinematicConditionType::CinematicBegins;
    ECinematicConditionFilter CinematicType = ECinematicConditionFilter::Cinematic;
};
