/*
 * Keeps lists of the timed effects on the owner, one list per buff category plus one for debuffs,
 * in step with the owner's ability system. BeginPlay subscribes to two events: an applied effect
 * is sorted by its asset tags into AddBuff or AddDebuff, and a removed one is taken out of
 * whichever list holds its handle. Making room for a new buff doesn't touch the lists itself; it
 * asks the ability system to remove an effect and relies on the removal event to drop the entry.
 * Other code reads the lists through GetBuffs and FindCategory, or listens to OnBuffAdded and
 * OnBuffRemoved.
 */
#include "Abilities/Buffs/BuffContainerComponent.h"
#include "Abilities/Buffs/CharacterBuffCustomTimeProvider.h"
#include "VantrelAbilitySystemComponent.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPersistentGEComponent.h"
#include "VantrelStatsSettings.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_STRUCT(FCharacterBuff, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bIsDebuff);
    QS_PROPERTY(S, bShowWarningAnimation);
})
QS_IMPLEMENT_STRUCT(FCharacterBuffs, "Quillstone", [](auto& S) { QS_PROPERTY(S, Buffs); })
QS_IMPLEMENT_CLASS(UBuffContainerComponent, "Quillstone", [](auto& C) { QS_PROPERTY(C, Debuffs); })

namespace
{
const UGameplayEffect* EffectDefinitionOf(const UAbilitySystemComponent* Abilities, FActiveGameplayEffectHandle Handle)
{
    // A handle whose effect is no longer active resolves to null, as does a null component, so
    // callers must expect null.
    const FActiveGameplayEffect* Active = Abilities ? Abilities->GetActiveGameplayEffect(Handle) : nullptr;
    return Active ? Active->Spec.Def : nullptr;
}

bool ChangesTheSameAttributes(const UGameplayEffect* A, const UGameplayEffect* B)
{
    // Modifiers are compared position by position, so the same attributes in another order don't
    // count as the same. Magnitudes and operations are ignored. Effects without modifiers never
    // match, not even each other.
    if (!A || !B || A->Modifiers.empty() || A->Modifiers.size() != B->Modifiers.size())
    {
        return false;
    }
    for (size_t I = 0; I < A->Modifiers.size(); ++I)
    {
        if (!(A->Modifiers[I].Attribute == B->Modifiers[I].Attribute))
        {
            return false;
        }
    }
    return true;
}

// The first limit whose tag the category is or lies below.
const FBuffLimitConfig* FindLimit(const FGameplayTag& Category, bool bReplacingOnly)
{
    // The order of BuffLimits decides when several tags cover the category. With bReplacingOnly
    // set, limits without the replace flag are passed over, so the answer can differ from that of
    // a plain lookup.
    for (const auto& [Tag, Limit] : GetDefault<UVantrelStatsSettings>()->BuffLimits)
    {
        if (Category.MatchesTag(Tag) && (!bReplacingOnly || Limit.bTryReplaceSameAttribute))
        {
            return &Limit;
        }
    }
    return nullptr;
}
} // namespace

UBuffContainerComponent::UBuffContainerComponent()
{
    // The order matters: AddBuff files a tag under the first entry it matches. The broad
    // TAG_Character_Buff must stay behind the narrower buff tags, or it would take their buffs.
    const FGameplayTag Categories[] = {TAG_Character_Buff_Magical, TAG_Character_Buff_Consumable_Timed, TAG_Character_Buff_Consumable_Segmented,
                                       TAG_Character_Buff_ActiveAbility,  TAG_Character_Buff,                  TAG_Effect_StatusEffect};
    for (const FGameplayTag& Category : Categories)
    {
        Buffs.emplace_back(Category, FCharacterBuffs());
    }
}

void UBuffContainerComponent::GetBuffs(std::vector<FCharacterBuff>& OutBuffs) const
{
    // Assignment discards what the caller's vector held. Debuffs come first, then the buffs by
    // category, oldest first within each.
    OutBuffs = Debuffs.Buffs;
    for (const auto& [Category, List] : Buffs)
    {
        OutBuffs.insert(OutBuffs.end(), List.Buffs.begin(), List.Buffs.end());
    }
}

const FCharacterBuffs* UBuffContainerComponent::FindCategory(const FGameplayTag& Category) const
{
    // Equality, not MatchesTag: a tag that merely lies below a category finds nothing.
    const auto It = std::find_if(Buffs.begin(), Buffs.end(), [&](const auto& Entry) { return Entry.first == Category; });
    return It != Buffs.end() ? &It->second : nullptr;
}

