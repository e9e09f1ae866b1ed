#pragma once
// The querier of a crowd path query: the game's navigation mesh reads its request type and context (the record's
// population area) when it prepares the query. Pooled by the crowd controller, which owns every one it makes.
#include "Object/Object.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_map>
#include <vector>

QS_ENUM(EOstraCrowdPathFindingRequestType, uint8, None = 0, CrowdPath = 1)

class UOstraCrowdPathFindingQueryOwnerWithContext : public UObject
{
    QS_CLASS(UOstraCrowdPathFindingQueryOwnerWithContext, UObject)
public:
    // The object that asked (the crowd controller); null while the owner is free.
    UObject* Owner = nullptr;
    TWeakObjectPtr<UObject> ContextObject;
    EOstraCrowdPathFindingRequestType RequestType = EOstraCrowdPathFindingRequestType::None;

    // The pool's hooks: taking an owner changes nothing, giving it back forgets the request.
    void OnAcquiredFromPool() {}
    void OnReleasedToPool();
};

// Query owners made up front and reused, so that a path request makes no object. Grows by 16 when every owner is in
// flight; the owners live as long as the object that made them (their outer).
class FOstraCrowdPathQueryOwnerPool
{
public:
    static constexpr int32 GrowBy = 16;

    // Makes Count owners of the template's class at once (Count of the first preparation: 32).
    void Prepare(UObject* InOuter, UClass* InOwnerClass, int32 Count);
    // A free owner, growing the pool when none is; null before Prepare.
    UOstraCrowdPathFindingQueryOwnerWithContext* Acquire();
    // Frees the owner once (a second release, an owner of another pool or one being destroyed does nothing) and
    // forgets its request.
    void Release(UOstraCrowdPathFindingQueryOwnerWithContext* Owner);
    // Frees every owner still in use (that is not being destroyed) and forgets them all.
    void Reset();

    int32 Num() const { return int32(Entries.size()); }
    int32 NumInUse() const { return Num() - int32(FreeIndices.size()); }

private:
    void Grow(int32 Count);
    struct FEntry
    {
        UOstraCrowdPathFindingQueryOwnerWithContext* Object = nullptr;
        bool bInUse = false;
    };
    UObject* Outer = nullptr;
    UClass* OwnerClass = nullptr;
    std::vector<FEntry> Entries;
    std::vector<int32> FreeIndices;
    std::unordered_map<const UObject*, int32> IndexOf;
};
