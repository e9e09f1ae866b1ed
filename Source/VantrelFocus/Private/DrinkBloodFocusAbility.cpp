/*
 * Answers what a blood drinking ability asks about its target: the health share for an escape, the
 * custom animation of its creature type and the set of drinking animations that fits it. Custom
 * animations come from the ability's own list. Drinking animations come from the settings, tried
 * from the most specific source down to a default, so a caller gets a reference even without a
 * target.
 */
#include "DrinkBloodFocusAbility.h"
#include "DrinkBloodSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Creatures/CreatureInterface.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/PawnDefinitionBase.h"
#include "Animation/AnimSequence.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FDrinkBloodCreatureAnim, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, InstigatorAnimMontage);
    QS_PROPERTY(S, InstigatorAnim);
    QS_PROPERTY(S, Anim);
    QS_PROPERTY(S, SupportedCreatureTypes);
})
QS_IMPLEMENT_CLASS(UDrinkBloodFocusAbility, "VantrelFocus", [](auto& C) {
    QS_PROPERTY(C, CustomCreatureAnims);
    QS_PROPERTY(C, BossEscapeHealthPercentage);
})

float UDrinkBloodFocusAbility::GetMinHealthPercentageToEscape() const
{
    // The game's characters are the creatures that carry a definition; the definition says whether it is a boss.
    AActor* Target = TargetActor.Get();
    // The chain gives null as soon as one link is missing, and a missing definition ends in -1
    // below, the same answer as for a target that is no boss.
    auto* Defined = Target && Cast<ICreatureInterface>(Target) ? Cast<IDefinedNPCInterface>(Target) : nullptr;
    const UClass* DefinitionClass = Defined ? Defined->GetDefinitionClass() : nullptr;
    // The boss flag is read from the definition class's default object, so no instance of the
    // definition is needed.
    const auto* Definition =
        DefinitionClass && DefinitionClass->IsChildOf(UPawnDefinitionBase::StaticClass()) ? Cast<UPawnDefinitionBase>(DefinitionClass->GetDefaultObject()) : nullptr;
    return Definition && Definition->IsBoss() ? BossEscapeHealthPercentage : -1.0f;
}

namespace
{
// A key whose soft pointer is null counts as not found, so the caller goes on to its next source.
template <typename K>
const TSoftObjectPtr<UBloodDrinkableAnims>* FindSet(const std::map<K, TSoftObjectPtr<UBloodDrinkableAnims>>& Map, const K& Key)
{
    const auto It = Map.find(Key);
    return It != Map.end() && !It->second.IsNull() ? &It->second : nullptr;
}
} // namespace

// The first entry in list order that supports the creature type wins. The pointer leads into
// CustomCreatureAnims and ends with a change to that list.
const FDrinkBloodCreatureAnim* UDrinkBloodFocusAbility::FindCustomCreatureAnim() const
{
    const auto* Creature = dynamic_cast<const ICreatureInterface*>(TargetActor.Get());
    if (!Creature)
    {
        return nullptr;
    }
    const FName Type = Creature->GetCreatureType();
    for (const FDrinkBloodCreatureAnim& Entry : CustomCreatureAnims)
    {
        if (Entry.SupportedCreatureTypes.Contains(Type))
        {
            return &Entry;
        }
    }
    return nullptr;
}

UAnimSequence* UDrinkBloodFocusAbility::GetCreatureCustomAnim() const
{
    const FDrinkBloodCreatureAnim* Entry = FindCustomCreatureAnim();
    return Entry ? Entry->Anim.Get() : nullptr;
}

UAnimMontage* UDrinkBloodFocusAbility::GetInstigatorCustomAnimMontage() const
{
    const FDrinkBloodCreatureAnim* Entry = FindCustomCreatureAnim();
    return Entry ? Entry->InstigatorAnimMontage.Get() : nullptr;
}

// Tries the identification tags, then the stub's body type, then the creature type, and last the
// default. The result refers into the settings' default object and is not a copy.
const TSoftObjectPtr<UBloodDrinkableAnims>& UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(const AActor* Target)
{
    const UDrinkBloodSettings* Settings = GetDefault<UDrinkBloodSettings>();
    if (!Target)
    {
        return Settings->DefaultDrinkableAnims;
    }
    if (const UAbilitySystemComponent* Abilities = Target->FindComponentByClass<UAbilitySystemComponent>())
    {
        // Several tags may match; the first in the container's order decides.
        for (const auto& [Tag, Anims] : Settings->IdentificationTagDrinkableAnims)
        {
            if (Abilities->HasMatchingGameplayTag(Tag))
            {
                return Anims;
            }
        }
    }
    const UActorStubComponent* StubComponent = Target->FindComponentByClass<UActorStubComponent>();
    if (const UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr)
    {
        if (const auto* Found = FindSet(Settings->BodyTypesDrinkableAnims, Stub->GetBodyTypeName()))
        {
            return *Found;
        }
    }
    if (const auto* Creature = dynamic_cast<const ICreatureInterface*>(Target))
    {
        if (const auto* Found = FindSet(Settings->CreaturesDrinkableAnims, Creature->GetCreatureType()))
        {
            return *Found;
        }
    }
    return Settings->DefaultDrinkableAnims;
}
