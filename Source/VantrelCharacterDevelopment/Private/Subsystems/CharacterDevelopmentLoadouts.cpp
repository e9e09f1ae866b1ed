// The loadout half of character development: traits in typed slots, their focus abilities granted to the player,
// automatic equipping, demo and default abilities, and the player pawn's set-up.
#include "CharDevAttributeSet.h"
#include "FactsDB.h"
#include "FocusAbilityBase.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "QuestSystemInterface.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "InventoryComponent.h"
#include "TraitAsset.h"
#include "VantrelCharacterDevelopmentConsoleVariables.h"
#include "VantrelCharacterDevelopmentSettings.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Content/AssetManager.h"
#include "Core/Random.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include <algorithm>

namespace
{
bool IsAbilityClass(const UClass* Class) { return Class && Class->IsChildOf(UGameplayAbility::StaticClass()); }

// The constness is removed only for the cast and put back in the result. Null and abilities that
// are not focus abilities both give null.
const UFocusAbilityBase* AsFocusAbility(const UGameplayAbility* Ability) { return Ability ? Cast<UFocusAbilityBase>(const_cast<UGameplayAbility*>(Ability)) : nullptr; }

bool IsPassiveFocusAbility(const UGameplayAbility* Ability)
{
    const UFocusAbilityBase* Focus = AsFocusAbility(Ability);
    return Focus && Focus->IsAbilityPassive();
}

// Maps a slot type to the attribute that holds its number of slots. Other types give an invalid
// attribute, which GetEquippedAbilityTypeLimit turns into a limit of 0.
FGameplayAttribute SlotLimitAttribute(ECharacterDevelopmentAbilityType Type)
{
    switch (Type)
    {
    case ECharacterDevelopmentAbilityType::Combat:
        return UCharDevAttributeSet::GetSwordFocusAbilitiesPreparedLimitAttribute();
    case ECharacterDevelopmentAbilityType::Vampire:
        return UCharDevAttributeSet::GetMorheskFocusAbilitiesPreparedLimitAttribute();
    case ECharacterDevelopmentAbilityType::Magic:
        return UCharDevAttributeSet::GetSpellFocusAbilitiesPreparedLimitAttribute();
    default:
        return FGameplayAttribute();
    }
}
} // namespace

// Scales a random number to 0 to Count - 1, with the product in 64 bits so that it cannot
// overflow. With Count 4, the highest random value gives 4, which the minimum lowers to 3. Count
// must be at least 1, since 0 would give -1.
int32 UCharacterDevelopmentSubsystem::PickIndex(int32 Count) { return std::min(int32(int64(FMath::Rand()) * Count / FMath::RandMax), Count - 1); }

// Asks the set of equipped names, not the slots, so it also holds for traits that are equipped
// without taking a slot.
bool UCharacterDevelopmentSubsystem::IsTraitEquipped(const UTraitAsset* Trait) const { return Trait && PersistentData.EquippedTraits.Contains(Trait->Skill_ID); }

// A slot counts as filled only when its name leads to a known trait. A negative number, a slot
// beyond the list, an empty name and an unknown name all count as not equipped.
bool UCharacterDevelopmentSubsystem::IsTraitSlotEquipped(ECharacterDevelopmentAbilityType Type, int32 SlotId) const
{
    const std::vector<FName>* Slots = PersistentData.UserEquippedTraits.Find(Type);
    return Slots && SlotId >= 0 && size_t(SlotId) < Slots->size() && GetTrait((*Slots)[size_t(SlotId)]) != nullptr;
}

// The limit is an attribute of the player's ability system, cut to a whole number, so 2.9 allows 2
// slots. With no player component or no attribute set for it the limit is 0, and no trait can be
// put in a slot.
int32 UCharacterDevelopmentSubsystem::GetEquippedAbilityTypeLimit(ECharacterDevelopmentAbilityType Type) const
{
    const UAbilitySystemComponent* Component = PlayerASC.Get();
    const FGameplayAttribute Attribute = SlotLimitAttribute(Type);
    return Component && Attribute.IsValid() && Component->HasAttributeSetForAttribute(Attribute) ? int32(Component->GetNumericAttribute(Attribute)) : 0;
}

