#pragma once
// The quest system's index of the quest components in the world, by identity tag.
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class UQuestComponent;

// Keys compare by tag; a tag's name ignores case, so lookups by name text do too.
struct FQuestActorKey
{
    FGameplayTag QuestComponentTag;
    bool operator==(const FQuestActorKey&) const = default;
};

template <>
struct std::hash<FQuestActorKey>
{
    size_t operator()(const FQuestActorKey& Key) const noexcept { return std::hash<FGameplayTag>()(Key.QuestComponentTag); }
};

struct FQuestComponentEntry
{
    // In registration order; references to components that are gone stay until the entry is cleaned.
    std::vector<TWeakObjectPtr<UQuestComponent>> Components;
};

class UQuestActorObserver : public UObject
{
    QS_CLASS(UQuestActorObserver, UObject)
public:
    // The entry of the tag, or null when no component ever registered under it.
    const FQuestComponentEntry* FindEntry(const FGameplayTag& Tag) const;

    std::unordered_map<FQuestActorKey, FQuestComponentEntry> TaggedQuestComponents;
    // Raised after a quest component was listed (when it begins play).
    TMulticastDelegate<void(UQuestComponent*)> OnQuestComponentRegistered;
    std::unordered_set<TWeakObjectPtr<UQuestComponent>> UntaggedQuestComponents;
};
