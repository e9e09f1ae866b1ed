/*
 * Decides whether a traversal state satisfies a configured set of conditions. A set matches when
 * one of its conditions does, while within a condition the value ranges, the threshold crossings
 * and the locomotion condition must all hold. The caller supplies the current state, optionally
 * the previous one, and the character that the locomotion check is put to.
 */
#include "Traversal/QuillstoneTraversalConditionSet.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FQuillstoneTraversalStateCondition, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, StateVariable);
    QS_PROPERTY(S, ValueRange);
})
QS_IMPLEMENT_STRUCT(FQuillstoneTraversalThresholdCondition, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, StateVariable);
    QS_PROPERTY(S, ThresholdValue);
})
QS_IMPLEMENT_STRUCT(FQuillstoneTraversalCondition, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, StateConditions);
    QS_PROPERTY(S, ThresholdConditions);
    QS_PROPERTY(S, LocomotionCondition);
})
QS_IMPLEMENT_CLASS(UQuillstoneTraversalConditionSet, "Quillstone", [](auto& C) { QS_PROPERTY(C, Conditions); })

bool FQuillstoneTraversalCondition::Matches(const FQuillstoneTraversalState& State, const FQuillstoneTraversalState* Previous,
                                            const AQuillstoneCommonCharacterBase* Character) const
{
    for (const FQuillstoneTraversalStateCondition& Condition : StateConditions)
    {
        if (!Condition.ValueRange.Contains(State.Get(Condition.StateVariable)))
        {
            return false;
        }
    }
    for (const FQuillstoneTraversalThresholdCondition& Condition : ThresholdConditions)
    {
        // A crossing needs two samples, so without a previous state a condition with thresholds
        // cannot match.
        if (!Previous)
        {
            return false;
        }
        const float Now = State.Get(Condition.StateVariable);
        const float Before = Previous->Get(Condition.StateVariable);
        // Half-open test that works in both directions: with a threshold of 100, going 100 to 110
        // or 110 to 100 matches, 90 to 100 does not, and an unchanged value never does.
        if (!(Condition.ThresholdValue >= std::min(Now, Before) && Condition.ThresholdValue < std::max(Now, Before)))
        {
            return false;
        }
    }
    // An unset locomotion condition passes; a set one fails without a character.
    return !LocomotionCondition || (Character && Character->MatchAnyConditionFromSet(LocomotionCondition, false));
}

bool UQuillstoneTraversalConditionSet::MatchesAny(const FQuillstoneTraversalState& State, const FQuillstoneTraversalState* Previous,
                                                  const AQuillstoneCommonCharacterBase* Character) const
{
    // An empty set matches nothing.
    return std::any_of(Conditions.begin(), Conditions.end(), [&](const FQuillstoneTraversalCondition& C) { return C.Matches(State, Previous, Character); });
}
