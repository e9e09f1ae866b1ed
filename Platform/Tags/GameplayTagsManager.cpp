/*
 * Keeps the tree of gameplay tags and answers lookups by name, parent and child. Adding a tag
 * walks its dotted name from the root, makes the nodes that are missing and publishes them in a
 * table indexed by interned name. Lookups read that table without a lock, while walks over
 * children and redirects take the manager's lock as readers. Native tags enter when the singleton
 * is constructed, and configuration lines and content enter later through the same add path, so
 * one validity check covers them.
 */
#include "Tags/GameplayTagsManager.h"
#include "Tags/NativeGameplayTagModules.h"
#include "Tags/NativeGameplayTags.h"
#include "Tags/TagsLog.h"

#include "Core/ConfigCache.h"
#include "Core/StringUtils.h"
#include "Object/Property.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <shared_mutex>

QS_DEFINE_LOG_CATEGORY(LogGameplayTags, Log);

// There is no default case: Invalid and any value outside the enumeration both reach the final
// return.
const char* LexToString(EGameplayTagSourceType Source)
{
    switch (Source)
    {
    case EGameplayTagSourceType::Native:
        return "Native";
    case EGameplayTagSourceType::DefaultTagList:
        return "DefaultTagList";
    case EGameplayTagSourceType::DataTable:
        return "DataTable";
    case EGameplayTagSourceType::Invalid:
        break;
    }
    return "Invalid";
}

// Names that differ only in case compare as equal, so a node set holds at most one of them. The
// full name must be set before a node enters a set and must not change afterwards, or the order
// breaks.
bool FGameplayTagNodeNameLess::operator()(const FGameplayTagNode* A, const FGameplayTagNode* B) const
{
    return QS::CompareIgnoreCase(A->GetCompleteTagString(), B->GetCompleteTagString()) < 0;
}

namespace
{
// Node of a tag name, by the name's interned index. Blocks never move, so readers take no lock;
// writers hold the manager's lock. Tag names are interned without an instance number, so the index
// alone identifies them.
class FNodeTable
{
public:
    // The high bits of the index pick a block and the low 12 bits a slot in it: index 5000 is
    // block 1, slot 904. Null means that no tag has this name, whether the block is absent or the
    // slot is empty.
    const FGameplayTagNode* Find(uint32 NameIndex) const
    {
        const uint32 Block = NameIndex >> BlockBits;
        if (Block >= MaxBlocks)
        {
            return nullptr;
        }
        // Acquire pairs with the release stores in Set, so a reader that sees a pointer also sees
        // what was written before it was published.
        const std::atomic<const FGameplayTagNode*>* Entries = Blocks[Block].load(std::memory_order_acquire);
        return Entries ? Entries[NameIndex & (BlockSize - 1)].load(std::memory_order_acquire) : nullptr;
    }

    void Set(uint32 NameIndex, const FGameplayTagNode* Node)
    {
        const uint32 Block = NameIndex >> BlockBits;
        QS_CHECK(Block < MaxBlocks);
        // Relaxed is enough here because writers are serialised by the manager's lock.
        std::atomic<const FGameplayTagNode*>* Entries = Blocks[Block].load(std::memory_order_relaxed);
        if (!Entries)
        {
            // The trailing parentheses zero the slots, so names without a tag read as null. The
            // block must be complete before the next line makes it visible to readers.
            Entries = new std::atomic<const FGameplayTagNode*>[BlockSize]();
            Blocks[Block].store(Entries, std::memory_order_release);
        }
        Entries[NameIndex & (BlockSize - 1)].store(Node, std::memory_order_release);
    }

private:
    static constexpr uint32 BlockBits = 12;
    static constexpr uint32 BlockSize = 1u << BlockBits;
    // 4096 blocks of 4096 slots cover indexes below 16,777,216. Find answers null beyond that,
    // while Set stops on its check.
    static constexpr uint32 MaxBlocks = 4096; // as many as the name table can hold
    std::array<std::atomic<std::atomic<const FGameplayTagNode*>*>, MaxBlocks> Blocks{};
};

// A tag's name is interned plain: "Foo_1" stays one name instead of base "Foo" with a number.
FName PlainTagName(std::string_view Text) { return FName(Text, 0); }

// Stays null until the constructor has finished, which is how GetIfCreated tells that native tags
// still have to wait in their list.
std::atomic<UGameplayTagsManager*> GManager{nullptr};
std::once_flag GManagerOnce;
} // namespace

