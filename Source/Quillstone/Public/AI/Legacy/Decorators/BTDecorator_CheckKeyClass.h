#pragma once
// Passes while the selected object key holds an object of ObjectClass (or a subclass). A key of another type, an
// empty key or no class never passes.
#include "AI/BTNode.h"
#include "Object/SubclassOf.h"

class UBTDecorator_CheckKeyClass : public UBTDecorator_BlackboardBase
{
    QS_CLASS(UBTDecorator_CheckKeyClass, UBTDecorator_BlackboardBase)
public:
    UBTDecorator_CheckKeyClass();

    bool CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    // "<key> is <class>", "<unset>" for either that is missing.
    FString GetStaticDescription() const override;

    TSubclassOf<UObject> ObjectClass;
};
