#pragma once
// A small activity that something outside the NPC's own AI (a population area, a quest) asks the NPC to carry out
// for a while, through the behaviour component on its AI controller. A shared behaviour runs as the asset itself
// for every NPC; an instanced one runs as a copy that the component makes at each start and lets go at its end.
// Game thread only.
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class AActor;
class AAIController;

// What a behaviour runs for: who asked for it and the NPC's controller. Both weak: either may be gone by the end.
struct FVantrelNPCBehaviorContext
{
    TWeakObjectPtr<UObject> Source;
    TWeakObjectPtr<AAIController> AIController;
};

// Each operation has nothing to do here; a behaviour overrides those it needs.
class UVantrelNPCBehavior : public UObject
{
    QS_CLASS(UVantrelNPCBehavior, UObject)
public:
    // On a fresh copy before its start (instanced behaviours only).
    virtual void Initialize(const FVantrelNPCBehaviorContext& Context) {}
    // After a copy finished or was aborted (instanced behaviours only).
    virtual void Deinitialize(const FVantrelNPCBehaviorContext& Context) {}
    // The behaviour becomes the running one.
    virtual void Start(const FVantrelNPCBehaviorContext& Context) {}
    // The NPC reported the behaviour done.
    virtual void Finish(const FVantrelNPCBehaviorContext& Context) {}
    // A new request replaces the running behaviour.
    virtual void Abort(const FVantrelNPCBehaviorContext& Context) {}
    // Every behaviour event the component receives; Owner is the component's owner (the AI controller).
    virtual void OnEvent(const FGameplayTag& EventTag, AActor* Owner) {}

    bool IsInstanced() const { return bInstanced; }

protected:
    // Set by a behaviour's constructor when each start works on a copy owned by the component; not saved.
    bool bInstanced = false;
};