// Counts the filled slots, not the length of the list: two known traits with an empty slot between
// them give 2.
int32 UCharacterDevelopmentSubsystem::GetEquippedAbilityTypeCount(ECharacterDevelopmentAbilityType Type) const
{
    const std::vector<FName>* Slots = PersistentData.UserEquippedTraits.Find(Type);
    return Slots ? int32(std::count_if(Slots->begin(), Slots->end(), [this](FName Id) { return GetTrait(Id) != nullptr; })) : 0;
}

int32 UCharacterDevelopmentSubsystem::GetEquippedAbilitiesCount() const
{
    int32 Count = 0;
    for (const auto& Entry : PersistentData.UserEquippedTraits)
    {
        Count += GetEquippedAbilityTypeCount(Entry.first);
    }
    return Count;
}

// Keeps two records in step: the slot lists by type, where the position is the slot, and the set
// of equipped names. Then it grants or clears the ability and tells the listeners. A negative
// SlotId asks for the first free slot. False means the request was not carried out: no trait, no
// change without bForce, or no usable slot.
bool UCharacterDevelopmentSubsystem::SetTraitEquipped(UTraitAsset* Trait, bool bEquipped, bool bForce, int32 SlotId)
{
    // bForce lets a trait already in the wanted state run through again, which clears its ability
    // and grants it anew.
    if (!Trait || (!bForce && bEquipped == IsTraitEquipped(Trait)))
    {
        return false;
    }
    const FName Id = Trait->Skill_ID;
    std::vector<FName>* Slots = PersistentData.UserEquippedTraits.Find(Trait->SkillType);
    if (!Slots)
    {
        Slots = &PersistentData.UserEquippedTraits.Add(Trait->SkillType, {});
    }
    // Traits equipped without slot cost pass over all the slot handling, so the limit does not
    // hold them back.
    if (!Trait->AlwaysEquippedWithoutSlotCost)
    {
        auto Own = std::find(Slots->begin(), Slots->end(), Id);
        // A trait that already has a slot keeps it, so a forced equip neither needs a free slot
        // nor pushes another trait out.
        if (bEquipped && Own == Slots->end())
        {
            const int32 Limit = GetEquippedAbilityTypeLimit(Trait->SkillType);
            if (SlotId < 0)
            {
                for (int32 I = 0; I < Limit && SlotId < 0; ++I)
                {
                    // A slot is free when it lies beyond the list, is empty or names an unknown
                    // trait. With a limit of 3 and a list of one known trait, slot 0 is taken and
                    // slot 1 is chosen, although the list does not reach that far yet.
                    if (size_t(I) >= Slots->size() || (*Slots)[size_t(I)].IsNone() || !GetTrait((*Slots)[size_t(I)]))
                    {
                        SlotId = I;
                    }
                }
                if (SlotId < 0)
                {
                    return false;
                }
            }
            // Holds for a slot the caller named; one found by the search above is already below
            // the limit.
            if (SlotId >= Limit)
            {
                return false;
            }
            if (size_t(SlotId) >= Slots->size())
            {
                // The slots in between are filled with empty names: asking for slot 2 of an empty
                // list makes three entries, of which the first two stay free.
                Slots->resize(size_t(SlotId) + 1);
            }
            // The trait the slot held leaves it wholly, so no ability stays granted without a slot.
            if (UTraitAsset* Replaced = GetTrait((*Slots)[size_t(SlotId)]); Replaced && Replaced != Trait)
            {
                (*Slots)[size_t(SlotId)] = FName();
                // The replaced trait is out of both records before its ability is cleared, so the
                // total that SetCombatFocusAbilityActive sends out no longer includes it.
                PersistentData.EquippedTraits.Remove(Replaced->Skill_ID);
                SetCombatFocusAbilityActive(Replaced, false, PersistentData.bUseDemoActiveAbilities);
                OnTraitEquippedChanged.Broadcast(Replaced, false, SlotId);
                // A listener may have changed the slots.
                Slots = PersistentData.UserEquippedTraits.Find(Trait->SkillType);
                // The list is looked up and measured again, because a pointer or size taken before
                // the broadcast may no longer hold.
                if (!Slots || size_t(SlotId) >= Slots->size())
                {
                    return false;
                }
            }
            (*Slots)[size_t(SlotId)] = Id;
        }
        else if (!bEquipped && Own != Slots->end())
        {
            *Own = FName();
        }
    }
    // The records are settled before the ability changes: the call below counts filled slots for
    // its own event, and listeners may ask whether the trait is equipped.
    if (bEquipped)
    {
        PersistentData.EquippedTraits.Add(Id);
    }
    else
    {
        PersistentData.EquippedTraits.Remove(Id);
    }
    SetCombatFocusAbilityActive(Trait, bEquipped, PersistentData.bUseDemoActiveAbilities);
    // Traits without a slot report -1 in place of a slot number.
    OnTraitEquippedChanged.Broadcast(Trait, bEquipped, Trait->AlwaysEquippedWithoutSlotCost ? -1 : SlotId);
    return true;
}

