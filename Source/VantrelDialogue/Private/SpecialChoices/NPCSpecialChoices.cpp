/*
 * Handles the choices that involve an NPC, a readable or the alert stage. Selecting one doesn't
 * open a shop or start a fight here: it broadcasts on the dialogue hub and leaves the action to
 * the listeners, and without a hub it does nothing. Healer, teacher, fight and blood choices send
 * the NPC, while shop and upgrade choices send its inventory. The NPC is looked up at the moment
 * of selection through the active dialogue, so that dialogue must still be running. The blood and
 * alert choices also decide their own availability.
 */
#include "Cinematic/CinematicSubsystem.h"
#include "DialogueParticipantLookup.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "InventoryComponent.h"
#include "Glossary/GlossarySubsystem.h"
#include "Glossary/ReadableDataAsset.h"
#include "Object/ClassRegistration.h"
#include "SpecialChoices/AlertLevelSpecialChoice.h"
#include "SpecialChoices/DrinkBloodSpecialChoice.h"
#include "SpecialChoices/ExitSpecialChoice.h"
#include "SpecialChoices/FistfightSpecialChoice.h"
#include "SpecialChoices/HealerSpecialChoice.h"
#include "SpecialChoices/NPCPaymentSpecialChoice.h"
#include "SpecialChoices/ReadSpecialChoice.h"
#include "SpecialChoices/ShopSpecialChoice.h"
#include "SpecialChoices/SpecialChoiceContext.h"
#include "SpecialChoices/SwordfightSpecialChoice.h"
#include "SpecialChoices/TeacherSpecialChoice.h"
#include "SpecialChoices/UpgradeSpecialChoice.h"
#include "VantrelDialogueSubsystem.h"

// NPCTag is registered on the abstract base, so the kinds derived from it share one property and
// one lookup.
QS_IMPLEMENT_ABSTRACT_CLASS(UNPCInteractionSpecialChoice, "VantrelDialogue", [](auto& C) { QS_PROPERTY(C, NPCTag); })
QS_IMPLEMENT_CLASS(UShopSpecialChoice, "VantrelDialogue", [](auto& C) { QS_PROPERTY(C, bDelayOpenShop); })
QS_IMPLEMENT_CLASS(UHealerSpecialChoice, "VantrelDialogue")
QS_IMPLEMENT_CLASS(UTeacherSpecialChoice, "VantrelDialogue")
QS_IMPLEMENT_CLASS(UUpgradeSpecialChoice, "VantrelDialogue")
QS_IMPLEMENT_CLASS(UFistfightSpecialChoice, "VantrelDialogue")
QS_IMPLEMENT_CLASS(USwordfightSpecialChoice, "VantrelDialogue")
QS_IMPLEMENT_CLASS(UDrinkBloodSpecialChoice, "VantrelDialogue")
QS_IMPLEMENT_CLASS(UNPCPaymentSpecialChoice, "VantrelDialogue")
QS_IMPLEMENT_CLASS(UExitSpecialChoice, "VantrelDialogue")
QS_IMPLEMENT_CLASS(UReadSpecialChoice, "VantrelDialogue", [](auto& C) { QS_PROPERTY(C, Readable); })
QS_IMPLEMENT_CLASS(UAlertLevelSpecialChoice, "VantrelDialogue", [](auto& C) {
    QS_PROPERTY(C, AlertLevel);
    QS_PROPERTY(C, Condition);
})

AActor* UNPCInteractionSpecialChoice::FindChoiceNPC(UObject* WorldContextObject) const
{
    // Goes from the world to the cinematic subsystem, to its active dialogue, to the participant
    // whose identity is NPCTag. A gap at any step gives null, including no active dialogue, which
    // FindActorByIdentity checks for.
    UWorld* World = SpecialChoiceContext::WorldOf(WorldContextObject);
    const UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    return Cinematics ? DialogueParticipants::FindActorByIdentity(Cinematics->GetActiveDialogue(), NPCTag) : nullptr;
}

namespace
{
// Null both for a null actor and for one without an inventory component.
UInventoryComponent* InventoryOf(const AActor* Actor) { return Actor ? Actor->FindComponentByClass<UInventoryComponent>() : nullptr; }

// Every kind that announces the NPC: the same steps, only the delegate differs.
template <typename TDelegateMember>
void AnnounceNPC(const UNPCInteractionSpecialChoice& Choice, UObject* WorldContextObject, TDelegateMember Member)
{
    // Member points to one of the hub's delegates, which lets the five callers share this body.
    // The broadcast goes out even if no NPC is found, so listeners have to accept null.
    if (UVantrelDialogueSubsystem* Hub = SpecialChoiceContext::DialogueHub(WorldContextObject))
    {
        (Hub->*Member).Broadcast(Choice.FindChoiceNPC(WorldContextObject));
    }
}
} // namespace

void UHealerSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    AnnounceNPC(*this, WorldContextObject, &UVantrelDialogueSubsystem::OnHealerSpecialChoiceSelected);
}

void UTeacherSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    AnnounceNPC(*this, WorldContextObject, &UVantrelDialogueSubsystem::OnTeacherSpecialChoiceSelected);
}

void UFistfightSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    AnnounceNPC(*this, WorldContextObject, &UVantrelDialogueSubsystem::OnFistfightSpecialChoiceSelected);
}

void USwordfightSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    AnnounceNPC(*this, WorldContextObject, &UVantrelDialogueSubsystem::OnSwordfightSpecialChoiceSelected);
}

void UDrinkBloodSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    // The vampire test sits in GetAvailability alone and is not repeated on selection.
    AnnounceNPC(*this, WorldContextObject, &UVantrelDialogueSubsystem::OnDrinkBloodSpecialChoiceSelected);
}

EChoiceAvailability UDrinkBloodSpecialChoice::GetAvailability(UObject* WorldContextObject) const
{
    // Players who aren't vampires don't see the choice at all, whereas an alert level choice that
    // fails its test is shown as Locked.
    return SpecialChoiceContext::IsPlayerVampire(WorldContextObject) ? EChoiceAvailability::Unlocked : EChoiceAvailability::Hidden;
}

void UShopSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    UVantrelDialogueSubsystem* Hub = SpecialChoiceContext::DialogueHub(WorldContextObject);
    if (!Hub)
    {
        return;
    }
    if (bDelayOpenShop)
    {
        // Stores just the tag and broadcasts nothing. The NPC isn't looked up yet, so whoever
        // takes the pending data has to resolve the tag. A later delayed choice overwrites one
        // still waiting.
        Hub->PendingShopChoiceData = FOpenShopDialogueChoiceData{NPCTag};
        return;
    }
    // Unlike AnnounceNPC, this sends nothing if the NPC is missing. An NPC without an inventory
    // component does lead to a broadcast, with a null inventory.
    if (AActor* NPC = FindChoiceNPC(WorldContextObject))
    {
        Hub->OnShopSpecialChoiceSelected.Broadcast(InventoryOf(NPC));
    }
}

void UUpgradeSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    UVantrelDialogueSubsystem* Hub = SpecialChoiceContext::DialogueHub(WorldContextObject);
    // The hub is tested first, so a non-null NPC also proves that Hub can be used below. As with
    // the shop, the inventory sent may be null.
    if (AActor* NPC = Hub ? FindChoiceNPC(WorldContextObject) : nullptr)
    {
        Hub->OnUpgradeSpecialChoiceSelected.Broadcast(InventoryOf(NPC));
    }
}

void UExitSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    if (UVantrelDialogueSubsystem* Hub = SpecialChoiceContext::DialogueHub(WorldContextObject))
    {
        // Carries no NPC, so the exit works even if none can be found.
        Hub->OnExitSpecialChoiceSelected.Broadcast();
    }
}

void UReadSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    if (UVantrelDialogueSubsystem* Hub = SpecialChoiceContext::DialogueHub(WorldContextObject))
    {
        // Sends the soft path and loads nothing here. Listeners that need the asset have to load
        // it.
        Hub->OnReadSpecialChoiceSelected.Broadcast(Readable.ToSoftObjectPath());
    }
}

// Compares stages by enumerator order, and strictly. With Level at Medium, a current stage of High
// opens Above only, while Medium opens Equal only: Above and Below both exclude the level itself.
EChoiceAvailability UAlertLevelSpecialChoice::AvailabilityAt(EAlertStage Current, EAlertStage Level, EAlertLevelCondition Condition)
{
    // Starts closed, so a condition value that no case covers gives Locked.
    bool bOpen = false;
    switch (Condition)
    {
    case EAlertLevelCondition::Above: bOpen = Current > Level; break;
    case EAlertLevelCondition::Below: bOpen = Current < Level; break;
    case EAlertLevelCondition::Equal: bOpen = Current == Level; break;
    }
    return bOpen ? EChoiceAvailability::Unlocked : EChoiceAvailability::Locked;
}

EChoiceAvailability UAlertLevelSpecialChoice::GetAvailability(UObject* WorldContextObject) const
{
    UWorld* World = SpecialChoiceContext::WorldOf(WorldContextObject);
    const UCourtSubsystem* Court = GetSubsystem<UCourtSubsystem>(World);
    // Without a court the stage is unknown and the choice stays Locked, even for conditions that
    // the lowest stage would meet. UDialogueNodeAlertLevelBranch differs here: it falls back to
    // Low.
    return Court ? AvailabilityAt(Court->GetAlertStage(), AlertLevel, Condition) : EChoiceAvailability::Locked;
}
