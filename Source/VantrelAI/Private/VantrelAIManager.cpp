/*
 * Keeps two lists of weak references, the held agents and one exclusion circle per player, and
 * passes reaction tags on to an agent as a dynamic action. Entries whose agent or player is gone
 * are swept out when a hold, a release or a clear walks the list, so lookups must cope with stale
 * ones.
 */
#include "VantrelAIManager.h"
#include "OstraAIStub.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UVantrelAIManager, "VantrelAI")

void UVantrelAIManager::AIManagerHoldStub(UOstraAIStub* Stub, bool bHeld)
{
    if (!Stub)
    {
        return;
    }
    // Removing the agent before adding it keeps it in the list at most once; a release is the
    // removal alone.
    std::erase_if(HeldStubs, [Stub](const TWeakObjectPtr<UOstraAIStub>& Held) { return !Held.IsValid() || Held.Get() == Stub; });
    if (bHeld)
    {
        HeldStubs.emplace_back(Stub);
    }
}

bool UVantrelAIManager::IsStubHeld(const UOstraAIStub* Stub) const
{
    return Stub && std::any_of(HeldStubs.begin(), HeldStubs.end(), [Stub](const TWeakObjectPtr<UOstraAIStub>& Held) { return Held.Get() == Stub; });
}

void UVantrelAIManager::SendReaction(UOstraAIStub* Stub, FGameplayTag Reaction)
{
    if (!Stub || !Reaction.IsValid() || !Stub->IsReady())
    {
        return;
    }
    FGameplayTagContainer Action;
    Action.AddTag(Reaction);
    Stub->PerformDynamicAction(Action);
}

void UVantrelAIManager::RequestExclusionCircle(AActor* Player, const FVector& Centre, float Radius, AActor* Except)
{
    if (!Player)
    {
        return;
    }
    // A radius of 0 or less withdraws the player's circle instead of storing an empty one.
    if (Radius <= 0.0f)
    {
        ClearExclusionCircle(Player);
        return;
    }
    FExclusionCircle Circle{Player, Centre, Radius, Except};
    const auto Found = std::find_if(Circles.begin(), Circles.end(), [Player](const FExclusionCircle& Entry) { return Entry.Player.Get() == Player; });
    if (Found != Circles.end())
    {
        *Found = Circle;
        return;
    }
    Circles.push_back(Circle);
}

void UVantrelAIManager::ClearExclusionCircle(AActor* Player)
{
    std::erase_if(Circles, [Player](const FExclusionCircle& Entry) { return !Entry.Player.IsValid() || Entry.Player.Get() == Player; });
}

const UVantrelAIManager::FExclusionCircle* UVantrelAIManager::FindExclusionCircle(const AActor* Player) const
{
    const auto Found = std::find_if(Circles.begin(), Circles.end(), [Player](const FExclusionCircle& Entry) { return Player && Entry.Player.Get() == Player; });
    // The result points into the vector, so a later request or clear can invalidate it; use it at
    // once and do not keep it.
    return Found != Circles.end() ? &*Found : nullptr;
}
