#pragma once
// The requests focus abilities hand the focus-abilities service: a level sequence to play, and a montage pair
// of the player and the targets.
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

class AActor;
class UAnimMontage;
class UFocusAbilityLevelSequence;

struct FPlayFocusAbilitySequenceParameters
{
    QS_STRUCT(FPlayFocusAbilitySequenceParameters)
    UFocusAbilityLevelSequence* Sequence = nullptr;
};

struct FPlayFocusAbilityMontageParameters
{
    QS_STRUCT(FPlayFocusAbilityMontageParameters)
    // The player, who plays LoadedBramMontage.
    TWeakObjectPtr<AActor> TaggedPlayerActor;
    UAnimMontage* LoadedBramMontage = nullptr;
    // The player's montage has ended.
    bool bFinished = false;
};
