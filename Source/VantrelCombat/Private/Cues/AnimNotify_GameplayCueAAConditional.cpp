/*
 * Plays gameplay cues from animation notifies, choosing the tag by the current focus ability or by
 * the item that ability requires. Each notify class resolves its own tag and hands it to
 * RouteNotifyCue, which fills the parameters and sends the event without replication. An empty tag
 * means "no cue" throughout: the lookups return it when nothing fits, and the routing drops it.
 * The notify state also stores its tag at the beginning, because the end has to remove that same
 * cue.
 */
#include "Cues/AnimNotify_GameplayCueAAConditional.h"
#include "Cues/AnimNotifyState_AABasedGameplayCue.h"
#include "Cues/AnimNotify_AABasedGameplayCue.h"
#include "Cues/AnimNotify_AALastItemUsedBasedGameplayCue.h"
#include "FocusAbilitiesSubsystem.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayCueManager.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UAnimNotify_GameplayCueAAConditional, "VantrelCombat")
QS_IMPLEMENT_CLASS(UAnimNotify_AABasedGameplayCue, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, ActiveAbilityToGameplayCueMap); })
QS_IMPLEMENT_STRUCT(FItemHandleToGameplayCue, "VantrelCombat", [](auto& S) {
    QS_PROPERTY(S, ItemRef);
    QS_PROPERTY(S, GameplayCueTagByAbilityLevel);
})
QS_IMPLEMENT_CLASS(UAnimNotify_AALastItemUsedBasedGameplayCue, "VantrelCombat", [](auto& C) { QS_PROPERTY(C, ItemHandleToGameplayCueMap); })
QS_IMPLEMENT_CLASS(UAnimNotifyState_AABasedGameplayCue, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, ActiveAbilityToGameplayCueMap);
    // Written by NotifyBegin during play, so it is transient and not part of the authored data.
    QS_PROPERTY(C, GameplayCueTagCached, EPropertyFlags::Transient);
})

namespace
{
UFocusAbilitiesSubsystem* FocusSubsystemOfMesh(const USkeletalMeshComponent* MeshComp)
{
    const UWorld* World = MeshComp ? MeshComp->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
}
} // namespace

FGameplayTag VantrelCues::FindAbilityCueTag(const FActiveAbilityToGameplayCueMap& Map, const USkeletalMeshComponent* MeshComp)
{
    const UFocusAbilitiesSubsystem* Focus = FocusSubsystemOfMesh(MeshComp);
    // With no mesh, world or subsystem there is no ability to ask about, so the map's first entry
    // supplies the cue. A subsystem with no current ability is a different case and gives an empty
    // tag.
    if (!Focus)
    {
        return Map.empty() ? FGameplayTag() : Map.begin()->second.GameplayCueTag;
    }
    const UFocusAbilityBase* Ability = Focus->GetCurrentFocusAbility();
    if (!Ability)
    {
        return FGameplayTag();
    }
    const auto Found = Map.find(Ability->GetAbilityIdentificationTag());
    // An ability that is not in the map gets no cue; the first-entry fallback above does not apply
    // once an ability is known.
    return Found != Map.end() ? Found->second.GameplayCueTag : FGameplayTag();
}

void VantrelCues::RouteNotifyCue(USkeletalMeshComponent* MeshComp, FGameplayTag CueTag, UAnimSequenceBase* Animation, float Magnitude, EGameplayCueEvent Event)
{
    AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    // Every caller relies on this check, since the lookups pass on empty tags without testing
    // them.
    if (!Owner || !CueTag.IsValid())
    {
        return;
    }
    FGameplayCueParameters Parameters;
    Parameters.RawMagnitude = Magnitude;
    Parameters.Instigator = Owner;
    if (const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Owner))
    {
        const UGameplayAbility* Animating = AbilitySystem->GetAnimatingAbility();
        // The level is taken only if the notifying animation is the montage the ability system is
        // playing now. Another animation running at the same time would otherwise report the level
        // of an ability it does not belong to.
        if (Animating && Animation && static_cast<UAnimSequenceBase*>(AbilitySystem->GetCurrentMontage()) == Animation)
        {
            Parameters.AbilityLevel = Animating->GetAbilityLevel();
        }
        // The ability system's owner replaces the mesh's owner as instigator; the two can be
        // different actors. The cue itself still plays on the mesh's owner.
        Parameters.Instigator = AbilitySystem->GetOwnerActor();
    }
    Parameters.TargetAttachComponent = MeshComp;
    UGameplayCueManager* Manager = UAbilitySystemGlobals::GetGameplayCueManager();
    switch (Event)
    {
    case EGameplayCueEvent::Executed: Manager->ExecuteGameplayCue_NonReplicated(Owner, CueTag, Parameters); break;
    case EGameplayCueEvent::OnActive: Manager->AddGameplayCue_NonReplicated(Owner, CueTag, Parameters); break;
    case EGameplayCueEvent::Removed: Manager->RemoveGameplayCue_NonReplicated(Owner, CueTag, Parameters); break;
    // Nothing is sent for this event; the notifies here use only the other three.
    case EGameplayCueEvent::WhileActive: break;
    }
}

