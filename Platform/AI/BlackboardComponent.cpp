/*
 * Stores typed values by key name and tells observers when one changes. Every set goes through
 * SetValue, which ignores a set that changes nothing, stores the rest and hands the key to
 * NotifyObservers; that runs DeliverChange for it and for changes queued meanwhile. Observers
 * taken out during a round are only marked bRemoved and are erased once no loop can be standing on
 * them. Key ids become names through the asset, so registering by id needs InitializeBlackboard
 * first.
 */
#include "AI/BlackboardComponent.h"
#include "AI/AITypes.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogBlackboard);
QS_DEFINE_LOG_CATEGORY(LogBlackboard, Log);

QS_IMPLEMENT_CLASS(UBlackboardComponent, "AIModule")

UObject* UBlackboardComponent::GetValueAsObject(FName Key) const
{
    // Find gives null for a missing key and for a value of another kind, and Get gives null once
    // the object is gone, so callers see one answer for all three.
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
    // The fallback is AIInvalidLocation, not the zero vector the by-name getter gives, so a stored
    // origin can be told from no value.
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
    // Needs only operator<: 2 against 5 is Less, 5 against 2 is Greater, and when neither is
    // smaller the answer is Equal.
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
    // A destroyed object and an unset key both read as null, so two such keys compare Equal.
    case EBlackboardKeyType::Object: return Equality(GetValueAsObject(KeyA), GetValueAsObject(KeyB));
    case EBlackboardKeyType::Name: return Equality(GetValueAsName(KeyA), GetValueAsName(KeyB));
    case EBlackboardKeyType::Float: return Ordered(GetValueAsFloat(KeyA), GetValueAsFloat(KeyB));
    case EBlackboardKeyType::Vector: return Equality(GetValueAsVector(KeyA), GetValueAsVector(KeyB));
    case EBlackboardKeyType::Bool: return Equality(GetValueAsBool(KeyA), GetValueAsBool(KeyB));
    case EBlackboardKeyType::Enum: return Ordered(GetValueAsEnum(KeyA), GetValueAsEnum(KeyB));
    case EBlackboardKeyType::Class: return Equality(GetValueAsClass(KeyA), GetValueAsClass(KeyB));
    case EBlackboardKeyType::String: return Equality(GetValueAsString(KeyA), GetValueAsString(KeyB));
    case EBlackboardKeyType::Rotator: return Equality(GetValueAsRotator(KeyA), GetValueAsRotator(KeyB));
    case EBlackboardKeyType::Int: return Ordered(GetValueAsInt(KeyA), GetValueAsInt(KeyB));
    case EBlackboardKeyType::None: break;
    }
    return EBlackboardCompare::NotEqual;
}

void UBlackboardComponent::SetValue(FName Key, FValue Value)
{
    auto It = Values.find(Key);
    // Variants are equal only when both kind and value match, so replacing the integer 1 with the
    // float 1.0 counts as a change.
    if (It != Values.end() && It->second == Value)
    {
        return;
    }
    // Stored before the observers run, so that they read the new value.
    Values.insert_or_assign(Key, std::move(Value));
    NotifyObservers(Key);
}

void UBlackboardComponent::ClearValue(FName Key)
{
    // Nothing is erased for a key without a value, so clearing a key twice notifies once.
    if (Values.erase(Key) > 0)
    {
        NotifyObservers(Key);
    }
}

void UBlackboardComponent::NotifyObservers(FName Key)
{
    if (!Observers.contains(Key))
    {
        return;
    }
    // The flag covers all keys: a change made inside a callback is queued, not delivered
    // recursively. Only the key is queued, so observers read whatever value it holds at delivery,
    // and a key queued twice is delivered twice.
    if (bNotifying)
    {
        PendingChanges.push_back(Key);
        return;
    }
    bNotifying = true;
    DeliverChange(Key);
    // By index: a delivery may queue further changes.
    for (size_t Index = 0; Index < PendingChanges.size(); ++Index)
    {
        DeliverChange(PendingChanges[Index]);
    }
    PendingChanges.clear();
    bNotifying = false;
}

void UBlackboardComponent::DeliverChange(FName Key)
{
    auto Observed = Observers.find(Key);
    if (Observed == Observers.end())
    {
        return;
    }
    // By index, and the list found again after each call: an observer may register others of this key.
    for (size_t Index = 0; Index < Observed->second.size(); ++Index)
    {
        // The pointer survives growth of the list, since only the unique_ptrs move. The size is
        // read anew on each pass, so an observer added to this key during the round is told in it
        // too.
        FObserver* Observer = Observed->second[Index].get();
        if (Observer->bRemoved)
        {
            continue;
        }
        if (!Observer->Callback.IsBound() || Observer->Callback.Execute(*this, Key) == EBlackboardNotificationResult::RemoveObserver)
        {
            // Marked rather than erased, so the indices of the observers still to be told do not
            // shift.
            Observer->bRemoved = true;
        }
        // Registering under a new key can rehash the map and invalidate the iterator. The entry
        // itself is still there, because keys are never erased from Observers.
        Observed = Observers.find(Key);
    }
    std::erase_if(Observed->second, [](const std::unique_ptr<FObserver>& Observer) { return Observer->bRemoved; });
}

