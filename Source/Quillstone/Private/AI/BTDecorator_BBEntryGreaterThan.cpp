/*
 * Compares two blackboard entries of the same type and passes when the first ranks above the
 * second, or when they can merely be told apart. The keys are resolved once from the asset and
 * read again at evaluation.
 */
#include "AI/Legacy/Decorators/BTDecorator_BBEntryGreaterThan.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTDecorator_BBEntryGreaterThan, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, BlackboardKeyA);
    QS_PROPERTY(C, BlackboardKeyB);
})

void UBTDecorator_BBEntryGreaterThan::InitializeFromAsset(UBehaviorTree& Asset)
{
    UBTDecorator::InitializeFromAsset(Asset);
    const UBlackboardData* Keys = GetBlackboardAsset();
    BlackboardKeyA.ResolveSelectedKey(Keys);
    BlackboardKeyB.ResolveSelectedKey(Keys);
}

bool UBTDecorator_BBEntryGreaterThan::CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8*) const
{
    const UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    if (!Blackboard || BlackboardKeyA.SelectedKeyType != BlackboardKeyB.SelectedKeyType)
    {
        // Without a blackboard, or with keys of different types, there is no common order and the
        // condition fails.
        return false;
    }
    const EBlackboardCompare Order = Blackboard->CompareKeyValues(BlackboardKeyA.SelectedKeyType, BlackboardKeyA.SelectedKeyName, BlackboardKeyB.SelectedKeyName);
    // NotEqual passes as well as Greater, so a comparison that reports a difference without an
    // order still counts.
    return Order == EBlackboardCompare::Greater || Order == EBlackboardCompare::NotEqual;
}
