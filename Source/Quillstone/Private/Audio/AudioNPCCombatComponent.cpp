/*
 * Drives an NPC's combat focus parameter from three inputs: whether it is in combat, its attacker
 * focus and whether it is targeted. Changes to these, and the audio cache becoming ready, lead to
 * UpdateCombatFocusRtpc, which works out 0 or 1 and sends it only when it differs from the last
 * value sent. Combat state comes from AI tag events registered in BeginPlay and released in
 * EndPlay. ApplyWeaponSwitches stands apart and uses none of this state.
 */
#include "Audio/AudioNPCCombatComponent.h"
#include "Audio/AkAudioType.h"
#include "Audio/AudioCacheSubsystem.h"
#include "Audio/AudioCharacterBaseDataAsset.h"
#include "Audio/AudioWeaponDataAsset.h"
#include "Characters/HumanoidNPCBase.h"
#include "Components/OVAudioComponent.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/VantrelGenericCharacterDefinition.h"
#include "Items/ItemWeaponDataAsset.h"
#include "OVVoiceManager.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraAudioCharacterInterface.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAudioNPCCombatComponent, "Quillstone")

float UAudioNPCCombatComponent::ComputeCombatFocus(bool bInCombat, float AttackerFocus, bool bTargeted)
{
    // Gives 0 only when all three conditions hold, with nothing in between. In combat and
    // untargeted, a focus of 0.5 gives 0; being targeted, having a focus of exactly 1, or leaving
    // combat gives 1.
    return bInCombat && AttackerFocus != 1.0f && !bTargeted ? 0.0f : 1.0f;
}

void UAudioNPCCombatComponent::BeginPlay()
{
    UAudioCharacterCombatComponentBase::BeginPlay();
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        // Every agent's combat events reach the listener; only this NPC's own count.
        auto Listen = [this, AI](const FGameplayTag& Tag, bool bStarted) {
            // The callback keeps a raw this, so the returned handle must be stored and
            // unregistered before the component goes away.
            return AI->RegisterTagListener(this, FGameplayTagContainer(Tag), [this, bStarted](const FOstraAIEvent& Event) {
                const UOstraAIStub* Subject = Event.Recipient.Get();
                if (Subject && Subject->GetPawn() == GetOwner())
                {
                    SetInCombat(bStarted);
                }
            });
        };
        CombatStartedListener = Listen(TAG_OstraAI_Event_Combat_Started, true);
        CombatStoppedListener = Listen(TAG_OstraAI_Event_Combat_Stopped, false);
    }
    // Handles a cache that was ready before play began; otherwise OnAudioCacheReady makes the
    // update later.
    if (const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(this); Cache && Cache->IsCacheReady())
    {
        UpdateCombatFocusRtpc();
    }
}

void UAudioNPCCombatComponent::EndPlay(EEndPlayReason Reason)
{
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        AI->UnregisterTagListener(CombatStartedListener);
        AI->UnregisterTagListener(CombatStoppedListener);
    }
    CombatStartedListener.Reset();
    CombatStoppedListener.Reset();
    UAudioCharacterCombatComponentBase::EndPlay(Reason);
}

void UAudioNPCCombatComponent::ApplyWeaponSwitches(AQuillstoneCharacterBase* Character, const UItemWeaponDataAsset* WeaponItem, const UAudioWeaponDataAsset* WeaponData)
{
    UOVAudioComponent* Root = IOstraAudioCharacterInterface::RootComponentOf(Character);
    if (!Root || !WeaponItem || !WeaponData)
    {
        return;
    }
    // The entries hold the item's weapon subtype (the same field the inventory audio compares).
    UAudioWeaponDataAsset::SetFirstWeaponTypeSwitch(WeaponData->NPCDefaultData, WeaponItem->WeaponType, Root);
    // Characters that are not humanoid NPCs, or have no such definition, keep just the default
    // switch set above.
    const auto* Definition = Cast<AHumanoidNPCBase>(Character) ? GetNPCDefinitionFromActor<UVantrelGenericCharacterDefinition>(Character) : nullptr;
    if (!Definition)
    {
        return;
    }
    // Set after the default, so the tagged switch wins within its group.
    for (const FAudioWeaponTaggedTypeData& Tagged : WeaponData->NPCTypeTaggedData)
    {
        // The loop does not stop at a match, so several entries with the same tag are applied in
        // array order.
        if (Tagged.NPCSoundTag == Definition->AudioTag)
        {
            UAudioWeaponDataAsset::SetFirstWeaponTypeSwitch(Tagged.TagEntries, WeaponItem->WeaponType, Root);
        }
    }
}

void UAudioNPCCombatComponent::SetTargeted(bool bInTargeted)
{
    // The base class takes the new value first, because the update reads it back through
    // IsTargeted().
    UAudioCharacterCombatComponentBase::SetTargeted(bInTargeted);
    UpdateCombatFocusRtpc();
}

void UAudioNPCCombatComponent::OnAudioCacheReady()
{
    UAudioCharacterCombatComponentBase::OnAudioCacheReady();
    UpdateCombatFocusRtpc();
}

void UAudioNPCCombatComponent::SetAttackerFocus(float Focus)
{
    AttackerFocus = Focus;
    UpdateCombatFocusRtpc();
}

void UAudioNPCCombatComponent::SetInCombat(bool bInInCombat)
{
    bInCombat = bInInCombat;
    UpdateCombatFocusRtpc();
}

void UAudioNPCCombatComponent::UpdateCombatFocusRtpc()
{
    const float Value = ComputeCombatFocus(bInCombat, AttackerFocus, IsTargeted());
    if (Value == LastSentCombatFocus)
    {
        return;
    }
    const UAudioCacheSubsystem* Cache = UAudioCacheSubsystem::Get(this);
    const UAudioCharacterBaseDataAsset* Data = Cache ? Cache->GetCharacterDataAsset() : nullptr;
    UOVAudioComponent* Root = IOstraAudioCharacterInterface::RootComponentOf(GetOwner());
    // Cache cannot be null when Data is set, since Data came from it.
    UAkRtpc* Rtpc = Data && !Data->CombatFocusRTPC.IsNull() ? Cache->FindLoadedRtpc(Data->CombatFocusRTPC.ToSoftObjectPath()) : nullptr;
    // Leaves LastSentCombatFocus alone, so a value that could not be sent is tried again at the
    // next update.
    if (!Root || !Rtpc)
    {
        return;
    }
    SetRtpcOnComponent(Root, Rtpc, Value);
    // Recorded only after a send, as the early return above relies on it to mean what the
    // component last received.
    LastSentCombatFocus = Value;
}