void UAnimNotify_GameplayCueAAConditional::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    UAnimNotify::Notify(MeshComp, Animation, EventReference);
    VantrelCues::RouteNotifyCue(MeshComp, GetGameplayCueTag(MeshComp), Animation, 0.0f, EGameplayCueEvent::Executed);
}

FGameplayTag UAnimNotify_AABasedGameplayCue::GetGameplayCueTag(USkeletalMeshComponent* MeshComp) const
{
    return VantrelCues::FindAbilityCueTag(ActiveAbilityToGameplayCueMap, MeshComp);
}

FGameplayTag UAnimNotify_AALastItemUsedBasedGameplayCue::GetGameplayCueTag(USkeletalMeshComponent* MeshComp) const
{
    const UFocusAbilitiesSubsystem* Focus = FocusSubsystemOfMesh(MeshComp);
    // Without a subsystem the first entry that has any level tag is used; entries with an empty
    // level map are passed over.
    if (!Focus)
    {
        for (const FItemHandleToGameplayCue& Entry : ItemHandleToGameplayCueMap)
        {
            if (!Entry.GameplayCueTagByAbilityLevel.empty())
            {
                return Entry.GameplayCueTagByAbilityLevel.begin()->second.GameplayCueTag;
            }
        }
        return FGameplayTag();
    }
    const UFocusAbilityBase* Ability = Focus->GetCurrentFocusAbility();
    // An ability that needs no item ends here, so an invalid handle is never compared with the
    // handles of the entries.
    if (!Ability || Ability->RequiredItemHandle == InvalidItemHandle)
    {
        return FGameplayTag();
    }
    const UInventorySubsystem* Inventory = UInventorySubsystem::Get(MeshComp);
    for (const FItemHandleToGameplayCue& Entry : ItemHandleToGameplayCueMap)
    {
        // Entries are matched by handle, not by asset. Without an inventory every entry is skipped
        // and the result is an empty tag.
        if (!Inventory || !Entry.ItemRef || Inventory->GetItemHandle(Entry.ItemRef, 0) != Ability->RequiredItemHandle)
        {
            continue;
        }
        const auto& Levels = Entry.GameplayCueTagByAbilityLevel;
        // Clamping comes before the narrowing to uint8, which would wrap: level 300 looks up 255
        // instead of 44, and level -1 looks up 0 instead of 255.
        if (const auto Found = Levels.find(uint8(std::clamp(Ability->GetAbilityLevel(), 0, 255))); Found != Levels.end())
        {
            return Found->second.GameplayCueTag;
        }
        // A level with no tag of its own falls back to the item's first level entry. The first
        // entry matching the item decides the result, even if it is empty; later entries for the
        // same item are not consulted.
        return Levels.empty() ? FGameplayTag() : Levels.begin()->second.GameplayCueTag;
    }
    return FGameplayTag();
}

void UAnimNotifyState_AABasedGameplayCue::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                      const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    // The owner is checked before the lookup because FindAbilityCueTag answers a null mesh with
    // the map's first tag, and that tag would then be cached for a cue that was never added.
    const FGameplayTag CueTag = MeshComp && MeshComp->GetOwner() ? VantrelCues::FindAbilityCueTag(ActiveAbilityToGameplayCueMap, MeshComp) : FGameplayTag();
    // Remembered whatever its source, so that the end takes back exactly this play's cue.
    GameplayCueTagCached.GameplayCueTag = CueTag;
    VantrelCues::RouteNotifyCue(MeshComp, CueTag, Animation, TotalDuration, EGameplayCueEvent::OnActive);
}

void UAnimNotifyState_AABasedGameplayCue::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyEnd(MeshComp, Animation, EventReference);
    const FGameplayTag CueTag = GameplayCueTagCached.GameplayCueTag;
    // Cleared before routing, so a second end without a new begin finds an empty tag and removes
    // nothing.
    GameplayCueTagCached = FGameplayCueTag();
    VantrelCues::RouteNotifyCue(MeshComp, CueTag, Animation, 0.0f, EGameplayCueEvent::Removed);
}
