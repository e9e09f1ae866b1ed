/*
 * Registers the data types behind condition sets and animation sets under the OstraLocomotion
 * name, with a generic lambda listing the properties of each type that has any. Structs describe
 * single entries, and the set classes hold those entries. FindFirstMatchingEntry in
 * UOstraCharacterAnimInstance returns the lowest matching index, so the order of entries decides
 * which one wins.
 */
#include "Animation/OstraLocomotionAimOffsetSet.h"
#include "Animation/OstraLocomotionAnimSequenceSet.h"
#include "Animation/OstraLocomotionBlendSpaceSet.h"
#include "Animation/OstraLocomotionCurveMap.h"
#include "Animation/OstraLocomotionMontageSet.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "Conditions/OstraLocomotionGameplayTagCondition.h"
#include "Animation/AnimMontage.h"
#include "Animation/BlendSpace.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraLocomotionStateCondition, "OstraLocomotion", [](auto& S) {
    // Content stores this as a number, so renumbering EOstraLocomotionStateVariable would make
    // saved conditions test a different value.
    QS_PROPERTY(S, StateVariable);
    QS_PROPERTY(S, ValueRange);
})
QS_IMPLEMENT_STRUCT(FOstraLocomotionStateFlagCondition, "OstraLocomotion", [](auto& S) {
    QS_PROPERTY(S, StateFlag);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FOstraLocomotionConditionAsset, "OstraLocomotion", [](auto& S) {
    // MatchEntry gets values and flags as tables built once per search, and the tags separately.
    QS_PROPERTY(S, StateConditions);
    QS_PROPERTY(S, FlagConditions);
    QS_PROPERTY(S, TagCondition);
})
QS_IMPLEMENT_CLASS(UOstraLocomotionConditionSet, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, Conditions); })
QS_IMPLEMENT_CLASS(UOstraLocomotionGameplayTagCondition, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, Condition); })

QS_IMPLEMENT_STRUCT(FOstraLocomotionAnimAsset, "OstraLocomotion", [](auto& S) {
    // Blend space and sequence selection hand both back through out parameters; aim offset and
    // montage selection return the asset alone.
    QS_PROPERTY(S, bSyncStartPosition);
    QS_PROPERTY(S, AnimCurves);
})
QS_IMPLEMENT_STRUCT(FOstraLocomotionAimOffsetAsset, "OstraLocomotion", [](auto& S) { QS_PROPERTY(S, AimOffset); })
QS_IMPLEMENT_STRUCT(FOstraLocomotionBlendSpaceAsset, "OstraLocomotion", [](auto& S) { QS_PROPERTY(S, BlendSpace); })
QS_IMPLEMENT_STRUCT(FOstraLocomotionAnimSequenceAsset, "OstraLocomotion", [](auto& S) {
    QS_PROPERTY(S, Animation);
    // SelectRandomAnimSequence takes an entry's index, so a variation is picked only after its
    // entry is known.
    QS_PROPERTY(S, AnimationVariations);
})
QS_IMPLEMENT_STRUCT(FOstraLocomotionMontageAsset, "OstraLocomotion", [](auto& S) { QS_PROPERTY(S, Montage); })
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraLocomotionAnimSet, "OstraLocomotion")
QS_IMPLEMENT_CLASS(UOstraLocomotionAimOffsetSet, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, Assets); })
QS_IMPLEMENT_CLASS(UOstraLocomotionBlendSpaceSet, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, Assets); })
QS_IMPLEMENT_CLASS(UOstraLocomotionAnimSequenceSet, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, Assets); })
QS_IMPLEMENT_CLASS(UOstraLocomotionMontageSet, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, Assets); })
QS_IMPLEMENT_CLASS(UOstraLocomotionCurveMap, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, CurveMap); })
