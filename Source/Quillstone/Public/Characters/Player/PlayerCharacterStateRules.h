#pragma once
// The player character's state rules: which overlapped actors put the character into a state (burning in fire,
// caught in vines), and the state tag each gives.
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class AActor;
class UAbilitySystemComponent;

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

// Counts the overlapped actors a rule accepts and keeps the rule's state tag on the character while any is
// overlapped: the tag comes EnterDelay seconds after the first one (at once for 0) and goes LeaveDelay seconds after
// the last one left; leaving before the tag came cancels it.
class FPlayerOverlapTracker
{
public:
    FPlayerOverlapTracker(const FPlayerCharacterStateRule& InRule, float InEnterDelay, float InLeaveDelay)
        : Rule(InRule), EnterDelay(InEnterDelay), LeaveDelay(InLeaveDelay)
    {
    }
    void OnOverlapBegin(const AActor* Other, UAbilitySystemComponent* Abilities, FTimerManager& Timers);
    void OnOverlapEnd(const AActor* Other, UAbilitySystemComponent* Abilities, FTimerManager& Timers);
    uint8 GetCount() const { return Count; }
    // The pending timers go (end of play).
    void Clear(FTimerManager& Timers);

private:
    const FPlayerCharacterStateRule& Rule;
    float EnterDelay;
    float LeaveDelay;
    FTimerHandle PendingEnter;
    FTimerHandle PendingLeave;
    uint8 Count = 0;
};
