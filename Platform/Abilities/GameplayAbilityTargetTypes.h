#pragma once
// Target data an ability or a gameplay event carries: entries of actors, or of a location (a transform); the
// first entry is the main target. The game fills it itself (no target actors here).
#include "Core/Math.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <vector>

class AActor;

struct FGameplayAbilityTargetData
{
    std::vector<TWeakObjectPtr<AActor>> Actors;
    bool bHasLocation = false;
    FTransform Location;

    static std::shared_ptr<FGameplayAbilityTargetData> MakeActorArray(const std::vector<AActor*>& InActors);
    static std::shared_ptr<FGameplayAbilityTargetData> MakeLocation(const FTransform& InLocation);
};

struct FGameplayAbilityTargetDataHandle
{
    void Add(std::shared_ptr<FGameplayAbilityTargetData> Entry)
    {
        if (Entry)
        {
            Data.push_back(std::move(Entry));
        }
    }
    int32 Num() const { return int32(Data.size()); }
    bool IsValid(int32 Index) const { return Index >= 0 && Index < Num(); }
    // Null past the end.
    const FGameplayAbilityTargetData* Get(int32 Index) const { return IsValid(Index) ? Data[size_t(Index)].get() : nullptr; }

    std::vector<std::shared_ptr<FGameplayAbilityTargetData>> Data;
};

inline std::shared_ptr<FGameplayAbilityTargetData> FGameplayAbilityTargetData::MakeActorArray(const std::vector<AActor*>& InActors)
{
    auto Entry = std::make_shared<FGameplayAbilityTargetData>();
    for (AActor* Actor : InActors)
    {
        Entry->Actors.emplace_back(Actor);
    }
    return Entry;
}

inline std::shared_ptr<FGameplayAbilityTargetData> FGameplayAbilityTargetData::MakeLocation(const FTransform& InLocation)
{
    auto Entry = std::make_shared<FGameplayAbilityTargetData>();
    Entry->bHasLocation = true;
    Entry->Location = InLocation;
    return Entry;
}
