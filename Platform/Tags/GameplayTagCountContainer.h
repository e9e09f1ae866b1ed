#pragma once
// Counted tags, as an ability system keeps the tags its owner carries: each explicit tag has a count, and
// every tag (explicit or parent) has the sum of the counts of the explicit tags at or below it. Listeners
// hear when a tag appears or disappears, or whenever its count changes.
#include "Core/Delegate.h"
#include "Tags/GameplayTagContainer.h"

#include <unordered_map>

enum class EGameplayTagEventType : uint8
{
    NewOrRemoved,   // the count went from 0 to more, or back to 0
    AnyCountChange, // any change of the count
};

// (tag, its new count with parents counted)
using FOnGameplayTagCountChanged = TMulticastDelegate<void(const FGameplayTag, int32)>;

class FGameplayTagCountContainer
{
public:
    // The event of one tag (explicit or parent). The reference stays valid for the container's life.
    FOnGameplayTagCountChanged& RegisterGameplayTagEvent(const FGameplayTag& Tag, EGameplayTagEventType EventType = EGameplayTagEventType::NewOrRemoved);
    // Raised for every tag that appears or disappears.
    FOnGameplayTagCountChanged& RegisterGenericGameplayEvent() { return OnAnyTagChange; }

    // Adds Delta to the tag's explicit count (never below 0) and to the counts of the tag and its parents.
    // Answers whether the tag's explicit presence changed (its explicit count went from 0 or to 0). Events are
    // raised after every count is updated, for the tag first and then its parents nearest up (for one tag:
    // new-or-removed listeners on a change of presence, then any-change listeners); nothing changes or is raised
    // for a tag that is not there being removed.
    bool UpdateTagCount(const FGameplayTag& Tag, int32 Delta);
    void UpdateTagCount(const FGameplayTagContainer& Tags, int32 Delta);
    // Sets the explicit count (never below 0); answers whether the tag's explicit presence changed.
    bool SetTagCount(const FGameplayTag& Tag, int32 NewCount);

    // The count of the tag with the tags below it counted; 0 for an unknown or empty tag.
    int32 GetTagCount(const FGameplayTag& Tag) const;
    int32 GetExplicitTagCount(const FGameplayTag& Tag) const;
    // The tag, or a tag below it, has a count.
    bool HasMatchingGameplayTag(const FGameplayTag& Tag) const { return GetTagCount(Tag) > 0; }
    // True for an empty container.
    bool HasAllMatchingGameplayTags(const FGameplayTagContainer& Tags) const;
    // False for an empty container.
    bool HasAnyMatchingGameplayTags(const FGameplayTagContainer& Tags) const;
    // The tags with an explicit count, with their parents.
    const FGameplayTagContainer& GetExplicitGameplayTags() const { return ExplicitTags; }

    // Forgets every count without raising events; listeners stay registered.
    void Reset();

private:
    struct FTagEvents
    {
        FOnGameplayTagCountChanged OnNewOrRemove;
        FOnGameplayTagCountChanged OnAnyChange;
    };

    std::unordered_map<FGameplayTag, int32> TagCounts;      // with parents
    std::unordered_map<FGameplayTag, int32> ExplicitCounts; // explicit tags only
    FGameplayTagContainer ExplicitTags;
    std::unordered_map<FGameplayTag, FTagEvents> TagEvents;
    FOnGameplayTagCountChanged OnAnyTagChange;
};