// Grants or clears the ability of one trait. It clears first in both directions, so activating
// twice does not leave two copies and the new grant takes the trait's present level. Without a
// player component nothing happens here, though SetTraitEquipped still records the trait as
// equipped.
void UCharacterDevelopmentSubsystem::SetCombatFocusAbilityActive(UTraitAsset* Trait, bool bActive, bool bDemo)
{
    UAbilitySystemComponent* Component = PlayerASC.Get();
    if (!Trait || !Component)
    {
        return;
    }
    // The demo class is used only when it is a real ability class, so a trait without one keeps
    // its normal ability in demo mode.
    const UClass* Class = bDemo && IsAbilityClass(Trait->CombatFocusAbilityDEMO.Get()) ? Trait->CombatFocusAbilityDEMO.Get() : Trait->CombatFocusAbility.Get();
    if (!IsAbilityClass(Class))
    {
        return;
    }
    for (const FGameplayAbilitySpec& Spec : Component->GetActivatableAbilities())
    {
        if (Spec.Ability && Spec.Ability->GetClass() == Class)
        {
            Component->ClearAbility(Spec.Handle);
            // Clearing can change the list being walked, so the loop must end right after it.
            break;
        }
    }
    TraitToGrantedAbilityMap.erase(Trait);
    if (bActive)
    {
        const FGameplayAbilitySpecHandle Handle =
            Component->GiveAbility(FGameplayAbilitySpec(TSubclassOf<UGameplayAbility>(const_cast<UClass*>(Class)), GetTraitLevel(Trait), INDEX_NONE, Component->GetOwner()));
        // GiveAbility returns only a handle; the spec is looked up to reach the instance the
        // component made. When no spec is found, the maps get no entry.
        if (const FGameplayAbilitySpec* Spec = Component->FindAbilitySpecFromHandle(Handle))
        {
            UGameplayAbility* Ability = Spec->GetPrimaryInstance();
            // The two maps answer opposite questions: which trait stands behind an ability, and
            // which ability a trait was granted.
            AbilityToTraitMap[Ability] = Trait;
            TraitToGrantedAbilityMap[Trait] = Ability;
        }
    }
    // The two numbers count different things. Passive counts granted passive focus abilities,
    // including those of traits without a slot; Total counts the filled slots of the three types.
    // One passive trait without slot cost and two filled slots with active abilities give 1 and 2.
    int32 Passive = 0;
    for (const FGameplayAbilitySpec& Spec : Component->GetActivatableAbilities())
    {
        Passive += IsPassiveFocusAbility(Spec.GetPrimaryInstance()) ? 1 : 0;
    }
    const int32 Total = GetEquippedAbilityTypeCount(ECharacterDevelopmentAbilityType::Magic) + GetEquippedAbilityTypeCount(ECharacterDevelopmentAbilityType::Vampire) +
                        GetEquippedAbilityTypeCount(ECharacterDevelopmentAbilityType::Combat);
    OnActiveAbilityChanged.Broadcast(Passive, Total);
}

// Gives the granted instance if there is one. Otherwise it gives the default object of the trait's
// normal ability class, which is shared by that class and is meant for reading, for example its
// icon, not for changing.
UGameplayAbility* UCharacterDevelopmentSubsystem::GetTraitGameplayAbility(const UTraitAsset* Trait) const
{
    if (!Trait)
    {
        return nullptr;
    }
    if (auto It = TraitToGrantedAbilityMap.find(Trait); It != TraitToGrantedAbilityMap.end())
    {
        return It->second;
    }
    const UClass* Class = Trait->CombatFocusAbility.Get();
    return IsAbilityClass(Class) ? static_cast<UGameplayAbility*>(const_cast<UObject*>(Class->GetDefaultObject())) : nullptr;
}

