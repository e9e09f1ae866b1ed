#pragma once
// Traversal situations described as data: value ranges and threshold crossings on the sixteen traversal state
// variables, and an optional locomotion condition matched on the character. A set matches when any of its
// conditions does.
//
// Content stores the enumerators' numbers: never reorder them.
#include "Content/DataAsset.h"
#include "Object/Range.h"

#include <array>
#include <vector>

class AQuillstoneCommonCharacterBase;
class UOstraLocomotionConditionSet;

QS_ENUM(EQuillstoneTraversalStateVariable, uint8, LedgeDistance = 0, LedgeHeight = 1, ActorLedgeAngle = 2, InputLedgeAngle = 3, ActorImpactAngle = 4,
        SlideAngle = 5, StopDistance = 6, JumpOverDistance = 7, EnterAngleToAP = 8, Speed = 9, VerticalSpeed = 10, InputValue = 11, InputSize = 12,
        AdditiveSlideSpeedGravitySpace = 13, AdditiveSlideVerticalSpeedGravitySpace = 14, SlideDownMomentumTimeLeft = 15, Max = 16)

struct FQuillstoneTraversalState
{
    std::array<float, 16> Values{};

    float Get(EQuillstoneTraversalStateVariable Variable) const { return size_t(Variable) < Values.size() ? Values[size_t(Variable)] : 0.0f; }
    void Set(EQuillstoneTraversalStateVariable Variable, float Value)
    {
        if (size_t(Variable) < Values.size())
        {
            Values[size_t(Variable)] = Value;
        }
    }
};

struct FQuillstoneTraversalStateCondition
{
    QS_STRUCT(FQuillstoneTraversalStateCondition)
    EQuillstoneTraversalStateVariable StateVariable = EQuillstoneTraversalStateVariable::LedgeDistance;
    FFloatRange ValueRange;
};

// Holds when the variable crossed the threshold since the previous evaluation: the threshold lies from the smaller
// to the larger of the two values, the lower end included.
struct FQuillstoneTraversalThresholdCondition
{
    QS_STRUCT(FQuillstoneTraversalThresholdCondition)
    EQuillstoneTraversalStateVariable StateVariable = EQuillstoneTraversalStateVariable::LedgeDistance;
    float ThresholdValue = 0.0f;
};

struct FQuillstoneTraversalCondition
{
    QS_STRUCT(FQuillstoneTraversalCondition)
    std::vector<FQuillstoneTraversalStateCondition> StateConditions;
    std::vector<FQuillstoneTraversalThresholdCondition> ThresholdConditions;
    // Matched on the character (game thread); null: no locomotion test.
    UOstraLocomotionConditionSet* LocomotionCondition = nullptr;

    // Previous is null when there are no previous values: no threshold condition then holds. Character may be
    // null, and then a locomotion condition does not match.
    bool Matches(const FQuillstoneTraversalState& State, const FQuillstoneTraversalState* Previous, const AQuillstoneCommonCharacterBase* Character) const;
};

class UQuillstoneTraversalConditionSet : public UDataAsset
{
    QS_CLASS(UQuillstoneTraversalConditionSet, UDataAsset)
public:
    std::vector<FQuillstoneTraversalCondition> Conditions;

    bool MatchesAny(const FQuillstoneTraversalState& State, const FQuillstoneTraversalState* Previous, const AQuillstoneCommonCharacterBase* Character) const;
};
