#pragma once
// A condition over child conditions: AND, OR and XOR and their negations. The first child's value is taken as it
// is and each further one combined with the running result; the negated operations negate the end result, so an
// empty list gives false for AND, OR and XOR and true for NAND, NOR and NXOR. A missing child makes it false.
// The value of every final child is kept in the quest helper under the child's runtime id, so that a latched child
// is forced true again after a load. Game thread only.
#include "Conditions/QuestConditionType.h"
#include "QuestNode.h"

#include <vector>

QS_ENUM(ELogicalOperationType, uint8, AND = 0, OR = 1, XOR = 2, NAND = 3, NOR = 4, NXOR = 5)

class UQuestConditionLogicalType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionLogicalType, UQuestConditionType)
public:
    bool EvaluateCondition() const override;
    bool IsFinal() const override { return false; }
    // Forces true every final child whose kept value is true.
    void OnRestore(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    UClass* GetControllerClass() const override;

    ELogicalOperationType Operation = ELogicalOperationType::AND;
    // Instanced children, owned by this condition.
    std::vector<UQuestConditionType*> Conditions;
};

// Watches every child while the host waits; on Stop forgets the kept values of the final children and stops them.
class UQuestConditionLogicalType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionLogicalType_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
};