// The result has one entry per slot up to the general quantity limit, and its index is the slot
// number. Empty slots and traits without a granted ability stay null, so the entries behind them
// do not move up.
void UCharacterDevelopmentSubsystem::GetUserEquippedAbilities(ECharacterDevelopmentAbilityType Type, std::vector<UGameplayAbility*>& OutAbilities) const
{
    OutAbilities.assign(size_t(GetEquippedQuantityLimit()), nullptr);
    const std::vector<FName>* Slots = PersistentData.UserEquippedTraits.Find(Type);
    for (size_t I = 0; Slots && I < Slots->size() && I < OutAbilities.size(); ++I)
    {
        const UTraitAsset* Trait = GetTrait((*Slots)[I]);
        // A missing trait is given the end iterator, so it takes the same null path as a trait
        // without a grant.
        auto It = Trait ? TraitToGrantedAbilityMap.find(Trait) : TraitToGrantedAbilityMap.end();
        OutAbilities[I] = It == TraitToGrantedAbilityMap.end() ? nullptr : It->second;
    }
}

// Follows the order of the skill rows and keeps a null for a trait that is not granted.
// GetEquippedAbilityIdx counts positions with the same test in the same order, so the two must
// change together.
void UCharacterDevelopmentSubsystem::GetAlwaysEquippedAbilities(ECharacterDevelopmentAbilityType Type, std::vector<UGameplayAbility*>& OutAbilities) const
{
    OutAbilities.clear();
    for (const auto& [Id, Row] : AbilitySkillRows)
    {
        if (Row.Trait && Row.Trait->AlwaysEquippedWithoutSlotCost && Row.Trait->SkillType == Type)
        {
            auto It = TraitToGrantedAbilityMap.find(Row.Trait);
            OutAbilities.push_back(It == TraitToGrantedAbilityMap.end() ? nullptr : It->second);
        }
    }
}

void UCharacterDevelopmentSubsystem::GetEquippedAbilities(ECharacterDevelopmentAbilityType Type, bool bUserEquipped, std::vector<UGameplayAbility*>& OutAbilities) const
{
    if (bUserEquipped)
    {
        GetUserEquippedAbilities(Type, OutAbilities);
    }
    else
    {
        GetAlwaysEquippedAbilities(Type, OutAbilities);
    }
}

// One index covers both groups: user slots first, then the traits without slot cost. With a
// quantity limit of 4, index 3 is the last user slot and index 5 is entry 1 of the second group.
// An index beyond either list gives null.
UGameplayAbility* UCharacterDevelopmentSubsystem::GetEquippedAbility(ECharacterDevelopmentAbilityType Type, int32 SlotIdx) const
{
    if (SlotIdx < 0)
    {
        return nullptr;
    }
    std::vector<UGameplayAbility*> Abilities;
    const bool bUser = SlotIdx < GetEquippedQuantityLimit();
    GetEquippedAbilities(Type, bUser, Abilities);
    const size_t Index = size_t(bUser ? SlotIdx : SlotIdx - GetEquippedQuantityLimit());
    return Index < Abilities.size() ? Abilities[Index] : nullptr;
}

// The reverse of GetEquippedAbility: a slot number, or the quantity limit plus the position among
// the traits of the same type without slot cost. With a limit of 4, the second such trait has
// index 5. A trait found in neither group gives -1.
int32 UCharacterDevelopmentSubsystem::GetEquippedAbilityIdx(const UTraitAsset* Trait) const
{
    if (!Trait)
    {
        return -1;
    }
    if (const std::vector<FName>* Slots = PersistentData.UserEquippedTraits.Find(Trait->SkillType))
    {
        if (auto It = std::find(Slots->begin(), Slots->end(), Trait->Skill_ID); It != Slots->end())
        {
            return int32(It - Slots->begin());
        }
    }
    if (Trait->AlwaysEquippedWithoutSlotCost)
    {
        int32 Position = 0;
        for (const auto& [Id, Row] : AbilitySkillRows)
        {
            if (Row.Trait == Trait)
            {
                return GetEquippedQuantityLimit() + Position;
            }
            // Only rows that GetAlwaysEquippedAbilities would list move the position on; counting
            // others would shift the index away from its entry.
            Position += Row.Trait && Row.Trait->AlwaysEquippedWithoutSlotCost && Row.Trait->SkillType == Trait->SkillType ? 1 : 0;
        }
    }
    return -1;
}

