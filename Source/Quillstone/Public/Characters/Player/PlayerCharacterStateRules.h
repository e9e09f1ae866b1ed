#pragma once
// The player character's state rules: which overlapped actors put the character into a state (burning in fire,
// caught in vines), and the state tag each gives.
#include "Tags/GameplayTagContainer.h"

class AActor;

class FPlayerCharacterStateRule
{
public:
    virtual ~FPlayerCharacterStateRule() = default;
    virtual bool Accepts(const AActor* Actor) const = 0;
    virtual FGameplayTag GetStateTag() const = 0;
};

// Actors tagged "FireMesh".
class FBurningStateRule : public FPlayerCharacterStateRule
{
public:
    bool Accepts(const AActor* Actor) const override;
    FGameplayTag GetStateTag() const override;
};

// Static-mesh actors tagged "VineMesh".
class FVinesStateRule : public FPlayerCharacterStateRule
{
public:
    bool Accepts(const AActor* Actor) const override;
    FGameplayTag GetStateTag() const override;
};
