/*
 * Implements the stock conditions a tree can test: comparisons of numbers, bools, enums and
 * distances, a random chance, gameplay tag checks and object checks. Each condition is a pair of
 * structs, one for the node's settings and one for the operands of a running instance.
 * TestCondition reads the operands from the context, works out a plain result and, in all but the
 * random condition, flips it when bInvert is set. Since the flip comes last, a null or invalid
 * operand that counts as false passes an inverted condition.
 */
#include "OstraHLTreeConditions.h"

#include "Object/ClassRegistration.h"
#include "OstraHLTreeTasks.h"

QS_IMPLEMENT_STRUCT(FOstraHLTreeCompareIntConditionInstanceData, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeCompareIntCondition, "OstraHLTree", [](auto& S) {
    // Operator and bInvert are settings of the node, while Left and Right sit in the instance
    // data, so one const node can be tested against different operands.
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Operator);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeCompareFloatConditionInstanceData, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeCompareFloatCondition, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Operator);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeCompareBoolConditionInstanceData, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, bLeft);
    QS_PROPERTY(S, bRight);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeCompareBoolCondition, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeRandomConditionInstanceData, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, Threshold); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeRandomCondition, "OstraHLTree")
QS_IMPLEMENT_STRUCT(FOstraHLTreeGameplayTagContainerMatchConditionInstanceData, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, TagContainer);
    QS_PROPERTY(S, OtherContainer);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeGameplayTagContainerMatchCondition, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, MatchType);
    QS_PROPERTY(S, bExactMatch);
    QS_PROPERTY(S, bInvert);
})

bool FOstraHLTreeCompareIntCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    const auto& Data = Context.GetInstanceData<FOstraHLTreeCompareIntConditionInstanceData>();
    // Exclusive or with bInvert flips the result only when bInvert is true. If the operator is
    // "less", 3 and 5 give true, and false once inverted.
    return OstraHLTreeCompare(Data.Left, Data.Right, Operator) ^ bInvert;
}

bool FOstraHLTreeCompareFloatCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    const auto& Data = Context.GetInstanceData<FOstraHLTreeCompareFloatConditionInstanceData>();
    return OstraHLTreeCompare(Data.Left, Data.Right, Operator) ^ bInvert;
}

bool FOstraHLTreeCompareBoolCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    const auto& Data = Context.GetInstanceData<FOstraHLTreeCompareBoolConditionInstanceData>();
    // With bInvert set this becomes a test for difference: true against false is unequal, so the
    // inverted result is true.
    return (Data.bLeft == Data.bRight) ^ bInvert;
}

bool FOstraHLTreeRandomCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    // The comparison is strict and a new fraction is drawn at each test, so the same node may
    // answer differently from one call to the next. With a Threshold of 0.25 a draw of 0.1 passes
    // and a draw of exactly 0.25 does not.
    return OstraHLTreeRandomFraction() < Context.GetInstanceData<FOstraHLTreeRandomConditionInstanceData>().Threshold;
}

bool FOstraHLTreeGameplayTagContainerMatchCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    const auto& Data = Context.GetInstanceData<FOstraHLTreeGameplayTagContainerMatchConditionInstanceData>();
    // Stays false for a MatchType that is neither Any nor All, which then reads as true when
    // bInvert is set.
    bool bResult = false;
    switch (MatchType)
    {
    case EGameplayContainerMatchType::Any:
        // The direction matters: TagContainer is the one searched and OtherContainer lists the
        // tags looked for.
        bResult = bExactMatch ? Data.TagContainer.HasAnyExact(Data.OtherContainer) : Data.TagContainer.HasAny(Data.OtherContainer);
        break;
    case EGameplayContainerMatchType::All:
        bResult = bExactMatch ? Data.TagContainer.HasAllExact(Data.OtherContainer) : Data.TagContainer.HasAll(Data.OtherContainer);
        break;
    default:
        break;
    }
    return bResult ^ bInvert;
}

