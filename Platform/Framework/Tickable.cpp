/*
 * Keeps one process-wide list that tickable objects join when constructed and leave when
 * destroyed, and ticks it in that order. While TickObjects walks the list, a destructor only nulls
 * its slot, so the indexes hold; the nulls are erased after the walk.
 */
#include "Framework/Tickable.h"

#include <algorithm>
#include <vector>

namespace
{
struct FTickableList
{
    std::vector<FTickableGameObject*> Objects;
    bool bTicking = false;
    bool bDirty = false;
};
FTickableList& List()
{
    // Not deleted, so objects destroyed during program exit still find the list.
    static FTickableList* Instance = new FTickableList;
    return *Instance;
}
} // namespace

FTickableGameObject::FTickableGameObject() { List().Objects.push_back(this); }

FTickableGameObject::~FTickableGameObject()
{
    FTickableList& L = List();
    auto It = std::find(L.Objects.begin(), L.Objects.end(), this);
    if (It != L.Objects.end())
    {
        if (L.bTicking)
        {
            *It = nullptr;
            L.bDirty = true;
        }
        else
        {
            L.Objects.erase(It);
        }
    }
}

void FTickableGameObject::TickObjects(UWorld* World, float DeltaTime, bool bIsPaused)
{
    FTickableList& L = List();
    L.bTicking = true;
    // Objects constructed during a tick wait for the next call. The walk goes by index because
    // their push_back may reallocate the vector.
    const size_t Count = L.Objects.size();
    for (size_t I = 0; I < Count; ++I)
    {
        FTickableGameObject* Object = L.Objects[I];
        if (!Object)
        {
            continue;
        }
        const ETickableTickType Type = Object->GetTickableTickType();
        if (Type == ETickableTickType::Never)
        {
            continue;
        }
        UWorld* Own = Object->GetTickableGameObjectWorld();
        // An object of no world is ticked in each call, whichever world is passed.
        if (Own && Own != World)
        {
            continue;
        }
        if (bIsPaused && !Object->IsTickableWhenPaused())
        {
            continue;
        }
        if (Type == ETickableTickType::Conditional && !Object->IsTickable())
        {
            continue;
        }
        Object->Tick(DeltaTime);
    }
    L.bTicking = false;
    if (L.bDirty)
    {
        std::erase(L.Objects, nullptr);
        L.bDirty = false;
    }
}
