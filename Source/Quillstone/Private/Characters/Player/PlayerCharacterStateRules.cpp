/*
 * Turns overlaps with tagged actors into a gameplay tag on the player. A rule says which actors
 * count and which tag they give, and the tracker counts accepted overlaps. Only the first begin
 * and the last end change the tag, at once or after a delay, so each tracker contributes one loose
 * count at most.
 */
#include "Characters/Player/PlayerCharacterStateRules.h"
#include "Framework/StaticMeshActor.h"
#include "VantrelCharacterTags.h"
#include "Abilities/AbilitySystemComponent.h"

#include <algorithm>

namespace
{
bool HasActorTag(const AActor& Actor, FName Tag) { return std::find(Actor.Tags.begin(), Actor.Tags.end(), Tag) != Actor.Tags.end(); }
} // namespace

bool FBurningStateRule::Accepts(const AActor* Actor) const { return Actor && HasActorTag(*Actor, FName("FireMesh")); }

FGameplayTag FBurningStateRule::GetStateTag() const { return TAG_Character_State_Burning; }

bool FVinesStateRule::Accepts(const AActor* Actor) const { return Cast<AStaticMeshActor>(Actor) && HasActorTag(*Actor, FName("VineMesh")); }

FGameplayTag FVinesStateRule::GetStateTag() const { return TAG_Character_State_IsInVines; }

namespace
{
// Adds (+1) or removes (-1) one loose count now, or when the timer fires; the timer holds the component weakly.
void ChangeTagCount(UAbilitySystemComponent* Abilities, FGameplayTag Tag, int32 Delta, float Delay, FTimerHandle& Pending, FTimerManager& Timers)
{
    // The null check covers both a missing component now and one destroyed before the timer fires.
    const auto Apply = [Tag, Delta](UAbilitySystemComponent* Target) {
        if (Target)
        {
            Delta > 0 ? Target->AddLooseGameplayTag(Tag) : Target->RemoveLooseGameplayTag(Tag);
        }
    };
    if (!(Delay > 0.0f))
    {
        Apply(Abilities);
        return;
    }
    TWeakObjectPtr<UAbilitySystemComponent> Weak(Abilities);
    Timers.SetTimer(Pending, FTimerDelegate::CreateLambda([Weak, Apply] { Apply(Weak.Get()); }), Delay, false);
}
} // namespace

void FPlayerOverlapTracker::OnOverlapBegin(const AActor* Other, UAbilitySystemComponent* Abilities, FTimerManager& Timers)
{
    if (!Rule.Accepts(Other))
    {
        return;
    }
    if (Count == 0)
    {
        if (LeaveDelay > 0.0f && Timers.TimerExists(PendingLeave))
        {
            // Back in before the tag went: it stays, so nothing is added on top.
            Timers.ClearTimer(PendingLeave);
        }
        else
        {
            ChangeTagCount(Abilities, Rule.GetStateTag(), +1, EnterDelay, PendingEnter, Timers);
        }
    }
    // Held at 255, since one more would wrap the byte to 0 and look like no overlap.
    Count = uint8(std::min<int32>(Count + 1, 255));
}

void FPlayerOverlapTracker::OnOverlapEnd(const AActor* Other, UAbilitySystemComponent* Abilities, FTimerManager& Timers)
{
    // An end without a counted begin is dropped, or the decrement would wrap 0 to 255.
    if (!Rule.Accepts(Other) || Count == 0)
    {
        return;
    }
    if (--Count > 0)
    {
        return;
    }
    if (EnterDelay > 0.0f && Timers.TimerExists(PendingEnter))
    {
        // Left before the tag came: it never comes.
        Timers.ClearTimer(PendingEnter);
        return;
    }
    // With a LeaveDelay of 0.5, a new overlap 0.2 seconds later finds this timer pending and
    // cancels it, so the tag never flickers.
    ChangeTagCount(Abilities, Rule.GetStateTag(), -1, LeaveDelay, PendingLeave, Timers);
}

// Cancels the pending changes only: Count and a tag already added stay as they are.
void FPlayerOverlapTracker::Clear(FTimerManager& Timers)
{
    Timers.ClearTimer(PendingEnter);
    Timers.ClearTimer(PendingLeave);
}
