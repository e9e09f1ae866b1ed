#pragma once
// The dictionary and tree of every gameplay tag: native tags (declared in code, present from start-up),
// tags listed in configuration, and tags that content adds while loading. A dotted name brings its
// parents into the tree as implicit nodes, which resolve and match like declared tags.
//
// Threads: tags are added on the game thread (and during static initialisation); lookups and matching
// may run on any thread. A node's tag, parent chain and single-tag container never change once made.
// Nodes are never removed: the platform does not unload tags.
#include "Tags/GameplayTagContainer.h"

#include <memory>
#include <set>

// Where a tag came from.
enum class EGameplayTagSourceType : uint8
{
    Native,         // a native tag declared in code
    DefaultTagList, // the tag list of the configuration
    DataTable,      // added by content at run time
    Invalid,
};

const char* LexToString(EGameplayTagSourceType Source);

class FGameplayTagNode;

// Orders nodes by their full names ignoring case: siblings are kept in this order.
struct FGameplayTagNodeNameLess
{
    bool operator()(const FGameplayTagNode* A, const FGameplayTagNode* B) const;
};
using FGameplayTagNodeSet = std::set<const FGameplayTagNode*, FGameplayTagNodeNameLess>;

class FGameplayTagNode
{
public:
    const FGameplayTag& GetCompleteTag() const { return SingleTagContainer.GetGameplayTagArray().front(); }
    FName GetCompleteTagName() const { return GetCompleteTag().GetTagName(); }
    // The full name with the spelling it was first registered with.
    const FString& GetCompleteTagString() const { return FullName; }
    const FGameplayTagNode* GetParentNode() const { return Parent; }
    // 1 for a root ("Character"), 3 for "Character.State.Stun".
    int32 GetDepth() const { return Depth; }
    const FGameplayTagContainer& GetSingleTagContainer() const { return SingleTagContainer; }

    // Declared by a source, as opposed to a parent that exists only because a tag below it does.
    bool IsExplicitTag() const { return bIsExplicit; }
    const FString& GetDevComment() const { return DevComment; }
    EGameplayTagSourceType GetSourceType() const { return SourceType; }
    // The module of a native tag, the configuration file, or the content that added the tag.
    FName GetSourceName() const { return SourceName; }

private:
    friend class UGameplayTagsManager;
    FGameplayTagNode() = default;

    FString FullName;
    const FGameplayTagNode* Parent = nullptr;
    int32 Depth = 0;
    FGameplayTagContainer SingleTagContainer; // the tag and its parents, nearest first
    bool bIsExplicit = false;
    FString DevComment;
    EGameplayTagSourceType SourceType = EGameplayTagSourceType::Invalid;
    FName SourceName;
    FGameplayTagNodeSet Children; // guarded by the manager's lock
};

// A plain singleton (not an object) because native tags reach it during static initialisation.
class UGameplayTagsManager
{
public:
    // Created on first use with every native tag declared so far; never destroyed.
    static UGameplayTagsManager& Get();
    // Null until something has asked for the manager.
    static UGameplayTagsManager* GetIfCreated();
    QS_NONCOPYABLE(UGameplayTagsManager)

    // The tag of a registered name (declared or implicit parent); the empty tag otherwise, with an error
    // in the log when bErrorIfNotFound.
    FGameplayTag RequestGameplayTag(FName TagName, bool bErrorIfNotFound = true) const;
    // The tag and all of its parents as explicit tags; empty for the empty tag.
    FGameplayTagContainer RequestGameplayTagParents(const FGameplayTag& Tag) const;
    // Every tag below the tag (children, their children, ...), depth first by name; not the tag itself.
    FGameplayTagContainer RequestGameplayTagChildren(const FGameplayTag& Tag) const;
    FGameplayTag RequestGameplayTagDirectParent(const FGameplayTag& Tag) const;
    // The tag with its parents; the empty container for an empty or unknown tag.
    const FGameplayTagContainer& GetSingleTagContainer(const FGameplayTag& Tag) const;

    // Null for an empty or unknown tag. Lock-free: this is the lookup behind every match.
    const FGameplayTagNode* FindTagNode(const FGameplayTag& Tag) const;
    const FGameplayTagNode* FindTagNode(FName TagName) const;
    // Every node, declared and implicit, depth first by name: what tests and the console list.
    std::vector<const FGameplayTagNode*> GetAllTagNodes() const;
    // One line per node: name, source, "implicit" for undeclared parents, and the comment.
    std::vector<FString> DescribeAllTags() const;

    // Adds a tag and its missing parents; a tag already declared keeps its first comment and source.
    // Answers the tag, or the empty tag (with an error in the log) for a malformed name.
    FGameplayTag AddTag(std::string_view TagName, std::string_view DevComment, EGameplayTagSourceType Source, FName SourceName);
    // Adds the tags listed in section "/Script/GameplayTags.GameplayTagsSettings" of the configuration
    // file (base "GameplayTags", lines +GameplayTagList=(Tag="A.B",DevComment="...")) and the redirects of
    // renamed tags listed there (+GameplayTagRedirects=(OldTagName="A.B",NewTagName="A.C")). Answers how many
    // lines named a valid tag; malformed lines are logged and skipped.
    int32 AddTagsFromConfig(std::string_view ConfigBase = "GameplayTags");
    // The name a renamed tag goes by now (following a chain of renames); the name itself when none redirects it.
    FName GetRedirectedTagName(FName TagName) const;

    // "A.B.C" is well formed: at most FName::MaxLength characters, segments that are not empty, without
    // spaces, quotes, commas, brackets or '='. OutError says what is wrong.
    static bool IsValidGameplayTagString(std::string_view TagName, FString* OutError = nullptr);

private:
    friend class FNativeGameplayTag;
    UGameplayTagsManager();
    ~UGameplayTagsManager();
    void AddNativeTag(const FNativeGameplayTag& Tag);

    struct FImpl;
    std::unique_ptr<FImpl> Impl;
};