// Lists traits with at least level 1 that need a slot. Those already in a slot are included, so
// callers that want a new one must pass over them, as TryAutoEquipSlot does.
void UCharacterDevelopmentSubsystem::GetEquippableTraits(ECharacterDevelopmentAbilityType Type, std::vector<UTraitAsset*>& OutTraits) const
{
    OutTraits.clear();
    for (const auto& [Id, Row] : AbilitySkillRows)
    {
        if (Row.Trait && Row.Trait->SkillType == Type && GetTraitLevel(Row.Trait) > 0 && !Row.Trait->AlwaysEquippedWithoutSlotCost)
        {
            OutTraits.push_back(Row.Trait);
        }
    }
}

// The entries match GetEquippableTraits one to one. A trait without a grant contributes its class
// default object, or null when it has no ability class.
void UCharacterDevelopmentSubsystem::GetEquippableAbilities(ECharacterDevelopmentAbilityType Type, std::vector<UGameplayAbility*>& OutAbilities) const
{
    std::vector<UTraitAsset*> Traits;
    GetEquippableTraits(Type, Traits);
    OutAbilities.clear();
    for (const UTraitAsset* Trait : Traits)
    {
        OutAbilities.push_back(GetTraitGameplayAbility(Trait));
    }
}

// Picks among the active focus abilities only. When there are none, the ability is null and the
// level 1.
void UCharacterDevelopmentSubsystem::GetRandomEquippableAbility(ECharacterDevelopmentAbilityType Type, UGameplayAbility*& OutAbility, int32& OutAbilityLevel) const
{
    OutAbility = nullptr;
    OutAbilityLevel = 1;
    std::vector<UGameplayAbility*> Abilities;
    GetEquippableAbilities(Type, Abilities);
    // Null entries go as well, since AsFocusAbility gives null for them.
    std::erase_if(Abilities, [](const UGameplayAbility* Ability) { return !AsFocusAbility(Ability) || IsPassiveFocusAbility(Ability); });
    if (Abilities.empty())
    {
        return;
    }
    OutAbility = Abilities[size_t(PickIndex(int32(Abilities.size())))];
    // The map is filled when abilities are granted; one that is not found there keeps level 1.
    if (auto It = AbilityToTraitMap.find(OutAbility); It != AbilityToTraitMap.end())
    {
        OutAbilityLevel = GetTraitLevel(It->second);
    }
}

// The trait's own icon comes first, then that of its focus ability. The second also works for a
// trait not granted yet, because GetTraitGameplayAbility falls back to the class default object.
TSoftObjectPtr<UPaperSprite> UCharacterDevelopmentSubsystem::GetTraitIconSprite(FName TraitID) const
{
    const UTraitAsset* Trait = GetTrait(TraitID);
    if (!Trait)
    {
        return {};
    }
    if (!Trait->IconSprite.IsNull())
    {
        return Trait->IconSprite;
    }
    const UFocusAbilityBase* Focus = AsFocusAbility(GetTraitGameplayAbility(Trait));
    return Focus ? Focus->GetIconSprite() : TSoftObjectPtr<UPaperSprite>();
}

// Returns a copy of the row, and a default row when the ability, its trait or the row is not
// known.
FCharDevAbilitySkillTabRow UCharacterDevelopmentSubsystem::GetAbilitySkillDataByActiveAbility(const UGameplayAbility* Ability) const
{
    auto It = AbilityToTraitMap.find(Ability);
    const FCharDevAbilitySkillTabRow* Row = It == AbilityToTraitMap.end() || !It->second ? nullptr : AbilitySkillRows.Find(It->second->Skill_ID);
    return Row ? *Row : FCharDevAbilitySkillTabRow();
}

// --- auto-equip ---