void UBuffContainerComponent::BeginPlay()
{
    Super::BeginPlay();
    OwnerASC = Cast<UVantrelAbilitySystemComponent>(UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner()));
    if (UVantrelAbilitySystemComponent* Abilities = OwnerASC.Get())
    {
        AppliedHandle = Abilities->OnGameplayEffectAppliedDelegateToSelf.AddScopedUObject(this, &UBuffContainerComponent::OnEffectApplied);
        RemovedHandle = Abilities->OnAnyGameplayEffectRemovedDelegate().AddScopedUObject(this, &UBuffContainerComponent::OnEffectRemoved);
    }
}

void UBuffContainerComponent::EndPlay(EEndPlayReason Reason)
{
    AppliedHandle.Reset();
    RemovedHandle.Reset();
    Super::EndPlay(Reason);
}

void UBuffContainerComponent::OnEffectApplied(UAbilitySystemComponent* Component, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle)
{
    // The definition is looked up through the handle, so an effect that is already gone again is
    // ignored. Instant effects never stay active and have no place in a list.
    const UGameplayEffect* Definition = EffectDefinitionOf(Component, Handle);
    if (!Definition || Definition->DurationPolicy == EGameplayEffectDurationType::Instant)
    {
        return;
    }
    const FGameplayTagContainer Tags = Definition->GetAssetTags();
    // The first buff or debuff tag in the container settles where the effect goes. Status effect
    // tags are tried in a second pass, so an effect with both a status and a debuff tag lands
    // among the debuffs whatever the tag order.
    for (const FGameplayTag& Tag : Tags)
    {
        if (Tag.MatchesTag(TAG_Character_Buff))
        {
            AddBuff(Spec, Handle, Tag);
            return;
        }
        if (Tag.MatchesTag(TAG_Character_Debuff))
        {
            AddDebuff(Spec, Handle);
            return;
        }
    }
    for (const FGameplayTag& Tag : Tags)
    {
        if (Tag.MatchesTag(TAG_Effect_StatusEffect))
        {
            AddBuff(Spec, Handle, Tag);
            return;
        }
    }
}

FCharacterBuff UBuffContainerComponent::MakeEntry(const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle) const
{
    FCharacterBuff Entry;
    // The entry holds its own copy of the spec, so it can still be read while the effect is being
    // removed.
    Entry.Spec = Spec;
    Entry.ActiveGameplayEffectHandle = Handle;
    Entry.PersistentComponent = Spec.Def ? Spec.Def->FindComponent<UVantrelPersistentGEComponent>() : nullptr;
    Entry.CustomTimeProvider = UCharacterBuffCustomTimeProvider::FindOn(Spec.Def);
    return Entry;
}

int32 UBuffContainerComponent::GetLimit(const FGameplayTag& Category) const
{
    const UVantrelAbilitySystemComponent* Abilities = OwnerASC.Get();
    const FBuffLimitConfig* Limit = Abilities ? FindLimit(Category, false) : nullptr;
    if (!Limit)
    {
        // Without a limit the answer is the largest int32, which keeps the size check in MakeRoom
        // from being met.
        return std::numeric_limits<int32>::max();
    }
    const float Increased = Limit->IncreasingAttribute.IsValid() ? Abilities->GetNumericAttribute(Limit->IncreasingAttribute) : 0.0f;
    // The attribute replaces the default when it is larger; the two aren't added. It is cut to a
    // whole number first: a default of 3 with an attribute of 5.8 gives 5, and with 2.0 it stays
    // 3.
    return std::max(Limit->Default, int32(Increased));
}

// Removes at most one buff per call. A buff that changes the same attributes is preferred; only
// when none is found does the size limit count.
void UBuffContainerComponent::MakeRoom(const FGameplayTag& Category, const UGameplayEffect* Definition)
{
    UVantrelAbilitySystemComponent* Abilities = OwnerASC.Get();
    const FCharacterBuffs* List = FindCategory(Category);
    if (!Abilities || !List)
    {
        return;
    }
    // Either removal comes back through OnEffectRemoved at once, which takes the entry out of the list.
    if (FindLimit(Category, true))
    {
        // Searched from the newest entry back. The return right after the removal is needed
        // because the removal erases from the list being walked, which leaves the iterator
        // invalid.
        for (auto It = List->Buffs.rbegin(); It != List->Buffs.rend(); ++It)
        {
            if (ChangesTheSameAttributes(It->Spec.Def, Definition))
            {
                Abilities->RemoveActiveGameplayEffect(It->ActiveGameplayEffectHandle, -1);
                return;
            }
        }
    }
    // With a limit of 3 and 3 entries, the oldest one at the front goes, so the new buff brings
    // the list back to 3. The empty check protects front() when the limit is 0.
    if (!List->Buffs.empty() && int32(List->Buffs.size()) >= GetLimit(Category))
    {
        Abilities->RemoveActiveGameplayEffect(List->Buffs.front().ActiveGameplayEffectHandle, -1);
    }
}

