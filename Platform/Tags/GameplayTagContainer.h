#pragma once
// Gameplay tags: hierarchical names ("Character.State.Stun") registered with the tags manager, and
// containers of them.
//
// A tag is only its interned name. What it matches comes from the manager's tree, never from its text:
// "A.B" matches "A" because "A" is its parent node, while "A.Bc" does not match "A.B". Matching compares
// interned name indices against the parent lists that the manager precomputes per node: no string work.
// Only registered tags can be made (RequestGameplayTag, native tags, property import), so every valid
// tag has a node.
#include "Core/Name.h"

#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <vector>

class FGameplayTagContainer;
class FGameplayTagQuery;
class FNativeGameplayTag;
class UGameplayTagsManager;
struct FPropertyImportContext;

class FGameplayTag
{
public:
    constexpr FGameplayTag() = default;

    // The registered tag of that name; the empty tag for an unknown name, logged as an error when asked to.
    static FGameplayTag RequestGameplayTag(FName TagName, bool bErrorIfNotFound = true);
    static const FGameplayTag EmptyTag;

    bool IsValid() const { return !TagName.IsNone(); }
    FName GetTagName() const { return TagName; }
    // The name as it was registered; "None" for the empty tag.
    FString ToString() const;

    // True when TagToCheck is this tag or one of its parents ("A.B" matches "A"). Empty tags match nothing.
    bool MatchesTag(const FGameplayTag& TagToCheck) const;
    bool MatchesTagExact(const FGameplayTag& TagToCheck) const { return TagToCheck.IsValid() && TagName == TagToCheck.TagName; }
    // Whether this tag matches one of the container's explicit tags; false for an empty container.
    bool MatchesAny(const FGameplayTagContainer& Container) const;
    bool MatchesAnyExact(const FGameplayTagContainer& Container) const;

    // The parent node ("A.B" for "A.B.C"); empty for a root or the empty tag.
    FGameplayTag RequestDirectParent() const;
    // This tag with its parents, kept by the manager for the life of the process; empty for the empty tag.
    const FGameplayTagContainer& GetSingleTagContainer() const;
    // This tag and all of its parents as explicit tags.
    FGameplayTagContainer GetGameplayTagParents() const;

    bool operator==(const FGameplayTag& Other) const { return TagName == Other.TagName; }
    bool operator!=(const FGameplayTag& Other) const { return TagName != Other.TagName; }
    // Fast, stable but arbitrary order: for sorted containers.
    bool operator<(const FGameplayTag& Other) const { return TagName.FastLess(Other.TagName); }

private:
    friend class UGameplayTagsManager;
    friend class FNativeGameplayTag;
    constexpr explicit FGameplayTag(FName InTagName) : TagName(InTagName) {}

    FName TagName;
};

inline constexpr FGameplayTag FGameplayTag::EmptyTag{};

std::ostream& operator<<(std::ostream& Stream, const FGameplayTag& Tag);

template <>
struct std::hash<FGameplayTag>
{
    size_t operator()(const FGameplayTag& Tag) const noexcept { return std::hash<FName>()(Tag.GetTagName()); }
};

// Explicit tags in the order they were added, plus the parents of them all (each once), so that
// hierarchical tests are linear scans of two small arrays.
class FGameplayTagContainer
{
public:
    FGameplayTagContainer() = default;
    explicit FGameplayTagContainer(const FGameplayTag& Tag) { AddTag(Tag); }
    static FGameplayTagContainer CreateFromArray(const std::vector<FGameplayTag>& Tags);
    static const FGameplayTagContainer EmptyContainer;