struct UGameplayTagsManager::FImpl
{
    // Guards the redirects, the node list, the roots and each node's children. Table lookups go
    // without it.
    mutable std::shared_mutex Mutex;
    FNodeTable Table;
    // Old tag name -> new tag name, under Mutex.
    std::unordered_map<FName, FName> Redirects;
    // Owns the nodes. Each is allocated separately, so the raw pointers in the table, the parent
    // links and the child sets stay valid when this vector grows.
    std::vector<std::unique_ptr<FGameplayTagNode>> Nodes;
    FGameplayTagNodeSet Roots;

    // The cast is legal because AddNode creates the nodes as non-const objects. Callers that write
    // through the result hold the unique lock.
    FGameplayTagNode* FindMutable(FName Name) { return const_cast<FGameplayTagNode*>(Table.Find(Name.GetComparisonIndex())); }

    // Under the unique lock.
    FGameplayTagNode& AddNode(std::string_view FullName, FGameplayTagNode* Parent)
    {
        // Uses new directly because the node's constructor is private, which std::make_unique
        // could not reach.
        auto Owned = std::unique_ptr<FGameplayTagNode>(new FGameplayTagNode());
        FGameplayTagNode& Node = *Owned;
        const FName Name = PlainTagName(FullName);
        // Set before the node is inserted among its siblings, since their order compares this
        // string.
        Node.FullName = FString(FullName);
        Node.Parent = Parent;
        Node.Depth = Parent ? Parent->Depth + 1 : 1;
        Node.SingleTagContainer.GameplayTags.push_back(FGameplayTag(Name));
        if (Parent)
        {
            // The direct parent comes first, then the parent's own list, which keeps the order
            // nearest first: "A.B.C" gets "A.B", then "A". The parent's list is already complete
            // because Add creates nodes from the root down.
            Node.SingleTagContainer.ParentTags.push_back(Parent->GetCompleteTag());
            const std::vector<FGameplayTag>& Above = Parent->SingleTagContainer.ParentTags;
            Node.SingleTagContainer.ParentTags.insert(Node.SingleTagContainer.ParentTags.end(), Above.begin(), Above.end());
        }
        (Parent ? Parent->Children : Roots).insert(&Node);
        Nodes.push_back(std::move(Owned));
        // Publishing comes last: from here on lock-free readers can find the node, so its name,
        // parent and tag container must be final.
        Table.Set(Name.GetComparisonIndex(), &Node);
        return Node;
    }

    // Walks the name one prefix at a time. For "A.B.C" it visits "A", "A.B" and "A.B.C", reusing
    // nodes that exist and creating the others under the node visited before.
    FGameplayTag Add(std::string_view TagName, std::string_view DevComment, EGameplayTagSourceType Source, FName SourceName)
    {
        FString Error;
        // Runs before the lock and before any prefix is interned, so a malformed name leaves no
        // trace in the tree or the name table.
        if (!IsValidGameplayTagString(TagName, &Error))
        {
            // A name of any length is shown by its start.
            constexpr size_t Shown = 80;
            // The precision argument is needed because a string view need not end in a null
            // character.
            QS_LOG(LogGameplayTags, Error, "AddTag: invalid gameplay tag \"%.*s%s\" from %s: %s", int(std::min(TagName.size(), Shown)), TagName.data(),
                   TagName.size() > Shown ? "..." : "", SourceName.ToString().c_str(), Error.c_str());
            return FGameplayTag();
        }
        // Held for the whole walk, so two threads cannot both find a prefix missing and create it
        // twice.
        std::unique_lock Lock(Mutex);
        FGameplayTagNode* Parent = nullptr;
        size_t End = 0;
        while (true)
        {
            End = TagName.find('.', End);
            // At the last segment End is npos and the prefix is the whole name.
            const std::string_view Prefix = TagName.substr(0, End);
            FGameplayTagNode* Node = FindMutable(PlainTagName(Prefix));
            if (!Node)
            {
                Node = &AddNode(Prefix, Parent);
                // An implicit parent records who first needed it.
                Node->SourceType = Source;
                Node->SourceName = SourceName;
            }
            if (End == std::string_view::npos)
            {
                // Also promotes a node that so far existed only as an implicit parent, replacing
                // the source it borrowed from the tag below it. A node that is already explicit
                // keeps its comment and source.
                if (!Node->bIsExplicit)
                {
                    Node->bIsExplicit = true;
                    Node->DevComment = FString(DevComment);
                    Node->SourceType = Source;
                    Node->SourceName = SourceName;
                }
                return Node->GetCompleteTag();
            }
            Parent = Node;
            // Steps past the dot, or the next search would find the same one again.
            ++End;
        }
    }

