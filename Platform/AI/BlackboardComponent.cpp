#include "AI/BlackboardComponent.h"
#include "AI/AITypes.h"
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

UObject* UBlackboardComponent::GetValueAsObject(const FBlackboardKeySelector& Key) const
{
    return Key.SelectedKeyType == EBlackboardKeyType::Object ? GetValueAsObject(Key.SelectedKeyName) : nullptr;
}

FVector UBlackboardComponent::GetValueAsVector(const FBlackboardKeySelector& Key) const
{
    const FVector* Value = Key.SelectedKeyType == EBlackboardKeyType::Vector ? Find<FVector>(Key.SelectedKeyName) : nullptr;
    return Value ? *Value : AIInvalidLocation;
}

bool UBlackboardComponent::SetValueAsObject(const FBlackboardKeySelector& Key, UObject* Value)
{
    if (Key.SelectedKeyType != EBlackboardKeyType::Object)
    {
        return false;
    }
    SetValueAsObject(Key.SelectedKeyName, Value);
    return true;
}

bool UBlackboardComponent::SetValueAsVector(const FBlackboardKeySelector& Key, const FVector& Value)
{
    if (Key.SelectedKeyType != EBlackboardKeyType::Vector)
    {
        return false;
    }
    SetValueAsVector(Key.SelectedKeyName, Value);
    return true;
}

namespace
{
template <typename T>
EBlackboardCompare Ordered(const T& A, const T& B)
{
    return A < B ? EBlackboardCompare::Less : (B < A ? EBlackboardCompare::Greater : EBlackboardCompare::Equal);
}
template <typename T>
EBlackboardCompare Equality(const T& A, const T& B)
{
    return A == B ? EBlackboardCompare::Equal : EBlackboardCompare::NotEqual;
}
} // namespace

EBlackboardCompare UBlackboardComponent::CompareKeyValues(EBlackboardKeyType KeyType, FName KeyA, FName KeyB) const
{
    switch (KeyType)
    {
    case EBlackboardKeyType::Object: return Equality(GetValueAsObject(KeyA), GetValueAsObject(KeyB));
    case EBlackboardKeyType::Name: return Equality(GetValueAsName(KeyA), GetValueAsName(KeyB));
    case EBlackboardKeyType::Float: return Ordered(GetValueAsFloat(KeyA), GetValueAsFloat(KeyB));
    case EBlackboardKeyType::Vector: return Equality(GetValueAsVector(KeyA), GetValueAsVector(KeyB));
    case EBlackboardKeyType::Bool: return Equality(GetValueAsBool(KeyA), GetValueAsBool(KeyB));
    case EBlackboardKeyType::Enum: return Ordered(GetValueAsEnum(KeyA), GetValueAsEnum(KeyB));
    case EBlackboardKeyType::Class: return Equality(GetValueAsClass(KeyA), GetValueAsClass(KeyB));
    case EBlackboardKeyType::String: return Equality(GetValueAsString(KeyA), GetValueAsString(KeyB));
    case EBlackboardKeyType::Rotator: return Equality(GetValueAsRotator(KeyA), GetValueAsRotator(KeyB));
    case EBlackboardKeyType::None: break;
    }
    return EBlackboardCompare::NotEqual;
}

void UBlackboardComponent::SetValue(FName Key, FValue Value)
{
    auto It = Values.find(Key);
    if (It != Values.end() && It->second == Value)
    {
        return;
    }
    Values.insert_or_assign(Key, std::move(Value));
    NotifyObservers(Key);
}

void UBlackboardComponent::ClearValue(FName Key)
{
    if (Values.erase(Key) > 0)
    {
        NotifyObservers(Key);
    }
}

void UBlackboardComponent::NotifyObservers(FName Key) const
{
    if (auto Observed = Observers.find(Key); Observed != Observers.end())
    {
        // A copy: an observer may register observers of other keys while it is told.
        const TMulticastDelegate<void(const UBlackboardComponent&, FName)> Told = Observed->second;
        Told.Broadcast(*this, Key);
    }
}

FDelegateHandle UBlackboardComponent::RegisterObserver(FName Key, FOnBlackboardChange Observer) { return Observers[Key].Add(std::move(Observer)); }

void UBlackboardComponent::UnregisterObserver(FName Key, FDelegateHandle Handle)
{
    if (auto Observed = Observers.find(Key); Observed != Observers.end())
    {
        Observed->second.Remove(Handle);
    }
}