void UBuffContainerComponent::AddBuff(const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle, const FGameplayTag& Tag)
{
    const auto Category = std::find_if(Buffs.begin(), Buffs.end(), [&](const auto& Entry) { return Tag.MatchesTag(Entry.first); });
    if (Category == Buffs.end())
    {
        return;
    }
    const FGameplayTag CategoryTag = Category->first;
    if (const FCharacterBuffs* Exact = FindCategory(Tag))
    {
        if (std::any_of(Exact->Buffs.begin(), Exact->Buffs.end(), [&](const FCharacterBuff& B) { return B.ActiveGameplayEffectHandle == Handle; }))
        {
            return;
        }
    }
    const UVantrelAbilitySystemComponent* Abilities = OwnerASC.Get();
    // While persistent effects are being restored nothing is evicted, so one restored buff can't
    // push out another.
    if (!Abilities || !Abilities->bRestoringPersistentEffects)
    {
        MakeRoom(CategoryTag, EffectDefinitionOf(Abilities, Handle));
    }
    // The removal above may have changed the list: found again.
    FCharacterBuffs& List = const_cast<FCharacterBuffs&>(*FindCategory(CategoryTag));
    // An effect that can't stack beyond 1 is listed once per category, even when it is applied
    // again under a new handle. Effects with another stack limit get an entry for each handle.
    for (const FCharacterBuff& Existing : List.Buffs)
    {
        const UGameplayEffect* Definition = EffectDefinitionOf(Abilities, Handle);
        if (!Definition || (Definition->StackLimitCount == 1 && Existing.Spec.Def == Definition))
        {
            return;
        }
    }
    List.Buffs.push_back(MakeEntry(Spec, Handle));
    // Sent after the entry is stored, so a listener that calls GetBuffs already finds it there.
    OnBuffAdded.Broadcast(List.Buffs.back());
}

void UBuffContainerComponent::AddDebuff(const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle)
{
    if (!Spec.Def || !Spec.Def->GetAssetTags().HasTag(TAG_Character_Debuff))
    {
        return;
    }
    // A handle that is already listed is neither added nor announced again. Unlike buffs, debuffs
    // have no size limit and never replace one another.
    if (std::any_of(Debuffs.Buffs.begin(), Debuffs.Buffs.end(), [&](const FCharacterBuff& B) { return B.ActiveGameplayEffectHandle == Handle; }))
    {
        return;
    }
    FCharacterBuff Entry = MakeEntry(Spec, Handle);
    Entry.bIsDebuff = true;
    Entry.bShowWarningAnimation = Spec.Def->GetAssetTags().HasTag(TAG_Character_Debuff_ShowWarning);
    Debuffs.Buffs.push_back(Entry);
    OnBuffAdded.Broadcast(Entry);
}

void UBuffContainerComponent::OnEffectRemoved(const FActiveGameplayEffect& Effect)
{
    auto RemoveFrom = [&](FCharacterBuffs& List) {
        const auto It = std::find_if(List.Buffs.begin(), List.Buffs.end(), [&](const FCharacterBuff& B) { return B.ActiveGameplayEffectHandle == Effect.Handle; });
        if (It == List.Buffs.end())
        {
            return false;
        }
        // Listeners get a copy and are called while the entry is still listed, so GetBuffs called
        // from one of them still returns it. The erase searches by handle again instead of using
        // the iterator, which a listener's changes could have made invalid.
        const FCharacterBuff Removed = *It;
        OnBuffRemoved.Broadcast(Removed);
        std::erase_if(List.Buffs, [&](const FCharacterBuff& B) { return B.ActiveGameplayEffectHandle == Effect.Handle; });
        return true;
    };
    // The search ends at the first category that held the handle; debuffs are tried only when no
    // buff list did.
    for (auto& [Category, List] : Buffs)
    {
        if (RemoveFrom(List))
        {
            return;
        }
    }
    RemoveFrom(Debuffs);
}