    // The caller holds the lock, because this reads child sets. A node has one parent and is
    // reached once, so no tag is added twice.
    void AppendChildren(const FGameplayTagNode& Node, FGameplayTagContainer& Out) const
    {
        for (const FGameplayTagNode* Child : Node.Children)
        {
            Out.AddTagFast(Child->GetCompleteTag());
            AppendChildren(*Child, Out);
        }
    }

    void AppendNodes(const FGameplayTagNodeSet& Level, std::vector<const FGameplayTagNode*>& Out) const
    {
        for (const FGameplayTagNode* Node : Level)
        {
            Out.push_back(Node);
            AppendNodes(Node->Children, Out);
        }
    }
};

UGameplayTagsManager& UGameplayTagsManager::Get()
{
    // The usual path costs a single atomic load; call_once is entered only while the pointer is
    // still null.
    UGameplayTagsManager* Manager = GManager.load(std::memory_order_acquire);
    if (!Manager) [[unlikely]]
    {
        // The pointer is stored after construction completes. Code run by the constructor must not
        // call Get(), which would enter the same call_once again.
        std::call_once(GManagerOnce, [] { GManager.store(new UGameplayTagsManager(), std::memory_order_release); });
        Manager = GManager.load(std::memory_order_acquire);
    }
    return *Manager;
}

UGameplayTagsManager* UGameplayTagsManager::GetIfCreated() { return GManager.load(std::memory_order_acquire); }

UGameplayTagsManager::UGameplayTagsManager() : Impl(std::make_unique<FImpl>())
{
    // Iterates over a copy of the list in registration order, so the first of two declarations
    // supplies the comment and source.
    for (const FNativeGameplayTag* Tag : FNativeGameplayTag::GetRegisteredNativeTags())
    {
        AddNativeTag(*Tag);
    }
    WarnOfNativeGameplayTagsDeclaredTwice();
}

// Defined here because destroying the unique_ptr needs the complete FImpl.
UGameplayTagsManager::~UGameplayTagsManager() = default;

void UGameplayTagsManager::AddNativeTag(const FNativeGameplayTag& Tag)
{
    Impl->Add(Tag.GetTagNameText(), Tag.GetDevComment(), Tag.GetSourceType(), FName(Tag.GetModuleName()));
}

FGameplayTag UGameplayTagsManager::AddTag(std::string_view TagName, std::string_view DevComment, EGameplayTagSourceType Source, FName SourceName)
{
    return Impl->Add(TagName, DevComment, Source, SourceName);
}

const FGameplayTagNode* UGameplayTagsManager::FindTagNode(const FGameplayTag& Tag) const
{
    // Looks up the index as it stands, without the number handling of the FName overload, so it
    // relies on the tag's name having been interned whole.
    return Tag.IsValid() ? Impl->Table.Find(Tag.GetTagName().GetComparisonIndex()) : nullptr;
}

const FGameplayTagNode* UGameplayTagsManager::FindTagNode(FName TagName) const
{
    if (TagName.IsNone())
    {
        return nullptr;
    }
    if (TagName.GetNumber() != 0)
    {
        // Parsed as base plus number ("Foo_1"); tags are interned whole.
        TagName = PlainTagName(TagName.ToString());
    }
    return Impl->Table.Find(TagName.GetComparisonIndex());
}

