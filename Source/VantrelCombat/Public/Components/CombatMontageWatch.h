#pragma once
// What the fighter watches of its montages, as a plain record: the montages it last played for an action, a
// reaction and a return, the recovery of a custom stun, whether the playing montage was broken off by a tag, and
// the bindings through which it hears of montages and of the breaking tags. The combat component binds and
// releases them; the record never calls back into it. Game thread.
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class UAnimMontage;

struct FCombatMontageWatch
{
    TWeakObjectPtr<UAnimMontage> LastPlayedReactionMontage;
    TWeakObjectPtr<UAnimMontage> LastPlayedActionMontage;
    TWeakObjectPtr<UAnimMontage> LastPlayedReturnMontage;
    // The recovery montage a custom stun plays when it ends; none for a plain stun.
    TWeakObjectPtr<UAnimMontage> CustomRecoveryStunMontageToPlay;
    // An animation-breaking tag broke off the playing montage.
    bool bCurrentMontageBroken = false;
    // The breaking tags are watched (one allow-movement window), each through its handle.
    bool bListeningForMontageBreak = false;
    std::map<FGameplayTag, FDelegateHandle> BreakingTagHandles;
    // The linked animation layer's handle; -1 when none is linked.
    int32 LinkedAnimLayerHandle = -1;
    // The montage start and blend-out events are bound on the owner's current anim instance.
    bool bMontageDelegatesBound = false;
};
