#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBlackboardComponent, "AIModule")

UObject* UBlackboardComponent::GetValueAsObject(FName Key) const
{
    const auto* Value = Find<TWeakObjectPtr<UObject>>(Key);
    return Value ? Value->Get() : nullptr;
}

FName UBlackboardComponent::GetValueAsName(FName Key) const
{
    const FName* Value = Find<FName>(Key);
    return Value ? *Value : FName();
}

float UBlackboardComponent::GetValueAsFloat(FName Key) const
{
    const float* Value = Find<float>(Key);
    return Value ? *Value : 0.0f;
}

FVector UBlackboardComponent::GetValueAsVector(FName Key) const
{
    const FVector* Value = Find<FVector>(Key);
    return Value ? *Value : FVector();
}

bool UBlackboardComponent::IsVectorValueSet(FName Key) const { return Find<FVector>(Key) != nullptr; }

bool UBlackboardComponent::GetValueAsBool(FName Key) const
{
    const bool* Value = Find<bool>(Key);
    return Value && *Value;
}
