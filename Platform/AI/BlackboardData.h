#pragma once
// The blackboard asset of a behaviour tree: the keys its nodes may name, each of one value kind. Nodes hold key
// selectors that say which kinds they accept; a selector is resolved against the tree's asset once, and a key of a
// kind it does not accept, or a key the asset lacks, leaves it unset. Content lists the keys by name and kind
// ("Keys": [{"EntryName": "Target", "KeyType": "Object", "BaseClass": "/Script/Engine.Actor"}]); a blackboard with a
// Parent has the parent's keys first, then its own.
#include "Core/Name.h"
#include "Object/Object.h"

#include <vector>

QS_ENUM(EBlackboardKeyType, uint8, None, Object, Name, Float, Vector, Bool, Enum, Class, String, Rotator, Int)

// How two keys' values compare: ordered for floats and enumerations, Equal or NotEqual for the other kinds.
QS_ENUM(EBlackboardCompare, uint8, Less, Equal, Greater, NotEqual)

struct FBlackboardEntry
{
    QS_STRUCT(FBlackboardEntry)
    FName EntryName;
    EBlackboardKeyType KeyType = EBlackboardKeyType::None;
    // For object keys: the class the stored objects derive from; for class keys: the class the stored classes
    // derive from (none: any).
    UClass* BaseClass = nullptr;
    // For enumeration keys: the name of the enumeration the values belong to (for the debugger; not checked).
    FName EnumType;
};

class UBlackboardData : public UObject
{
    QS_CLASS(UBlackboardData, UObject)
public:
    // The key of that name, the asset's own before its parents'.
    const FBlackboardEntry* FindKey(FName KeyName) const;
    // The key's place among all keys, the parents' first; INDEX_NONE for a name the asset lacks.
    int32 GetKeyID(FName KeyName) const;
    // The key at that place (see GetKeyID); null outside the keys.
    const FBlackboardEntry* GetKey(int32 KeyID) const;
    int32 GetNumKeys() const;
    // Whether this asset is Other or derives its keys from it.
    bool IsChildOf(const UBlackboardData& Other) const;

    std::vector<FBlackboardEntry> Keys;
    // Keys inherited; a chain that comes back to itself is cut where it does (with a log line at load).
    UBlackboardData* Parent = nullptr;

    void PostLoad() override;
};

// Content names the key by "SelectedKeyName"; the filters are the node's own.
struct FBlackboardKeySelector
{
    QS_STRUCT(FBlackboardKeySelector)
    // Which kinds the node accepts; none listed accepts every kind. An object filter accepts object keys whose
    // base class derives from its own.
    void AddObjectFilter(const UClass* BaseClass) { AllowedTypes.push_back({EBlackboardKeyType::Object, BaseClass}); }
    void AddVectorFilter() { AllowedTypes.push_back({EBlackboardKeyType::Vector, nullptr}); }
    void AddBoolFilter() { AllowedTypes.push_back({EBlackboardKeyType::Bool, nullptr}); }
    void AddFloatFilter() { AllowedTypes.push_back({EBlackboardKeyType::Float, nullptr}); }
    void AddEnumFilter() { AllowedTypes.push_back({EBlackboardKeyType::Enum, nullptr}); }
    void AddNameFilter() { AllowedTypes.push_back({EBlackboardKeyType::Name, nullptr}); }
    // A class filter accepts class keys whose base class derives from its own.
    void AddClassFilter(const UClass* BaseClass) { AllowedTypes.push_back({EBlackboardKeyType::Class, BaseClass}); }
    void AddStringFilter() { AllowedTypes.push_back({EBlackboardKeyType::String, nullptr}); }
    void AddRotatorFilter() { AllowedTypes.push_back({EBlackboardKeyType::Rotator, nullptr}); }

    void AddIntFilter() { AllowedTypes.push_back({EBlackboardKeyType::Int, nullptr}); }

    // Looks SelectedKeyName up in Asset: the key's kind and id when a filter accepts it, else None and INDEX_NONE
    // (also without an asset).
    void ResolveSelectedKey(const UBlackboardData* Asset);
    bool IsSet() const { return SelectedKeyType != EBlackboardKeyType::None; }

    FName SelectedKeyName;
    // Set by ResolveSelectedKey.
    EBlackboardKeyType SelectedKeyType = EBlackboardKeyType::None;
    int32 SelectedKeyID = INDEX_NONE;

    struct FFilter
    {
        EBlackboardKeyType Type;
        const UClass* BaseClass;
    };
    std::vector<FFilter> AllowedTypes;
};
