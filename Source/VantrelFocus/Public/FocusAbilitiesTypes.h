#pragma once
// The requests focus abilities hand the focus-abilities service: a level sequence to play, and a montage pair
// of the player and the targets.
#include "VantrelFocusConfig.h"
#include "Core/Box.h"
#include "Core/Math.h"
#include "Object/ObjectMacros.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class UAnimMontage;
class UFocusAbilityLevelSequence;

// One line of an ability's effect list on the ability screens: what an effect does to the chosen target, or why
// it does not apply.
struct FEffectUIData
{
    QS_STRUCT(FEffectUIData)
    FText EffectDescription;
    bool bDoesEffectApply = false;
};

struct FPlayFocusAbilitySequenceParameters
{
    QS_STRUCT(FPlayFocusAbilitySequenceParameters)
    // Where the ability wants the sequence.
    FTransform RootTransform;
    // Where the target is left after the sequence (the teleport query's answer).
    FVector LeaveLocation;
    FRotator DirectionToPlayer;
    UFocusAbilityLevelSequence* Sequence = nullptr;
    TWeakObjectPtr<AActor> TaggedTargetActor;
    TWeakObjectPtr<AActor> TaggedPlayerActor;
    // Further actors hidden while the sequence plays.
    std::vector<TWeakObjectPtr<AActor>> ActorsToHide;
    // Spaces that must be free besides the sequence's own bounds.
    std::vector<FBox> AdditionalSequenceBounds;
    bool bPushSequenceInput = true;
    // Cleared when the query starts, set again when it found a leave location.
    bool bRunTeleportQuery = true;
    bool bShouldLeaveTargetOnSequencePosition = false;
    bool bShouldLeaveInstigatorOnSequencePosition = false;
    bool bRestoreTargetWalking = true;
    // Written by the positioner.
    bool bSequenceMoved = false;
    bool bShouldRestorePlayersControlRotation = true;
};

// One target of a montage request and its reaction.
struct FTargetActorData
{
    QS_STRUCT(FTargetActorData)
    TWeakObjectPtr<AActor> TargetActor;
    // Reacts with an ability instead of a montage.
    bool bShouldSkipReaction = false;
    bool bShouldSkipReactionAbility = false;
    TSoftObjectPtr<UAnimMontage> TargetMontage;
    TSoftObjectPtr<UAnimMontage> TargetFaceMontage;
    UAnimMontage* LoadedTargetMontage = nullptr;
    UAnimMontage* LoadedTargetFaceMontage = nullptr;
};

struct FPlayFocusAbilityMontageParameters
{
    QS_STRUCT(FPlayFocusAbilityMontageParameters)
    // AssignedBramMontage is the player's montage.
    FFocusCreatureMontagePair MontagePair;
    std::vector<FTargetActorData> TargetActorsData;
    // The player, who plays LoadedBramMontage.
    TWeakObjectPtr<AActor> TaggedPlayerActor;
    bool bShouldRotateToTarget = false;
    // The targets react only when the player's montage fires its event.
    bool bPlayTargetMontageOnEvent = false;
    bool bSkipTargetReactions = false;
    EFocusAttackSequenceType MontageType = EFocusAttackSequenceType::Hit;
    bool bMontagesLoaded = false;
    UAnimMontage* LoadedBramMontage = nullptr;
    UAnimMontage* LoadedBramFaceMontage = nullptr;
    std::vector<UObject*> LoadedAdditionalResources;
    // The number of the load request, by which its completion finds the request.
    int32 HandleIndex = 0;
    // The player's montage has ended.
    bool bFinished = false;
};
