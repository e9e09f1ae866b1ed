#include "World/QsWaterActor.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "AudioCharacterCommonBaseComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "Traversal/TraversalConsoleVariables.h"
#include "VantrelAbilityTags.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FActorInWaterData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, ActorPtr);
    QS_PROPERTY(S, ActorLocation);
    QS_PROPERTY(S, WaterHitLocation);
    QS_PROPERTY(S, bInDeepWaterTagApplied);
    QS_PROPERTY(S, bInAnyWaterTagApplied);
    QS_PROPERTY(S, bDidFirstUpdateWhenEnteredWater);
})
QS_IMPLEMENT_CLASS(AQsWaterActor, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorsInWater);
    QS_PROPERTY(C, InWaterTagApplicationDepth);
})

namespace
{
// Adds or removes one count of the loose tag when the wanted state differs from what the entry holds.
void SyncTag(UAbilitySystemComponent& Abilities, const FGameplayTag& Tag, bool bWanted, bool& bApplied)
{
    if (bWanted == bApplied)
    {
        return;
    }
    if (bWanted)
    {
        Abilities.AddLooseGameplayTag(Tag);
    }
    else
    {
        Abilities.RemoveLooseGameplayTag(Tag);
    }
    bApplied = bWanted;
}
} // namespace

float AQsWaterActor::GetDeepWaterDepth() const
{
    const float Override = TraversalCVars::WaterTraversalDepth();
    return Override >= 0.0f ? Override : InWaterTagApplicationDepth;
}

void AQsWaterActor::SetCharacterWaterDepth(const FActorInWaterData& Entry, float Depth) const
{
    const auto* Character = Cast<ACharacter>(Entry.ActorPtr.Get());
    if (!Character)
    {
        return;
    }
    if (auto* Audio = Character->FindComponentByClass<UAudioCharacterCommonBaseComponent>())
    {
        Audio->SetWaterDepth(std::clamp(Depth, 0.0f, 100.0f));
    }
}

void AQsWaterActor::UpdateActorWaterTags(FActorInWaterData& Entry, bool bLeaving) const
{
    const auto* Character = Cast<ACharacter>(Entry.ActorPtr.Get());
    if (!Character)
    {
        return;
    }
    const UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
    const float HalfHeight = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f;
    const float Bottom = float(Entry.ActorLocation.Z - double(HalfHeight));
    const float Depth = float(Entry.WaterHitLocation.Z - double(Bottom));
    SetCharacterWaterDepth(Entry, bLeaving ? 0.0f : Depth);
    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Character, true);
    if (!Abilities)
    {
        return;
    }
    SyncTag(*Abilities, TAG_Traversal_InDeepWater, !bLeaving && Depth > GetDeepWaterDepth(), Entry.bInDeepWaterTagApplied);
    SyncTag(*Abilities, TAG_Traversal_InWater, !bLeaving, Entry.bInAnyWaterTagApplied);
}
