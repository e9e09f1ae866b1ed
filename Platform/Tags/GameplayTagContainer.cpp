#include "Tags/GameplayTagContainer.h"
#include "Tags/GameplayTagQuery.h"
#include "Tags/GameplayTagsManager.h"

#include <algorithm>
#include <ostream>

namespace
{
bool Contains(const std::vector<FGameplayTag>& Tags, const FGameplayTag& Tag)
{
    return std::find(Tags.begin(), Tags.end(), Tag) != Tags.end();
}
} // namespace

// --- FGameplayTag ---------------------------------------------------------------------------------------------

FGameplayTag FGameplayTag::RequestGameplayTag(FName TagName, bool bErrorIfNotFound)
{
    return UGameplayTagsManager::Get().RequestGameplayTag(TagName, bErrorIfNotFound);
}

FString FGameplayTag::ToString() const
{
    if (const FGameplayTagNode* Node = UGameplayTagsManager::Get().FindTagNode(*this))
    {
        return Node->GetCompleteTagString();
    }
    return TagName.ToString();
}

std::ostream& operator<<(std::ostream& Stream, const FGameplayTag& Tag) { return Stream << Tag.ToString(); }

bool FGameplayTag::MatchesTag(const FGameplayTag& TagToCheck) const
{
    if (!TagToCheck.IsValid())
    {
        return false;
    }
    if (TagName == TagToCheck.TagName)
    {
        return true;
    }
    const FGameplayTagNode* Node = UGameplayTagsManager::Get().FindTagNode(*this);
    return Node && Contains(Node->GetSingleTagContainer().GetParentTags(), TagToCheck);
}

bool FGameplayTag::MatchesAny(const FGameplayTagContainer& Container) const
{
    if (!IsValid() || Container.IsEmpty())
    {
        return false;
    }
    if (Container.HasTagExact(*this))
    {
        return true;
    }
    const FGameplayTagNode* Node = UGameplayTagsManager::Get().FindTagNode(*this);
    if (!Node)
    {
        return false;
    }
    for (const FGameplayTag& Parent : Node->GetSingleTagContainer().GetParentTags())
    {
        if (Container.HasTagExact(Parent))
        {
            return true;
        }
    }
    return false;
}

bool FGameplayTag::MatchesAnyExact(const FGameplayTagContainer& Container) const { return IsValid() && Container.HasTagExact(*this); }

FGameplayTag FGameplayTag::RequestDirectParent() const { return UGameplayTagsManager::Get().RequestGameplayTagDirectParent(*this); }

const FGameplayTagContainer& FGameplayTag::GetSingleTagContainer() const { return UGameplayTagsManager::Get().GetSingleTagContainer(*this); }

FGameplayTagContainer FGameplayTag::GetGameplayTagParents() const { return UGameplayTagsManager::Get().RequestGameplayTagParents(*this); }

// --- FGameplayTagContainer ------------------------------------------------------------------------------------

const FGameplayTagContainer FGameplayTagContainer::EmptyContainer;

FGameplayTagContainer FGameplayTagContainer::CreateFromArray(const std::vector<FGameplayTag>& Tags)
{
    FGameplayTagContainer Result;
    for (const FGameplayTag& Tag : Tags)
    {
        Result.AddTag(Tag);
    }
    return Result;
}

bool FGameplayTagContainer::HasTag(const FGameplayTag& TagToCheck) const
{
    return TagToCheck.IsValid() && (Contains(GameplayTags, TagToCheck) || Contains(ParentTags, TagToCheck));
}

bool FGameplayTagContainer::HasTagExact(const FGameplayTag& TagToCheck) const
{
    return TagToCheck.IsValid() && Contains(GameplayTags, TagToCheck);
}

bool FGameplayTagContainer::HasAny(const FGameplayTagContainer& Other) const
{
    return std::any_of(Other.begin(), Other.end(), [this](const FGameplayTag& Tag) { return HasTag(Tag); });
}

bool FGameplayTagContainer::HasAnyExact(const FGameplayTagContainer& Other) const
{
    return std::any_of(Other.begin(), Other.end(), [this](const FGameplayTag& Tag) { return HasTagExact(Tag); });
}

bool FGameplayTagContainer::HasAll(const FGameplayTagContainer& Other) const
{
    return std::all_of(Other.begin(), Other.end(), [this](const FGameplayTag& Tag) { return HasTag(Tag); });
}

bool FGameplayTagContainer::HasAllExact(const FGameplayTagContainer& Other) const
{
    return std::all_of(Other.begin(), Other.end(), [this](const FGameplayTag& Tag) { return HasTagExact(Tag); });
}

FGameplayTagContainer FGameplayTagContainer::Filter(const FGameplayTagContainer& Other) const
{
    FGameplayTagContainer Result;
    for (const FGameplayTag& Tag : GameplayTags)
    {
        if (Tag.MatchesAny(Other))
        {
            Result.AddTagFast(Tag);
        }
    }
    return Result;
}

