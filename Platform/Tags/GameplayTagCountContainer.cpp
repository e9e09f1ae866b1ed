#include "Tags/GameplayTagCountContainer.h"

#include <algorithm>
#include <array>

FOnGameplayTagCountChanged& FGameplayTagCountContainer::RegisterGameplayTagEvent(const FGameplayTag& Tag, EGameplayTagEventType EventType)
{
    FTagEvents& Events = TagEvents[Tag];
    return EventType == EGameplayTagEventType::NewOrRemoved ? Events.OnNewOrRemove : Events.OnAnyChange;
}

bool FGameplayTagCountContainer::UpdateTagCount(const FGameplayTag& InTag, int32 Delta)
{
    const FGameplayTag Tag = InTag; // the caller's reference may point into this container
    if (!Tag.IsValid() || Delta == 0)
    {
        return false;
    }
    const auto Explicit = ExplicitCounts.find(Tag);
    const int32 OldExplicit = Explicit != ExplicitCounts.end() ? Explicit->second : 0;
    const int32 NewExplicit = std::max(OldExplicit + Delta, 0);
    if (NewExplicit == OldExplicit)
    {
        return false;
    }
    // The parents move by what the tag really moved, so a removal larger than the tag's own count takes
    // nothing away from the sister tags that share those parents.
    const int32 Applied = NewExplicit - OldExplicit;
    // Counts that fall to 0 keep their entries, so a tag that comes and goes (a loose tag of each use) takes no
    // room again each time.
    if (Explicit != ExplicitCounts.end())
    {
        Explicit->second = NewExplicit;
    }
    else
    {
        ExplicitCounts.emplace(Tag, NewExplicit);
    }
    if (NewExplicit == 0)
    {
        ExplicitTags.RemoveTag(Tag);
    }
    else if (OldExplicit == 0)
    {
        ExplicitTags.AddTagFast(Tag);
    }

    struct FChange
    {
        FGameplayTag Tag;
        int32 NewCount = 0;
        bool bNewOrRemoved = false;
    };
    // The tag and its parents: names deeper than the inline room are rare enough to allocate.
    const FGameplayTagContainer& Chain = Tag.GetSingleTagContainer();
    const size_t NumChanges = 1 + Chain.GetParentTags().size();
    std::array<FChange, 8> InlineChanges;
    std::vector<FChange> MoreChanges(NumChanges > InlineChanges.size() ? NumChanges : 0);
    FChange* Changes = MoreChanges.empty() ? InlineChanges.data() : MoreChanges.data();
    for (size_t Index = 0; Index < NumChanges; ++Index)
    {
        const FGameplayTag& Affected = Index == 0 ? Tag : Chain.GetParentTags()[Index - 1];
        int32& Count = TagCounts[Affected];
        const int32 Old = Count;
        Count = std::max(Old + Applied, 0);
        Changes[Index] = {Affected, Count, Old == 0 || Count == 0};
    }

    // Listeners run once every count is settled, the tag first and then its parents nearest up: on each, the
    // presence listeners before the count listeners. They may change this container, so each event is looked up
    // again rather than held across the calls.
    for (size_t Index = 0; Index < NumChanges; ++Index)
    {
        const FChange& Change = Changes[Index];
        if (Change.bNewOrRemoved)
        {
            OnAnyTagChange.Broadcast(Change.Tag, Change.NewCount);
            if (const auto Events = TagEvents.find(Change.Tag); Events != TagEvents.end())
            {
                Events->second.OnNewOrRemove.Broadcast(Change.Tag, Change.NewCount);
            }
        }
        if (const auto Events = TagEvents.find(Change.Tag); Events != TagEvents.end())
        {
            Events->second.OnAnyChange.Broadcast(Change.Tag, Change.NewCount);
        }
    }
    return OldExplicit == 0 || NewExplicit == 0;
}

void FGameplayTagCountContainer::UpdateTagCount(const FGameplayTagContainer& Tags, int32 Delta)
{
    for (const FGameplayTag& Tag : Tags)
    {
        UpdateTagCount(Tag, Delta);
    }
}

bool FGameplayTagCountContainer::SetTagCount(const FGameplayTag& Tag, int32 NewCount)
{
    return UpdateTagCount(Tag, std::max(NewCount, 0) - GetExplicitTagCount(Tag));
}

int32 FGameplayTagCountContainer::GetTagCount(const FGameplayTag& Tag) const
{
    const auto It = TagCounts.find(Tag);
    return It != TagCounts.end() ? It->second : 0;
}

int32 FGameplayTagCountContainer::GetExplicitTagCount(const FGameplayTag& Tag) const
{
    const auto It = ExplicitCounts.find(Tag);
    return It != ExplicitCounts.end() ? It->second : 0;
}

bool FGameplayTagCountContainer::HasAllMatchingGameplayTags(const FGameplayTagContainer& Tags) const
{
    return std::all_of(Tags.begin(), Tags.end(), [this](const FGameplayTag& Tag) { return HasMatchingGameplayTag(Tag); });
}

bool FGameplayTagCountContainer::HasAnyMatchingGameplayTags(const FGameplayTagContainer& Tags) const
{
    return std::any_of(Tags.begin(), Tags.end(), [this](const FGameplayTag& Tag) { return HasMatchingGameplayTag(Tag); });
}

void FGameplayTagCountContainer::Reset()
{
    TagCounts.clear();
    ExplicitCounts.clear();
    ExplicitTags.Reset();
}
