#pragma once
// The pawn's runner of NPC behaviours: one behaviour at a time, started with what it is about (the population area
// or another context object) and the index it runs under, and told when it ends. Game thread only.
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class APawn;
class UVantrelNPCBehavior;
class UVantrelNPCBehaviorComponent;

// (the component, whether the behaviour succeeded).
using FOnNPCBehaviorFinished = TDelegate<void(UVantrelNPCBehaviorComponent*, bool)>;

class UVantrelNPCBehaviorComponent : public UActorComponent
{
    QS_CLASS(UVantrelNPCBehaviorComponent, UActorComponent)
public:
    // Runs the behaviour on the pawn (the owner's when none is given) in place of the current one, which ends
    // unsucceeded. False, with nothing running, without a behaviour or a pawn or when the behaviour refuses.
    bool StartBehavior(UVantrelNPCBehavior* Behavior, UObject* Context, APawn* Pawn, int32 Index, FOnNPCBehaviorFinished OnFinished);
    // Ends the running behaviour and tells its starter once; nothing without one.
    void FinishBehavior(bool bSucceeded);

    UVantrelNPCBehavior* GetCurrentBehavior() const { return CurrentBehavior.Get(); }
    UObject* GetBehaviorContext() const { return BehaviorContext.Get(); }
    APawn* GetBehaviorPawn() const { return BehaviorPawn.Get(); }
    int32 GetBehaviorIndex() const { return BehaviorIndex; }

    // The road zone the running behaviour keeps to; none for no zone.
    FGameplayTag ZoneTag;

private:
    void ClearRun();

    TWeakObjectPtr<UVantrelNPCBehavior> CurrentBehavior;
    TWeakObjectPtr<UObject> BehaviorContext;
    TWeakObjectPtr<APawn> BehaviorPawn;
    int32 BehaviorIndex = -1;
    FOnNPCBehaviorFinished OnBehaviorFinished;
};