    int32 Num() const { return int32(GameplayTags.size()); }
    bool IsEmpty() const { return GameplayTags.empty(); }
    bool IsValid() const { return !GameplayTags.empty(); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
    // The explicit tag at the index; the empty tag for an index out of range.
    FGameplayTag GetByIndex(int32 Index) const { return IsValidIndex(Index) ? GameplayTags[size_t(Index)] : FGameplayTag(); }
    FGameplayTag First() const { return GameplayTags.empty() ? FGameplayTag() : GameplayTags.front(); }
    FGameplayTag Last() const { return GameplayTags.empty() ? FGameplayTag() : GameplayTags.back(); }
    const std::vector<FGameplayTag>& GetGameplayTagArray() const { return GameplayTags; }
    // The parents of the explicit tags, each once (an explicit tag may be among them too).
    const std::vector<FGameplayTag>& GetParentTags() const { return ParentTags; }
    // Iteration visits the explicit tags.
    std::vector<FGameplayTag>::const_iterator begin() const { return GameplayTags.begin(); }
    std::vector<FGameplayTag>::const_iterator end() const { return GameplayTags.end(); }

    // The tag is explicit or a parent of an explicit tag. False for the empty tag.
    bool HasTag(const FGameplayTag& TagToCheck) const;
    bool HasTagExact(const FGameplayTag& TagToCheck) const;
    // Some tag of Other is here (HasTag / HasTagExact); false when Other is empty.
    bool HasAny(const FGameplayTagContainer& Other) const;
    bool HasAnyExact(const FGameplayTagContainer& Other) const;
    // Every tag of Other is here; true when Other is empty.
    bool HasAll(const FGameplayTagContainer& Other) const;
    bool HasAllExact(const FGameplayTagContainer& Other) const;
    // The explicit tags of this container that match (MatchesAny / MatchesAnyExact) a tag of Other.
    FGameplayTagContainer Filter(const FGameplayTagContainer& Other) const;
    FGameplayTagContainer FilterExact(const FGameplayTagContainer& Other) const;
    bool MatchesQuery(const FGameplayTagQuery& Query) const;
    // The explicit tags and their parents, all explicit.
    FGameplayTagContainer GetGameplayTagParents() const;

    // Adds a valid tag that is not yet explicit, with its parents.
    void AddTag(const FGameplayTag& Tag);
    // Adds a valid tag without looking for a duplicate: for callers that know it is new.
    void AddTagFast(const FGameplayTag& Tag);
    // Adds the tag unless it or a more specific tag below it is already here, and drops explicit tags
    // that are its parents. Answers whether it was added.
    bool AddLeafTag(const FGameplayTag& Tag);
    // Answers whether the tag was explicit. With bDeferParentTags the caller calls FillParentTags after
    // a batch of removals.
    bool RemoveTag(const FGameplayTag& Tag, bool bDeferParentTags = false);
    void RemoveTags(const FGameplayTagContainer& Other);
    void AppendTags(const FGameplayTagContainer& Other);
    void Reset();
    // Rebuilds the parent tags from the explicit tags.
    void FillParentTags();

    // "A.B, C" (or "\"A.B\", \"C\"" quoted).
    FString ToStringSimple(bool bQuoted = false) const;

    // Same explicit tags, in any order.
    bool operator==(const FGameplayTagContainer& Other) const;
    bool operator!=(const FGameplayTagContainer& Other) const { return !(*this == Other); }

private:
    friend class UGameplayTagsManager;
    void AddParentsOf(const FGameplayTag& Tag);

    std::vector<FGameplayTag> GameplayTags;
    std::vector<FGameplayTag> ParentTags;
};

// Registered properties. Configuration text: a tag is (TagName="A.B"), a container
// (GameplayTags=((TagName="A"),(TagName="B"))). JSON content: a tag is "A.B", a container ["A", "B"].
// Unknown names are refused with the name in the error.
template <typename T>
struct TPropertyTypeTraits;

template <>
struct TPropertyTypeTraits<FGameplayTag>
{
    static FString TypeName() { return "FGameplayTag"; }
    static bool ImportText(std::string_view Text, FGameplayTag& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FGameplayTag& Value);
    static bool ImportJson(const nlohmann::json& Json, FGameplayTag& Value, FPropertyImportContext& Context);
    static void ExportJson(nlohmann::json& Out, const FGameplayTag& Value);
};

template <>
struct TPropertyTypeTraits<FGameplayTagContainer>
{
    static FString TypeName() { return "FGameplayTagContainer"; }
    static bool ImportText(std::string_view Text, FGameplayTagContainer& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FGameplayTagContainer& Value);
    static bool ImportJson(const nlohmann::json& Json, FGameplayTagContainer& Value, FPropertyImportContext& Context);
    static void ExportJson(nlohmann::json& Out, const FGameplayTagContainer& Value);
};
