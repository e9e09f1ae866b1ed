#pragma once
// Where look-at targets stand by default, per kind of target actor: presets give them for custom targets (by tag)
// and for the automatic directions of each speaker. Only authoring data for now: the look-at actors read them once
// the stage's cameras place targets.
#include "Core/Math.h"
#include "Settings/CinematicSettings.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <tuple>

// A look-at target's place (cm, in the stage's space) for each kind of target actor.
struct FLookAtTargetSettings
{
    QS_STRUCT(FLookAtTargetSettings)
    std::map<ELookAtActorType, FVector> PositionByType;
};

// A target a designer may move: a custom target's tag or one of the "Dialogue.AutoLookAt.*" directions.
struct FAdjustableLookAtTarget
{
    QS_STRUCT(FAdjustableLookAtTarget)
    FGameplayTag TargetTag;
    bool operator==(const FAdjustableLookAtTarget&) const = default;
    bool operator<(const FAdjustableLookAtTarget& Other) const { return TargetTag < Other.TargetTag; }
};

// An automatic target of one speaker (by the speaker's tag).
struct FAutoLookAtTargetKey
{
    QS_STRUCT(FAutoLookAtTargetKey)
    FAdjustableLookAtTarget Target;
    FGameplayTag OwnerTag;
    bool operator==(const FAutoLookAtTargetKey&) const = default;
    bool operator<(const FAutoLookAtTargetKey& Other) const { return std::tie(Target, OwnerTag) < std::tie(Other.Target, Other.OwnerTag); }
};
