/*
 * Pools path query owners so that requests reuse objects instead of creating one each time.
 * Entries holds the objects, FreeIndices the slots ready to hand out, and IndexOf leads from an
 * object back to its slot; the three must change together. Prepare has to run first, because it
 * sets the class without which Acquire returns null.
 */
#include "Crowd/OstraCrowdPathFindingQueryOwnerWithContext.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraCrowdPathFindingQueryOwnerWithContext, "Population", [](auto& C) {
    QS_PROPERTY(C, Owner, EPropertyFlags::Transient);
    QS_PROPERTY(C, ContextObject, EPropertyFlags::Transient);
    QS_PROPERTY(C, RequestType, EPropertyFlags::Transient);
})

void UOstraCrowdPathFindingQueryOwnerWithContext::OnReleasedToPool()
{
    Owner = nullptr;
    ContextObject = nullptr;
    RequestType = EOstraCrowdPathFindingRequestType::None;
}

void FOstraCrowdPathQueryOwnerPool::Prepare(UObject* InOuter, UClass* InOwnerClass, int32 Count)
{
    Outer = InOuter;
    OwnerClass = InOwnerClass ? InOwnerClass : UOstraCrowdPathFindingQueryOwnerWithContext::StaticClass();
    Entries.reserve(size_t(Count));
    FreeIndices.reserve(size_t(Count));
    Grow(Count);
}

void FOstraCrowdPathQueryOwnerPool::Grow(int32 Count)
{
    Entries.reserve(Entries.size() + size_t(Count));
    FreeIndices.reserve(FreeIndices.size() + size_t(Count));
    for (int32 Made = 0; Made < Count; ++Made)
    {
        auto* Object = NewObject<UOstraCrowdPathFindingQueryOwnerWithContext>(Outer, OwnerClass);
        const int32 Index = int32(Entries.size());
        Entries.push_back({Object, false});
        IndexOf[Object] = Index;
        FreeIndices.push_back(Index);
    }
}

UOstraCrowdPathFindingQueryOwnerWithContext* FOstraCrowdPathQueryOwnerPool::Acquire()
{
    if (!OwnerClass)
    {
        return nullptr;
    }
    if (FreeIndices.empty())
    {
        Grow(GrowBy);
    }
    const int32 Index = FreeIndices.back();
    FreeIndices.pop_back();
    // Taken only after the possible Grow above, because push_back can move Entries and leave an
    // earlier reference dangling.
    FEntry& Entry = Entries[size_t(Index)];
    Entry.bInUse = true;
    Entry.Object->OnAcquiredFromPool();
    return Entry.Object;
}

void FOstraCrowdPathQueryOwnerPool::Release(UOstraCrowdPathFindingQueryOwnerWithContext* Owner)
{
    const auto It = Owner && !Owner->IsGarbage() ? IndexOf.find(Owner) : IndexOf.end();
    // Null, garbage, foreign and already released owners stop here. A second release would
    // otherwise list the slot twice and hand one object to two callers.
    if (It == IndexOf.end() || !Entries[size_t(It->second)].bInUse)
    {
        return;
    }
    Entries[size_t(It->second)].bInUse = false;
    Owner->OnReleasedToPool();
    FreeIndices.push_back(It->second);
}

// Outer and OwnerClass stay set, so a later Acquire can grow the emptied pool again.
void FOstraCrowdPathQueryOwnerPool::Reset()
{
    for (FEntry& Entry : Entries)
    {
        if (Entry.bInUse && Entry.Object && !Entry.Object->IsGarbage())
        {
            Entry.bInUse = false;
            Entry.Object->OnReleasedToPool();
        }
    }
    Entries.clear();
    FreeIndices.clear();
    IndexOf.clear();
}