bool UCharacterDevelopmentSubsystem::CanAutoEquipAbilities() const
{
    if (!bBoundToAutoEquipEvents)
    {
        return false;
    }
    const UGameInstance* GameInstance = GetGameInstance();
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
    // Automatic equipping is allowed unless the fact exists with a value above 0. A value of 0, a
    // missing fact or a missing quest system all allow it.
    return !Facts || !Facts->FactDoesExist(TAG_Fact_CharDev_DisableActiveAbilitiesAutoEquip) || Facts->FactGetInt(TAG_Fact_CharDev_DisableActiveAbilitiesAutoEquip) <= 0;
}

// Drops the present bindings before adding new ones, so calling it twice with true leaves one
// handler for each slot type. The handles belong to the component PlayerASC points to, so this has
// to be called with false before that pointer changes.
void UCharacterDevelopmentSubsystem::SetBoundToAutoEquipEvents(bool bBound)
{
    bBoundToAutoEquipEvents = bBound;
    UAbilitySystemComponent* Component = PlayerASC.Get();
    for (const auto& [Attribute, Handle] : SlotLimitHandles)
    {
        if (Component)
        {
            Component->GetGameplayAttributeValueChangeDelegate(Attribute).Remove(Handle);
        }
    }
    // Emptied even when the component is gone, because the handles mean nothing to the next one.
    SlotLimitHandles.clear();
    if (!bBound || !Component)
    {
        return;
    }
    for (ECharacterDevelopmentAbilityType Type :
         {ECharacterDevelopmentAbilityType::Combat, ECharacterDevelopmentAbilityType::Magic, ECharacterDevelopmentAbilityType::Vampire})
    {
        const FGameplayAttribute Attribute = SlotLimitAttribute(Type);
        // The weak binding keeps the handler from running after this subsystem has been destroyed.
        const FDelegateHandle Handle = Component->GetGameplayAttributeValueChangeDelegate(Attribute).AddWeakLambda(
            this, [this, Type](const FOnAttributeChangeData& Data) { OnSlotLimitChanged(Type, Data.NewValue); });
        SlotLimitHandles.emplace_back(Attribute, Handle);
    }
}

// Slots count from 0, so a limit that rises from 2 to 3 tries slot 2.
void UCharacterDevelopmentSubsystem::OnSlotLimitChanged(ECharacterDevelopmentAbilityType Type, float NewLimit)
{
    // The newest slot; a lowered limit unequips nothing.
    TryAutoEquipSlot(Type, int32(NewLimit) - 1);
}

// Tries the traits in skill row order until one is accepted. One that is already equipped is
// turned down by SetTraitEquipped, because bForce is false, so the slot goes to the first trait
// that is not equipped yet.
void UCharacterDevelopmentSubsystem::TryAutoEquipSlot(ECharacterDevelopmentAbilityType Type, int32 SlotId)
{
    if (!CanAutoEquipAbilities() || IsTraitSlotEquipped(Type, SlotId))
    {
        return;
    }
    std::vector<UTraitAsset*> Traits;
    GetEquippableTraits(Type, Traits);
    for (UTraitAsset* Trait : Traits)
    {
        if (SetTraitEquipped(Trait, true, false, SlotId))
        {
            return;
        }
    }
}

// --- demo and default abilities, modes, melee actions ---

void UCharacterDevelopmentSubsystem::SetUseDemoActiveAbilities(bool bDemoAA)
{
    // Without a change there is nothing to exchange, and the abilities would be cleared and
    // granted again for nothing.
    if (bDemoAA == PersistentData.bUseDemoActiveAbilities)
    {
        return;
    }
    PersistentData.bUseDemoActiveAbilities = bDemoAA;
    // Walks a copy of the names, because a load may call back at once and its listeners may change
    // the set.
    for (FName Id : PersistentData.EquippedTraits.ToArray())
    {
        LoadTraitAsync(Id, [this, bDemoAA](UTraitAsset* Trait) {
            // The load may finish later, when the player's component is gone, so it is checked
            // here and not before the request.
            if (Trait && PlayerASC.IsValid())
            {
                // The old ability is found by its class, so it must be cleared with the former
                // mode before the new mode's class is granted. A trait without a demo class is
                // cleared and granted again with the same one.
                SetCombatFocusAbilityActive(Trait, false, !bDemoAA);
                SetCombatFocusAbilityActive(Trait, true, bDemoAA);
            }
        });
    }
}