FGameplayTag UGameplayTagsManager::RequestGameplayTag(FName TagName, bool bErrorIfNotFound) const
{
    if (const FGameplayTagNode* Node = FindTagNode(TagName))
    {
        return Node->GetCompleteTag();
    }
    // The name None gives the empty tag without an error, even when errors are asked for.
    if (bErrorIfNotFound && !TagName.IsNone())
    {
        QS_LOG(LogGameplayTags, Error, "RequestGameplayTag: unknown gameplay tag \"%s\"", TagName.ToString().c_str());
    }
    return FGameplayTag();
}

FGameplayTagContainer UGameplayTagsManager::RequestGameplayTagParents(const FGameplayTag& Tag) const
{
    return GetSingleTagContainer(Tag).GetGameplayTagParents();
}

FGameplayTagContainer UGameplayTagsManager::RequestGameplayTagChildren(const FGameplayTag& Tag) const
{
    FGameplayTagContainer Result;
    if (const FGameplayTagNode* Node = FindTagNode(Tag))
    {
        // Taken after the lookup, which is safe in that order because nodes are never removed. The
        // lock protects the child sets during the recursion.
        std::shared_lock Lock(Impl->Mutex);
        Impl->AppendChildren(*Node, Result);
    }
    return Result;
}

FGameplayTag UGameplayTagsManager::RequestGameplayTagDirectParent(const FGameplayTag& Tag) const
{
    const FGameplayTagNode* Node = FindTagNode(Tag);
    // Needs no lock, since a node's parent is fixed before the node is published.
    return Node && Node->GetParentNode() ? Node->GetParentNode()->GetCompleteTag() : FGameplayTag();
}

const FGameplayTagContainer& UGameplayTagsManager::GetSingleTagContainer(const FGameplayTag& Tag) const
{
    const FGameplayTagNode* Node = FindTagNode(Tag);
    // The reference may be kept by the caller, because nodes outlive the lookup.
    return Node ? Node->GetSingleTagContainer() : FGameplayTagContainer::EmptyContainer;
}

std::vector<const FGameplayTagNode*> UGameplayTagsManager::GetAllTagNodes() const
{
    std::vector<const FGameplayTagNode*> Result;
    std::shared_lock Lock(Impl->Mutex);
    // Each owned node appears once in the tree, so this is the exact size of the result.
    Result.reserve(Impl->Nodes.size());
    Impl->AppendNodes(Impl->Roots, Result);
    return Result;
}

std::vector<FString> UGameplayTagsManager::DescribeAllTags() const
{
    std::vector<FString> Lines;
    for (const FGameplayTagNode* Node : GetAllTagNodes())
    {
        // Gives, for example, Combat [Native Game] implicit for a parent that a tag of module Game
        // brought in.
        FString Line = Node->GetCompleteTagString() + " [" + LexToString(Node->GetSourceType()) + " " + Node->GetSourceName().ToString() + "]";
        if (!Node->IsExplicitTag())
        {
            Line += " implicit";
        }
        if (!Node->GetDevComment().empty())
        {
            Line += " \"" + Node->GetDevComment() + "\"";
        }
        Lines.push_back(std::move(Line));
    }
    return Lines;
}

namespace
{
// The unquoted values of two fields of a configuration line "(KeyA=\"...\",KeyB=\"...\")"; empty for a field the line lacks.
std::pair<FString, FString> ReadConfigFields(std::string_view Line, std::string_view KeyA, std::string_view KeyB)
{
    std::pair<FString, FString> Values;
    // The empty pair fails the checks of both loops in AddTagsFromConfig, which log the line and
    // go on.
    if (!QSPropertyText::StripParens(Line))
    {
        return Values;
    }
    for (std::string_view Field : QSPropertyText::SplitTopLevel(Line))
    {
        // Splits at the first '=', so a developer comment may contain more of them.
        const size_t Eq = Field.find('=');
        if (Eq == std::string_view::npos)
        {
            continue;
        }
        const std::string_view Key = QS::TrimView(Field.substr(0, Eq));
        if (QS::EqualsIgnoreCase(Key, KeyA))
        {
            // If a key is repeated, its last value wins.
            Values.first = QSPropertyText::Unquote(Field.substr(Eq + 1));
        }
        else if (QS::EqualsIgnoreCase(Key, KeyB))
        {
            Values.second = QSPropertyText::Unquote(Field.substr(Eq + 1));
        }
    }
    return Values;
}
} // namespace

