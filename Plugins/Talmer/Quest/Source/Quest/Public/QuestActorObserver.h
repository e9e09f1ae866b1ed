#pragma once
// The quest system's index of the quest components in the world, by identity tag. It lives from the quest
// system's begin play to its end play; a component is listed from its begin play to its end play. Game thread.
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class UQuestComponent;

// Keys compare by tag and hash as facts do: the CRC of the tag's name text, case ignored.
struct FQuestActorKey
{
    FGameplayTag QuestComponentTag;
    bool operator==(const FQuestActorKey&) const = default;
};

uint32 GetTypeHash(const FQuestActorKey& Key);

template <>
struct std::hash<FQuestActorKey>
{
    size_t operator()(const FQuestActorKey& Key) const noexcept { return GetTypeHash(Key); }
};

struct FQuestComponentEntry
{
    // In registration order, once per registration; references to components that are gone stay in place.
    std::vector<TWeakObjectPtr<UQuestComponent>> Components;
};

class UQuestActorObserver : public UObject
{
    QS_CLASS(UQuestActorObserver, UObject)
public:
    // Lists the component under each of its identity tags (again when it registers twice), or among the
    // untagged ones when it has none, then tells OnQuestComponentRegistered. The tags are read now: changing
    // them while it is listed leaves stale entries.
    void RegisterQuestComponent(UQuestComponent* Component);
    // Tells OnQuestComponentUnregistered first, then takes every reference to the component out of the entries
    // of its tags (the entries stay, empty or not), or out of the untagged ones.
    void UnregisterQuestComponent(UQuestComponent* Component);

    // The entry of the tag, or null when no component ever registered under it.
    const FQuestComponentEntry* FindEntry(const FGameplayTag& Tag) const;
    // The living components listed under the tag, in registration order.
    void ForEachComponent(const FGameplayTag& Tag, const std::function<void(UQuestComponent&)>& Callback) const;

    // Raised after a quest component was listed (when it begins play).
    TMulticastDelegate<void(UQuestComponent*)> OnQuestComponentRegistered;
    // Raised before a quest component leaves the lists (when it ends play).
    TMulticastDelegate<void(UQuestComponent*)> OnQuestComponentUnregistered;
    std::unordered_map<FQuestActorKey, FQuestComponentEntry> TaggedQuestComponents;
    std::unordered_set<TWeakObjectPtr<UQuestComponent>> UntaggedQuestComponents;
};