FGameplayTagContainer FGameplayTagContainer::FilterExact(const FGameplayTagContainer& Other) const
{
    FGameplayTagContainer Result;
    for (const FGameplayTag& Tag : GameplayTags)
    {
        if (Tag.MatchesAnyExact(Other))
        {
            Result.AddTagFast(Tag);
        }
    }
    return Result;
}

bool FGameplayTagContainer::MatchesQuery(const FGameplayTagQuery& Query) const { return Query.Matches(*this); }

FGameplayTagContainer FGameplayTagContainer::GetGameplayTagParents() const
{
    FGameplayTagContainer Result = *this;
    for (const FGameplayTag& Parent : ParentTags)
    {
        if (!Contains(Result.GameplayTags, Parent))
        {
            Result.GameplayTags.push_back(Parent);
        }
    }
    return Result;
}

void FGameplayTagContainer::AddTag(const FGameplayTag& Tag)
{
    if (Tag.IsValid() && !Contains(GameplayTags, Tag))
    {
        AddTagFast(Tag);
    }
}

void FGameplayTagContainer::AddTagFast(const FGameplayTag& Tag)
{
    if (!Tag.IsValid())
    {
        return;
    }
    // Room for a few at the first: a request's tags usually gain some (a pose, a weapon) after the first.
    if (GameplayTags.size() == GameplayTags.capacity())
    {
        GameplayTags.reserve(std::max<size_t>(4, GameplayTags.size() * 2));
    }
    GameplayTags.push_back(Tag);
    AddParentsOf(Tag);
}

bool FGameplayTagContainer::AddLeafTag(const FGameplayTag& Tag)
{
    // Already here, or a parent of a tag that is here (so already covered).
    if (!Tag.IsValid() || HasTag(Tag))
    {
        return false;
    }
    const std::vector<FGameplayTag>& Above = Tag.GetSingleTagContainer().GetParentTags();
    const size_t Before = GameplayTags.size();
    std::erase_if(GameplayTags, [&Above](const FGameplayTag& Explicit) { return Contains(Above, Explicit); });
    if (GameplayTags.size() != Before)
    {
        FillParentTags();
    }
    AddTagFast(Tag);
    return true;
}

bool FGameplayTagContainer::RemoveTag(const FGameplayTag& Tag, bool bDeferParentTags)
{
    const auto It = std::find(GameplayTags.begin(), GameplayTags.end(), Tag);
    if (!Tag.IsValid() || It == GameplayTags.end())
    {
        return false;
    }
    GameplayTags.erase(It);
    if (!bDeferParentTags)
    {
        FillParentTags();
    }
    return true;
}

void FGameplayTagContainer::RemoveTags(const FGameplayTagContainer& Other)
{
    bool bRemoved = false;
    for (const FGameplayTag& Tag : Other)
    {
        bRemoved |= RemoveTag(Tag, true);
    }
    if (bRemoved)
    {
        FillParentTags();
    }
}

void FGameplayTagContainer::AppendTags(const FGameplayTagContainer& Other)
{
    for (const FGameplayTag& Tag : Other)
    {
        AddTag(Tag);
    }
}

void FGameplayTagContainer::Reset()
{
    GameplayTags.clear();
    ParentTags.clear();
}

void FGameplayTagContainer::FillParentTags()
{
    ParentTags.clear();
    for (const FGameplayTag& Tag : GameplayTags)
    {
        AddParentsOf(Tag);
    }
}

void FGameplayTagContainer::AddParentsOf(const FGameplayTag& Tag)
{
    const std::vector<FGameplayTag>& Parents = Tag.GetSingleTagContainer().GetParentTags();
    // Grown once for all of them, not once per parent as a deep tag's chain arrives.
    if (ParentTags.size() + Parents.size() > ParentTags.capacity())
    {
        ParentTags.reserve(std::max<size_t>({8, ParentTags.size() + Parents.size(), ParentTags.size() * 2}));
    }
    for (const FGameplayTag& Parent : Parents)
    {
        if (!Contains(ParentTags, Parent))
        {
            ParentTags.push_back(Parent);
        }
    }
}

FString FGameplayTagContainer::ToStringSimple(bool bQuoted) const
{
    FString Result;
    for (const FGameplayTag& Tag : GameplayTags)
    {
        if (!Result.empty())
        {
            Result += ", ";
        }
        if (bQuoted)
        {
            Result += '"';
        }
        Result += Tag.ToString();
        if (bQuoted)
        {
            Result += '"';
        }
    }
    return Result;
}

bool FGameplayTagContainer::operator==(const FGameplayTagContainer& Other) const
{
    return GameplayTags.size() == Other.GameplayTags.size() && HasAllExact(Other);
}
