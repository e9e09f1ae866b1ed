#pragma once
// Clears the selected key, of any type, whenever its branch is left, whatever the branch's result.
#include "AI/BTNode.h"

class UBTDecorator_ClearOnExit : public UBTDecorator_BlackboardBase
{
    QS_CLASS(UBTDecorator_ClearOnExit, UBTDecorator_BlackboardBase)
public:
    UBTDecorator_ClearOnExit();

    void OnNodeDeactivation(FBehaviorTreeSearchData& SearchData, EBTNodeResult NodeResult) override;
    // "Clear <key> on deactivation".
    FString GetStaticDescription() const override;
};