// Raises the traits behind the given abilities to at least the given levels and equips them. An
// empty list or the skip flag ends it before any trait is loaded.
void UCharacterDevelopmentSubsystem::SetDefaultFocusAbilities(const std::map<TSubclassOf<UGameplayAbility>, int32>& DefaultFocusAbilities)
{
    if (DefaultFocusAbilities.empty() || bSkipDefaultFocusAbilities)
    {
        return;
    }
    // The map is captured by copy, since the caller's one may be gone when the loading ends.
    LoadAllTraitsAsync([this, DefaultFocusAbilities](const std::vector<UTraitAsset*>& Traits) {
        if (!PlayerASC.IsValid())
        {
            return;
        }
        for (UTraitAsset* Trait : Traits)
        {
            auto It = IsAbilityClass(Trait->CombatFocusAbility.Get()) ? DefaultFocusAbilities.find(Trait->CombatFocusAbility) : DefaultFocusAbilities.end();
            if (It == DefaultFocusAbilities.end())
            {
                continue;
            }
            // Applies only the missing levels, one at a time: a trait at level 1 with a default of
            // 3 gets 2 and then 3, and one already at 3 or higher gets none.
            for (int32 N = GetTraitLevel(Trait) + 1; N <= It->second; ++N)
            {
                ApplyTraitLevel(Trait, N, false, true);
            }
            // Takes the first free slot. With none left the trait keeps its levels but is not
            // equipped.
            SetTraitEquipped(Trait, true, false, -1);
        }
    });
}

// The enabled types are kept as bits, so switching one mode leaves the others alone. Listeners
// hear of it through the experience event, which is sent even when the bit does not change.
void UCharacterDevelopmentSubsystem::SetCharacterDevelopmentAbilitiesMode(ECharacterDevelopmentAbilityType Mode, bool bEnabled)
{
    if (bEnabled)
    {
        PersistentData.EnabledAbilityTypes |= uint8(Mode);
    }
    else
    {
        PersistentData.EnabledAbilityTypes &= uint8(~uint8(Mode));
    }
    OnExperienceChanged.Broadcast();
}

bool UCharacterDevelopmentSubsystem::GetCharacterDevelopmentAbilitiesMode(ECharacterDevelopmentAbilityType Mode) const
{
    // All bits of the mode must be set; a value made of two types is not enabled by one of them.
    return (PersistentData.EnabledAbilityTypes & uint8(Mode)) == uint8(Mode);
}

void UCharacterDevelopmentSubsystem::SetMeleeActionsUnlocked(bool bValue)
{
    // The console variable is the state HasMeleeActionsUnlocked reads; the tags below only carry
    // it over to the present pawn. Without a pawn or an ability system just the variable changes.
    CVarUnlockMeleeActions->Set(bValue ? "1" : "0", EConsoleSetBy::Code);
    const UGameInstance* GameInstance = GetGameInstance();
    const APlayerController* Controller = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
    const auto* Holder = Controller ? Cast<IAbilitySystemInterface>(Controller->GetPawn()) : nullptr;
    if (UAbilitySystemComponent* Component = Holder ? Holder->GetAbilitySystemComponent() : nullptr)
    {
        for (FGameplayTag Tag : {FGameplayTag(TAG_CharDev_ClawsFollowUp), FGameplayTag(TAG_CharDev_Parry), FGameplayTag(TAG_CharDev_Riposte),
                                 FGameplayTag(TAG_CharDev_SwordFollowUp)})
        {
            if (bValue)
            {
                Component->AddLooseGameplayTag(Tag);
            }
            else
            {
                Component->RemoveLooseGameplayTag(Tag);
            }
        }
    }
}

bool UCharacterDevelopmentSubsystem::HasMeleeActionsUnlocked() const { return CVarUnlockMeleeActions.GetValueOnGameThread(); }

// --- the player pawn ---