FDelegateHandle UBlackboardComponent::RegisterObserver(FName Key, FOnBlackboardChange Observer)
{
    // Read before the delegate is moved into the lambda; UnregisterObserversFrom matches on it
    // later.
    const void* Owner = Observer.GetObject();
    return RegisterObserver(Key, Owner, FOnBlackboardChangeNotification::CreateLambda([Observer = std::move(Observer)](const UBlackboardComponent& Board, FName Changed) {
        return Observer.ExecuteIfBound(Board, Changed) ? EBlackboardNotificationResult::ContinueObserving : EBlackboardNotificationResult::RemoveObserver;
    }));
}

FDelegateHandle UBlackboardComponent::RegisterObserver(FName Key, const void* Owner, FOnBlackboardChangeNotification Observer)
{
    auto Added = std::make_unique<FObserver>();
    Added->Handle = FDelegateHandle::Generate();
    Added->Owner = Owner;
    Added->Callback = std::move(Observer);
    const FDelegateHandle Handle = Added->Handle;
    Observers[Key].push_back(std::move(Added));
    return Handle;
}

FDelegateHandle UBlackboardComponent::RegisterObserver(int32 KeyID, const void* Owner, FOnBlackboardChangeNotification Observer)
{
    const FName Key = GetKeyName(KeyID);
    if (Key.IsNone())
    {
        QS_LOG(LogBlackboard, Warning, "UBlackboardComponent::RegisterObserver: %s has no key %d", GetPathName().c_str(), KeyID);
        return {};
    }
    return RegisterObserver(Key, Owner, std::move(Observer));
}

void UBlackboardComponent::UnregisterObserver(FName Key, FDelegateHandle Handle)
{
    const auto Observed = Observers.find(Key);
    if (Observed == Observers.end())
    {
        return;
    }
    for (auto& Observer : Observed->second)
    {
        Observer->bRemoved = Observer->bRemoved || Observer->Handle == Handle;
    }
    // During a round this list may be the one being walked, or this callback the one running, so
    // the entry has to stay; DeliverChange sweeps it when it finishes delivering this key.
    if (!bNotifying)
    {
        std::erase_if(Observed->second, [](const std::unique_ptr<FObserver>& Observer) { return Observer->bRemoved; });
    }
}

void UBlackboardComponent::UnregisterObserversFrom(const void* Owner)
{
    // Observers can be registered with a null owner, and letting null through would remove all of
    // those together.
    if (!Owner)
    {
        return;
    }
    for (auto& [Key, List] : Observers)
    {
        for (auto& Observer : List)
        {
            Observer->bRemoved = Observer->bRemoved || Observer->Owner == Owner;
        }
        if (!bNotifying)
        {
            std::erase_if(List, [](const std::unique_ptr<FObserver>& Observer) { return Observer->bRemoved; });
        }
    }
}

int32 UBlackboardComponent::GetNumObservers(FName Key) const
{
    int32 Count = 0;
    for (const auto& [Each, List] : Observers)
    {
        if (Key.IsNone() || Each == Key)
        {
            // Marked entries can still be in the list. With two observers on one key and three on
            // another, one of them marked, a none key gives 4.
            Count += int32(std::count_if(List.begin(), List.end(), [](const std::unique_ptr<FObserver>& Observer) { return !Observer->bRemoved; }));
        }
    }
    return Count;
}

bool UBlackboardComponent::InitializeBlackboard(UBlackboardData& Asset)
{
    // Only the same asset or one derived from it may take over. Parent keys are numbered first, so
    // ids taken under the parent still name the same keys: three parent keys stay 0 to 2 and the
    // child's own begin at 3.
    if (const UBlackboardData* Current = BlackboardAsset.Get(); Current && Current != &Asset && !Asset.IsChildOf(*Current))
    {
        QS_LOG(LogBlackboard, Warning, "UBlackboardComponent::InitializeBlackboard: %s uses %s already, not %s", GetPathName().c_str(),
               Current->GetPathName().c_str(), Asset.GetPathName().c_str());
        return false;
    }
    BlackboardAsset = &Asset;
    return true;
}

int32 UBlackboardComponent::GetKeyID(FName Key) const
{
    const UBlackboardData* Asset = BlackboardAsset.Get();
    return Asset ? Asset->GetKeyID(Key) : INDEX_NONE;
}

FName UBlackboardComponent::GetKeyName(int32 KeyID) const
{
    const UBlackboardData* Asset = BlackboardAsset.Get();
    const FBlackboardEntry* Entry = Asset ? Asset->GetKey(KeyID) : nullptr;
    return Entry ? Entry->EntryName : FName();
}
