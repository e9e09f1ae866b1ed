#pragma once
// Plays a sequence's track or section only while a fact's value (0 when missing) compares with Value as
// ConditionType says; false when the playback's world reaches no facts database.
#include "Cinematics/MovieSceneCondition.h"
#include "Tags/GameplayTagContainer.h"

// The fact (left operand) against the condition's value.
QS_ENUM(EConditionCheckType, uint8, EVCT_Greater = 0, EVCT_GreaterEqual = 1, EVCT_Equal = 2, EVCT_LessEqual = 3, EVCT_Less = 4)

class UMovieSceneFactCondition : public UMovieSceneCondition
{
    QS_CLASS(UMovieSceneFactCondition, UMovieSceneCondition)
public:
    FGameplayTag FactTag;
    EConditionCheckType ConditionType = EConditionCheckType::EVCT_Greater;
    int32 Value = 0;

    bool EvaluateCondition(const FMovieSceneObjectBindingID& Binding, IMovieScenePlayer& Player) const override;
};