int32 UGameplayTagsManager::AddTagsFromConfig(std::string_view ConfigBase)
{
    static constexpr std::string_view Section = "/Script/GameplayTags.GameplayTagsSettings";
    // The base "GameplayTags" gives "DefaultGameplayTags.ini".
    const FName SourceName(QS::Printf("Default%.*s.ini", int(ConfigBase.size()), ConfigBase.data()));
    int32 Added = 0;
    for (const FString& Line : FConfigCache::Get().GetArray(Section, "GameplayTagList", ConfigBase))
    {
        const auto [TagName, Comment] = ReadConfigFields(Line, "Tag", "DevComment");
        if (TagName.empty())
        {
            QS_LOG(LogGameplayTags, Warning, "AddTagsFromConfig: %s: no Tag in GameplayTagList=%s", SourceName.ToString().c_str(), Line.c_str());
            continue;
        }
        // Add also answers a valid tag for one that is already known, so repeated lines are
        // counted too.
        if (Impl->Add(TagName, Comment, EGameplayTagSourceType::DefaultTagList, SourceName).IsValid())
        {
            ++Added;
        }
    }
    for (const FString& Line : FConfigCache::Get().GetArray(Section, "GameplayTagRedirects", ConfigBase))
    {
        const auto [OldName, NewName] = ReadConfigFields(Line, "OldTagName", "NewTagName");
        if (!IsValidGameplayTagString(OldName) || !IsValidGameplayTagString(NewName))
        {
            QS_LOG(LogGameplayTags, Warning, "AddTagsFromConfig: %s: malformed GameplayTagRedirects=%s", SourceName.ToString().c_str(), Line.c_str());
            continue;
        }
        std::unique_lock Lock(Impl->Mutex);
        // A later line for the same old name replaces the earlier one.
        Impl->Redirects[FName(OldName)] = FName(NewName);
    }
    return Added;
}

FName UGameplayTagsManager::GetRedirectedTagName(FName TagName) const
{
    // With A to B and B to C there are two steps at most, enough to get from A to C. A chain
    // without a cycle uses each redirect at most once, so the limit does not cut it short.
    std::shared_lock Lock(Impl->Mutex);
    // A cycle of renames is a broken configuration: stop after as many steps as there are redirects.
    for (size_t Steps = 0; Steps < Impl->Redirects.size(); ++Steps)
    {
        const auto Found = Impl->Redirects.find(TagName);
        if (Found == Impl->Redirects.end())
        {
            break;
        }
        TagName = Found->second;
    }
    return TagName;
}

bool UGameplayTagsManager::IsValidGameplayTagString(std::string_view TagName, FString* OutError)
{
    auto Fail = [OutError](const char* Why) {
        if (OutError)
        {
            *OutError = Why;
        }
        return false;
    };
    if (TagName.empty())
    {
        return Fail("the name is empty");
    }
    // Checked first: every parent of a tag is a name of its own, so a long tag costs its length squared.
    if (FName::IsTooLong(TagName))
    {
        return Fail("it is longer than the name limit of 1023 characters");
    }
    // Reading the first and last character relies on the empty name having been rejected above.
    if (TagName.front() == '.' || TagName.back() == '.' || TagName.find("..") != std::string_view::npos)
    {
        return Fail("a segment is empty");
    }
    for (const char C : TagName)
    {
        // The cast keeps bytes from 128 up, as in UTF-8 text, from being negative and counting as
        // control characters.
        if (uint8(C) <= ' ' || C == '"' || C == '\'' || C == ',' || C == '(' || C == ')' || C == '[' || C == ']' || C == '{' || C == '}' ||
            C == '=' || C == '\\')
        {
            return Fail("it holds a space, a quote, a comma, a bracket or '='");
        }
    }
    return true;
}
