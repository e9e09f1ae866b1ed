#pragma once
// The AI's memory that behaviour-tree nodes read and write by key name. A key holds one value of one kind
// (object, name, float, vector, bool, enumeration, class, string, rotator, integer); reading a key that holds nothing, or a value of another kind, gives
// that kind's empty value. Objects are held weakly: a destroyed object reads as null.
//
// Observers hear of a key's change of value (a set to the value it holds already is no change) during the call
// that made it, in the order they registered; a change made while observers are being told is delivered once the
// current round is over. With an asset (InitializeBlackboard) keys are also addressed by their id in it.
#include "AI/BlackboardData.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

// What an observer answers after it was told of a change.
enum class EBlackboardNotificationResult : uint8
{
    RemoveObserver,
    ContinueObserving
};

class UBlackboardComponent : public UActorComponent
{
    QS_CLASS(UBlackboardComponent, UActorComponent)
public:
    // The asset whose keys the ids address; the values already held stay. False (changing nothing) when another
    // asset that is not a parent of this one is in use already.
    bool InitializeBlackboard(UBlackboardData& Asset);
    UBlackboardData* GetBlackboardAsset() const { return BlackboardAsset.Get(); }
    // The key's id in the asset, INDEX_NONE without asset or key; and the name of an id (none outside the keys).
    int32 GetKeyID(FName Key) const;
    FName GetKeyName(int32 KeyID) const;
    // Whether the asset has a key of that name (false without an asset).
    bool HasKey(FName Key) const { return GetKeyID(Key) != INDEX_NONE; }

    int32 GetValueAsInt(FName Key) const
    {
        const int32* Value = Find<int32>(Key);
        return Value ? *Value : 0;
    }
    void SetValueAsInt(FName Key, int32 Value) { SetValue(Key, Value); }
    UObject* GetValueAsObject(FName Key) const;
    FName GetValueAsName(FName Key) const;
    float GetValueAsFloat(FName Key) const;
    // False when unset.
    bool GetValueAsBool(FName Key) const { const bool* Value = Find<bool>(Key); return Value && *Value; }
    // The zero vector when unset; IsVectorValueSet tells an unset key from a set zero.
    FVector GetValueAsVector(FName Key) const;
    bool IsVectorValueSet(FName Key) const;
    uint8 GetValueAsEnum(FName Key) const
    {
        const uint8* Value = Find<uint8>(Key);
        return Value ? *Value : 0;
    }

    UClass* GetValueAsClass(FName Key) const
    {
        const FClassValue* Value = Find<FClassValue>(Key);
        return Value ? Value->Class : nullptr;
    }
    std::string GetValueAsString(FName Key) const
    {
        const std::string* Value = Find<std::string>(Key);
        return Value ? *Value : std::string();
    }
    // The zero rotator when unset.
    FRotator GetValueAsRotator(FName Key) const
    {
        const FRotator* Value = Find<FRotator>(Key);
        return Value ? *Value : FRotator();
    }
    // How the values of two keys of the kind compare, each read as that kind (an unset key gives its empty value).
    EBlackboardCompare CompareKeyValues(EBlackboardKeyType KeyType, FName KeyA, FName KeyB) const;

    void SetValueAsObject(FName Key, UObject* Value) { SetValue(Key, TWeakObjectPtr<UObject>(Value)); }
    void SetValueAsName(FName Key, FName Value) { SetValue(Key, Value); }
    void SetValueAsFloat(FName Key, float Value) { SetValue(Key, Value); }
    void SetValueAsBool(FName Key, bool Value) { SetValue(Key, Value); }
    void SetValueAsVector(FName Key, const FVector& Value) { SetValue(Key, Value); }
    void SetValueAsEnum(FName Key, uint8 Value) { SetValue(Key, Value); }
    void SetValueAsClass(FName Key, UClass* Value) { SetValue(Key, FClassValue{Value}); }
    void SetValueAsString(FName Key, std::string Value) { SetValue(Key, std::move(Value)); }
    void SetValueAsRotator(FName Key, const FRotator& Value) { SetValue(Key, Value); }
    void ClearValue(FName Key);

    // --- through a node's key selector (resolved against the tree's blackboard asset) ---
    // The value of the selected key; null, or AIInvalidLocation for a vector, when the selector names no key of that
    // kind or the key holds no value.
    UObject* GetValueAsObject(const FBlackboardKeySelector& Key) const;
    FVector GetValueAsVector(const FBlackboardKeySelector& Key) const;
    // Sets the selected key; false, changing nothing, when the selector names no key of the value's kind.
    bool SetValueAsObject(const FBlackboardKeySelector& Key, UObject* Value);
    bool SetValueAsVector(const FBlackboardKeySelector& Key, const FVector& Value);

    // (the blackboard, the key) after the key's value changed (set to another value, or cleared). Observers are kept
    // per key; an observer may remove itself, or any other, while it is told. One whose binding's object is gone is
    // dropped.
    using FOnBlackboardChange = TDelegate<void(const UBlackboardComponent&, FName)>;
    FDelegateHandle RegisterObserver(FName Key, FOnBlackboardChange Observer);
    // An observer that answers whether it wants to hear of later changes, registered for Owner (which
    // UnregisterObserversFrom names); by key id, an id the asset lacks is refused with a log line (invalid handle).
    using FOnBlackboardChangeNotification = TDelegate<EBlackboardNotificationResult(const UBlackboardComponent&, FName)>;
    FDelegateHandle RegisterObserver(FName Key, const void* Owner, FOnBlackboardChangeNotification Observer);
    FDelegateHandle RegisterObserver(int32 KeyID, const void* Owner, FOnBlackboardChangeNotification Observer);
    void UnregisterObserver(FName Key, FDelegateHandle Handle);
    void UnregisterObserver(int32 KeyID, FDelegateHandle Handle) { UnregisterObserver(GetKeyName(KeyID), Handle); }
    void UnregisterObserversFrom(const void* Owner);
    // Observers registered and not removed, for the key (all keys with none).
    int32 GetNumObservers(FName Key = FName()) const;

private:
    // Classes live as long as the program, so they are held as they are.
    struct FClassValue
    {
        UClass* Class = nullptr;
        bool operator==(const FClassValue&) const = default;
    };
    using FValue = std::variant<TWeakObjectPtr<UObject>, FName, float, FVector, bool, uint8, FClassValue, std::string, FRotator, int32>;
    void SetValue(FName Key, FValue Value);
    void NotifyObservers(FName Key);
    void DeliverChange(FName Key);
    template <typename T>
    const T* Find(FName Key) const
    {
        const auto It = Values.find(Key);
        return It == Values.end() ? nullptr : std::get_if<T>(&It->second);
    }
    std::unordered_map<FName, FValue> Values;
    struct FObserver
    {
        FDelegateHandle Handle;
        const void* Owner = nullptr;
        FOnBlackboardChangeNotification Callback;
        bool bRemoved = false;
    };
    // Each observer stays at its address while it is told, whatever else registers.
    std::unordered_map<FName, std::vector<std::unique_ptr<FObserver>>> Observers;
    // Changes waiting for the current round of notifications to end, oldest first.
    std::vector<FName> PendingChanges;
    bool bNotifying = false;
    TWeakObjectPtr<UBlackboardData> BlackboardAsset;
};