void UCharacterDevelopmentSubsystem::SetupPlayerPawn(APawn* Pawn)
{
    // Moves the subsystem over to a new pawn, or to none when Pawn is null: let go of the old
    // component, hook up the new one, switch the inventory, apply the levels and traits, and only
    // then listen for slot limits.
    const auto* Holder = Pawn ? Cast<IAbilitySystemInterface>(Pawn) : nullptr;
    UAbilitySystemComponent* Previous = PlayerASC.Get();
    if (Previous)
    {
        // Has to come before PlayerASC is replaced, because the handlers are removed through that
        // pointer.
        SetBoundToAutoEquipEvents(false);
        Previous->OnGameplayEffectAppliedDelegateToSelf.Remove(RespecTriggerHandle);
        Previous->UnregisterGameplayTagEvent(AntigravSlamHandle, TAG_CharDev_AntigravSlam);
    }
    RespecTriggerHandle = {};
    AntigravSlamHandle = {};
    PlayerASC = Holder ? Holder->GetAbilitySystemComponent() : nullptr;
    if (UAbilitySystemComponent* Component = PlayerASC.Get())
    {
        RespecTriggerHandle = Component->OnGameplayEffectAppliedDelegateToSelf.AddWeakLambda(
            this, [this](UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle) {
                FGameplayTagContainer Tags;
                Spec.GetAllAssetTags(Tags);
                // The tags the effect carries and those it grants are put together, so the reset
                // works with the tag in either place.
                Spec.GetAllGrantedTags(Tags);
                // An exact match, so an effect that carries only a child of this tag does not
                // reset the traits.
                if (Tags.HasTagExact(TAG_Character_Development_Traits_Reset))
                {
                    ResetAllTraits();
                }
            });
        AntigravSlamHandle = Component->RegisterGameplayTagEvent(TAG_CharDev_AntigravSlam).AddWeakLambda(this, [this](FGameplayTag, int32 NewCount) {
            // Goes on only at a count of exactly one; a removal, which reports 0, is ignored.
            if (NewCount != 1)
            {
                return;
            }
            const TSoftObjectPtr<UTraitAsset>& Slam = GetDefault<UVantrelCharacterDevelopmentSettings>()->AntigravSlamTrait;
            // The trait may not be loaded yet. The request is bound weakly, so it does nothing if
            // the subsystem is gone when the load ends.
            UAssetManager::Get().GetStreamableManager().RequestAsyncLoad(Slam.ToSoftObjectPath(), FStreamableDelegate::CreateWeakLambda(this, [this, Slam] {
                const UTraitAsset* Trait = Slam.Get();
                // Checked after the load, since the trait may have been gained or unblocked
                // meanwhile. Only a trait the player lacks and whose first level is still blocked
                // is unblocked.
                if (Trait && !PlayerHasTrait(Trait->Skill_ID) && IsTraitLevelBlocked(Trait, 1))
                {
                    UnblockTraitNextLevel(Trait->Skill_ID, false, false);
                }
            }));
        });
    }
    // The books and trait items the player uses come through its inventory's used-item event.
    SetCharDevItemUsedBinding(false);
    // The old binding is removed before this line and the new one added after it, because
    // SetCharDevItemUsedBinding works on whatever inventory this points to.
    PlayerInventory = Pawn ? Pawn->FindComponentByClass<UInventoryComponent>() : nullptr;
    SetCharDevItemUsedBinding(true);
    PlayerLevelCap = GetBalanceLevelCap();
    // The stats and traits are applied while no slot limit handler is bound to the new component,
    // so limits raised here do not start automatic equipping.
    ApplyLevelStats();
    ReapplyOwnedTraits();
    if (auto* DevelopmentPawn = Pawn ? Cast<ICharacterDevelopmentPawn>(Pawn) : nullptr)
    {
        // The pawn is told after its stats and traits are in place, so it can read them in this
        // call.
        DevelopmentPawn->OnCharacterDevelopmentSetup();
    }
    SetBoundToAutoEquipEvents(true);
}

// Removes the former handler before adding one, so repeated calls with true still leave a single
// one and an item is handled once per use.
void UCharacterDevelopmentSubsystem::SetCharDevItemUsedBinding(bool bBind)
{
    UInventoryComponent* Inventory = PlayerInventory.Get();
    if (Inventory && CharDevItemUsedHandle.IsValid())
    {
        Inventory->OnCharDevItemUsed.Remove(CharDevItemUsedHandle);
    }
    // Reset even when the inventory no longer exists, so an old handle is not used on the next
    // inventory.
    CharDevItemUsedHandle = {};
    if (bBind && Inventory)
    {
        CharDevItemUsedHandle = Inventory->OnCharDevItemUsed.AddWeakLambda(this, [this](UObject* Item) { OnCharDevItemUsed(Item); });
    }
}