QS_IMPLEMENT_STRUCT(FOstraHLTreeGameplayTagMatchConditionInstanceData, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, TagContainer);
    QS_PROPERTY(S, Tag);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeGameplayTagMatchCondition, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, bExactMatch);
    QS_PROPERTY(S, bInvert);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeCompareEnumConditionInstanceData, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeCompareEnumCondition, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeGameplayTagQueryConditionInstanceData, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, TagContainer); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeGameplayTagQueryCondition, "OstraHLTree", [](auto& S) {
    // The query belongs to the node, so only the container it is matched against comes from the
    // instance data.
    QS_PROPERTY(S, TagQuery);
    QS_PROPERTY(S, bInvert);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeCompareDistanceConditionInstanceData, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Source);
    QS_PROPERTY(S, Target);
    QS_PROPERTY(S, Distance);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeCompareDistanceCondition, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, bInvert);
    QS_PROPERTY(S, Operator);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeObjectIsValidConditionInstanceData, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, Object); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeObjectIsValidCondition, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeObjectEqualsConditionInstanceData, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Left);
    QS_PROPERTY(S, Right);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeObjectEqualsCondition, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, bInvert); })
QS_IMPLEMENT_STRUCT(FOstraHLTreeObjectIsChildOfClassConditionInstanceData, "OstraHLTree", [](auto& S) {
    QS_PROPERTY(S, Object);
    QS_PROPERTY(S, Class);
})
QS_IMPLEMENT_STRUCT(FOstraHLTreeObjectIsChildOfClassCondition, "OstraHLTree", [](auto& S) { QS_PROPERTY(S, bInvert); })

bool FOstraHLTreeGameplayTagMatchCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    const auto& Data = Context.GetInstanceData<FOstraHLTreeGameplayTagMatchConditionInstanceData>();
    // An invalid Tag counts as not held, without asking the container. An inverted condition with
    // no tag set therefore passes.
    const bool bHeld = Data.Tag.IsValid() && (bExactMatch ? Data.TagContainer.HasTagExact(Data.Tag) : Data.TagContainer.HasTag(Data.Tag));
    return bHeld ^ bInvert;
}

bool FOstraHLTreeCompareEnumCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    const auto& Data = Context.GetInstanceData<FOstraHLTreeCompareEnumConditionInstanceData>();
    // Both the number and the enum type must agree. Value 2 of one enum does not equal value 2 of
    // another.
    return (Data.Left.Value == Data.Right.Value && Data.Left.Enum == Data.Right.Enum) ^ bInvert;
}

bool FOstraHLTreeGameplayTagQueryCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    return TagQuery.Matches(Context.GetInstanceData<FOstraHLTreeGameplayTagQueryConditionInstanceData>().TagContainer) ^ bInvert;
}

bool FOstraHLTreeCompareDistanceCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    const auto& Data = Context.GetInstanceData<FOstraHLTreeCompareDistanceConditionInstanceData>();
    const double DX = Data.Target.X - Data.Source.X, DY = Data.Target.Y - Data.Source.Y, DZ = Data.Target.Z - Data.Source.Z;
    // Compares squares to spare the square root, which keeps the order for a Distance of zero or
    // more. A Source at (0, 0, 0) and a Target at (3, 4, 0) give 9 + 16 = 25, which equals a
    // Distance of 5 squared.
    return OstraHLTreeCompare(DX * DX + DY * DY + DZ * DZ, Data.Distance * Data.Distance, Operator) ^ bInvert;
}

bool FOstraHLTreeObjectIsValidCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    const UObject* Object = Context.GetInstanceData<FOstraHLTreeObjectIsValidConditionInstanceData>().Object;
    // A null object is not valid, so the inverted form serves as a test for a missing object.
    return IsValid(Object) ^ bInvert;
}

bool FOstraHLTreeObjectEqualsCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    const auto& Data = Context.GetInstanceData<FOstraHLTreeObjectEqualsConditionInstanceData>();
    // Compares identity and not contents. Two null references are equal.
    return (Data.Left == Data.Right) ^ bInvert;
}

bool FOstraHLTreeObjectIsChildOfClassCondition::TestCondition(FOstraHLTreeExecutionContext& Context) const
{
    const auto& Data = Context.GetInstanceData<FOstraHLTreeObjectIsChildOfClassConditionInstanceData>();
    // The null checks run before GetClass is called on the object. A missing object or class gives
    // false before inversion, and an object whose class is exactly Class counts as a child.
    return (Data.Object && Data.Class && Data.Object->GetClass()->IsChildOf(Data.Class)) ^ bInvert;
}
