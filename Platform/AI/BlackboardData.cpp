/*
 * Answers lookups over a blackboard asset and its parents, and resolves key selectors against the
 * result. The lookups share ForEachInChain, which visits the root-most parent first, so ids count
 * up from the root while a nearer asset's key can override an inherited one of the same name.
 * ResolveSelectedKey builds on FindKey and GetKeyID and has to run before a selector's kind and id
 * mean anything.
 */
#include "AI/BlackboardData.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_DECLARE_LOG_CATEGORY(LogBlackboardData);
QS_DEFINE_LOG_CATEGORY(LogBlackboardData, Log);

QS_IMPLEMENT_CLASS(UBlackboardData, "AIModule", [](auto& C) {
    QS_PROPERTY(C, Keys);
    QS_PROPERTY(C, Parent);
})
QS_IMPLEMENT_STRUCT(FBlackboardEntry, "AIModule", [](auto& S) {
    QS_PROPERTY(S, EntryName);
    QS_PROPERTY(S, KeyType);
    QS_PROPERTY(S, BaseClass);
    QS_PROPERTY(S, EnumType);
})
QS_IMPLEMENT_STRUCT(FBlackboardKeySelector, "AIModule", [](auto& S) { QS_PROPERTY(S, SelectedKeyName); })

namespace
{
// The asset and its parents, the root-most first; a parent met again ends the chain there.
template <typename FVisit>
void ForEachInChain(const UBlackboardData& Asset, FVisit&& Visit)
{
    // Filled from the asset upwards, then read backwards: C with parent B and grandparent A is
    // stored C, B, A and visited A, B, C. At most 64 assets are collected.
    const UBlackboardData* Chain[64];
    int32 Count = 0;
    for (const UBlackboardData* Each = &Asset; Each && Count < 64; Each = Each->Parent)
    {
        // Without this check a loop would fill the array with repeats, and its keys would be
        // numbered several times over.
        if (std::find(Chain, Chain + Count, Each) != Chain + Count)
        {
            break;
        }
        Chain[Count++] = Each;
    }
    for (int32 Index = Count - 1; Index >= 0; --Index)
    {
        if (!Visit(*Chain[Index]))
        {
            return;
        }
    }
}
} // namespace

void UBlackboardData::PostLoad()
{
    int32 Depth = 0;
    for (const UBlackboardData* Each = Parent; Each; Each = Each->Parent)
    {
        // The depth count ends the walk when the loop lies further up and never returns to this
        // asset, as with B and C naming each other. Parent is left as it is; ForEachInChain does
        // the cutting.
        if (Each == this || ++Depth > 64)
        {
            QS_LOG(LogBlackboardData, Error, "UBlackboardData::PostLoad: %s: its parents come back to it; the chain is cut there", GetPathName().c_str());
            break;
        }
    }
}

const FBlackboardEntry* UBlackboardData::FindKey(FName KeyName) const
{
    const FBlackboardEntry* Found = nullptr;
    // Later assets of the chain are nearer this one: their key wins.
    ForEachInChain(*this, [&](const UBlackboardData& Each) {
        for (const FBlackboardEntry& Entry : Each.Keys)
        {
            if (Entry.EntryName == KeyName)
            {
                Found = &Entry;
                break;
            }
        }
        // The walk goes on after a match, since a nearer asset may still override it.
        return true;
    });
    return Found;
}

int32 UBlackboardData::GetKeyID(FName KeyName) const
{
    int32 Found = INDEX_NONE;
    int32 Index = 0;
    ForEachInChain(*this, [&](const UBlackboardData& Each) {
        for (const FBlackboardEntry& Entry : Each.Keys)
        {
            if (Entry.EntryName == KeyName)
            {
                Found = Index;
            }
            // Overridden keys keep their own number. With parent keys Target and Home and own keys
            // Target and Range the ids run 0 to 3, and Target gives 2.
            ++Index;
        }
        return true;
    });
    return Found;
}

const FBlackboardEntry* UBlackboardData::GetKey(int32 KeyID) const
{
    const FBlackboardEntry* Found = nullptr;
    int32 Index = 0;
    ForEachInChain(*this, [&](const UBlackboardData& Each) {
        // With two parent keys, id 3 is out of range in the parent (3 of 2), then becomes 3 - 2 =
        // 1, the asset's second own key.
        const int32 Local = KeyID - Index;
        if (Local >= 0 && Local < int32(Each.Keys.size()))
        {
            Found = &Each.Keys[size_t(Local)];
            return false;
        }
        Index += int32(Each.Keys.size());
        return true;
    });
    return Found;
}

int32 UBlackboardData::GetNumKeys() const
{
    int32 Count = 0;
    ForEachInChain(*this, [&](const UBlackboardData& Each) {
        // An overridden key counts in both assets, which keeps the count one above the highest id.
        Count += int32(Each.Keys.size());
        return true;
    });
    return Count;
}

bool UBlackboardData::IsChildOf(const UBlackboardData& Other) const
{
    bool bFound = false;
    ForEachInChain(*this, [&](const UBlackboardData& Each) {
        // The asset itself is in the chain, so it counts as its own child.
        bFound = bFound || &Each == &Other;
        return !bFound;
    });
    return bFound;
}

void FBlackboardKeySelector::ResolveSelectedKey(const UBlackboardData* Asset)
{
    // Reset first, so a failed lookup or a refused key does not leave an earlier result standing.
    SelectedKeyType = EBlackboardKeyType::None;
    SelectedKeyID = INDEX_NONE;
    const FBlackboardEntry* Entry = Asset ? Asset->FindKey(SelectedKeyName) : nullptr;
    if (!Entry)
    {
        return;
    }
    bool bAccepted = AllowedTypes.empty();
    for (const FFilter& Filter : AllowedTypes)
    {
        if (Filter.Type != Entry->KeyType)
        {
            continue;
        }
        if ((Filter.Type != EBlackboardKeyType::Object && Filter.Type != EBlackboardKeyType::Class) || !Filter.BaseClass)
        {
            bAccepted = true;
            break;
        }
        // A key that names no class counts as UObject, so a filter for a narrower class refuses
        // it. A later filter may still accept the key.
        const UClass* KeyClass = Entry->BaseClass ? Entry->BaseClass : UObject::StaticClass();
        if (KeyClass->IsChildOf(Filter.BaseClass))
        {
            bAccepted = true;
            break;
        }
    }
    if (bAccepted)
    {
        SelectedKeyType = Entry->KeyType;
        SelectedKeyID = Asset->GetKeyID(SelectedKeyName);
    }
}
