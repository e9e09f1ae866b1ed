#pragma once
// The quest runtime's record of one objective.
#include "Core/DateTime.h"
#include "Core/Guid.h"
#include "Core/Text.h"
#include "Mappin.h"
#include "Object/ObjectMacros.h"

#include <vector>

// Stored in saves: the numbers stay.
QS_ENUM(EObjectiveState, uint8, EOS_None = 0, EOS_Active = 1, EOS_Success = 2, EOS_Failure = 3)
QS_ENUM(EObjectiveDayPhase, uint8, DayAndNight = 0, Day = 1, Night = 2)
QS_ENUM(EQuestTimeProgressionType, uint8, None = 0, Minimal = 1, Small = 2, Medium = 3, Large = 4, Huge = 5, HalfDay = 6, FullDay = 7,
        Custom = 8)

struct FObjective
{
    QS_STRUCT(FObjective)
    FObjective();

    FText Text;
    // A new identifier for every objective made in code.
    FGuid Id;
    FText ActiveObjectiveDescription;
    // Game time moves to TimeProgressionTargetHour when the objective completes, instead of by
    // CompletedObjectiveTimeProgression.
    bool bPushTimeToSpecificHour = false;
    EQuestTimeProgressionType CompletedObjectiveTimeProgression = EQuestTimeProgressionType::None;
    uint8 TimeProgressionTargetHour = 8;
    bool bIsOptional = false;
    bool bIsTimeSensitive = false;
    EObjectiveDayPhase DayPhase = EObjectiveDayPhase::DayAndNight;
    std::vector<FMappin> Mappins;
    EObjectiveState State = EObjectiveState::EOS_None;
    uint32 MaxCount = 0;
    float CurrentCount = 0.0f;
    FDateTime TimeRevealed;
};
