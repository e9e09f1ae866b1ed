/*
 * Passes when an object entry on the blackboard holds an instance of a chosen class or of a class
 * derived from it. The constructor limits the key to object entries, and the evaluation checks the
 * type again.
 */
#include "AI/Legacy/Decorators/BTDecorator_CheckKeyClass.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTDecorator_CheckKeyClass, "Quillstone", [](auto& C) { QS_PROPERTY(C, ObjectClass); })

UBTDecorator_CheckKeyClass::UBTDecorator_CheckKeyClass()
{
    NodeName = "CheckKeyClass";
    BlackboardKey.AddObjectFilter(UObject::StaticClass());
}

bool UBTDecorator_CheckKeyClass::CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8*) const
{
    const UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    // An unresolved or differently typed key, an unset class or a missing blackboard each make the
    // condition fail.
    if (BlackboardKey.SelectedKeyType != EBlackboardKeyType::Object || !ObjectClass || !Blackboard)
    {
        return false;
    }
    const UObject* Value = Blackboard->GetValueAsObject(GetSelectedBlackboardKey());
    // An empty entry fails too, since null belongs to no class.
    return Value && Value->IsA(ObjectClass.Get());
}

FString UBTDecorator_CheckKeyClass::GetStaticDescription() const
{
    const FName Key = GetSelectedBlackboardKey();
    return QS::Printf("%s is %s", Key.IsNone() ? "<unset>" : Key.ToString().c_str(), ObjectClass ? ObjectClass->GetName().c_str() : "<unset>");
}
