/*
 * Connects a shrine in the world to the chapel scene. BeginPlay hooks the interactable component,
 * whose prompt and state depend on whether the player is under attack, and EndPlay releases those
 * hooks. An interaction starts the scene through the chapel service, or shows a toast when chapels
 * are disabled, and then marks the shrine as visited. Once the screen is black, the service calls
 * back and the shrine runs its own start event.
 */
#include "Chapels/ShrineActor.h"
#include "Focusable/InteractableComponent.h"
#include "GameSystem/ChapelSystemInterface.h"
#include "Interactable/PlayerInteractableActivatorComponent.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "OstraAISubsystem.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "ToastSubsystem.h"
#include "VantrelStringTableLoader.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_DEFINE_NATIVE_TAG(TAG_UI_Toast_ShrineCannotUse, "UI.Toast.ShrineCannotUse");

QS_IMPLEMENT_CLASS(AShrineActor, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, ShrineInteraction); })

namespace
{
const FName InteractionStartedHandler("OnInteractionStarted");
const FName ChapelFadeOutHandler("OnChapelFadeOut");
} // namespace

AShrineActor::AShrineActor()
{
    ShrineInteraction = CreateDefaultSubobject<UInteractableComponent>("ShrineInteraction");
    ShrineInteraction->SetupAttachment(GetRootComponent());
}

void AShrineActor::BeginPlay()
{
    Super::BeginPlay();
    ShrineInteraction->OnInteractionStarted.AddUnique(TScriptDelegate<void()>::Create(this, InteractionStartedHandler, &AShrineActor::OnInteractionStarted));
    ShrineInteraction->PromptOverride = TDelegate<bool(FText&)>::CreateWeakLambda(this, [this](FText& OutPrompt) {
        const UGameInstance* GameInstance = GetGameInstance();
        const auto* Loader = GameInstance ? GameInstance->GetSubsystem<UVantrelStringTableLoader>() : nullptr;
        // Without the string tables OutPrompt is left untouched and false is returned.
        if (!Loader)
        {
            return false;
        }
        OutPrompt = IsPlayerAttacked() ? FText::FromStringTable(Loader->GetToastStringTable().TableId, "ConsumptionLockedInCombat")
                                       : FText::FromStringTable(Loader->GetInteractionStringTable().TableId, "ShrineInteraction");
        return true;
    });
    ShrineInteraction->StateOverride = TDelegate<bool(EInteractableState&)>::CreateWeakLambda(this, [this](EInteractableState& OutState) {
        // Under attack the shrine stays visible but cannot be used, which matches the combat text
        // chosen for the prompt.
        OutState = IsPlayerAttacked() ? EInteractableState::Visible : EInteractableState::Interactable;
        return true;
    });
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        // Prompt and state are worked out only when asked for, so the component has to be told
        // when the attacker list changes. The listener holds a weak pointer because the AI
        // subsystem does not belong to this actor.
        AttackerListener = AI->RegisterTagListener(this, FGameplayTagContainer(TAG_OstraAI_Event_AttackerListUpdated),
                                                   [WeakThis = TWeakObjectPtr<AShrineActor>(this)](const FOstraAIEvent&) {
                                                       if (AShrineActor* This = WeakThis.Get())
                                                       {
                                                           This->ShrineInteraction->NotifyInteractableUpdated();
                                                       }
                                                   });
    }
}

void AShrineActor::EndPlay(EEndPlayReason Reason)
{
    ShrineInteraction->OnInteractionStarted.Remove(this, InteractionStartedHandler);
    ShrineInteraction->PromptOverride.Unbind();
    ShrineInteraction->StateOverride.Unbind();
    if (AttackerListener.IsValid())
    {
        // The AI subsystem may already be gone at this point; the handle is reset either way.
        if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
        {
            AI->UnregisterTagListener(AttackerListener);
        }
        AttackerListener.Reset();
    }
    Super::EndPlay(Reason);
}

bool AShrineActor::IsPlayerAttacked() const
{
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    // With no AI subsystem or no player stub nobody can be attacking, so the shrine stays usable.
    if (!Player)
    {
        return false;
    }
    const std::vector<TWeakObjectPtr<UOstraAIStub>> Attackers = Player->GetAttackers();
    // The list holds weak pointers, and an attacker that has since been destroyed does not count:
    // a list of only dead entries gives false.
    return std::any_of(Attackers.begin(), Attackers.end(), [](const TWeakObjectPtr<UOstraAIStub>& Attacker) { return Attacker.IsValid(); });
}

void AShrineActor::OnInteractionStarted()
{
    UWorld* World = GetWorld();
    UChapelSystemInterface* Chapels = World ? World->GetSubsystem<UChapelSystemInterface>() : nullptr;
    if (!Chapels)
    {
        return;
    }
    const FString Path = GetPathName();
    if (Chapels->GetGlobalChapelState() == EChapelState::Disabled)
    {
        UToastSubsystem::PushMessageForContext(this, TAG_UI_Toast_ShrineCannotUse);
    }
    else
    {
        // Bound before the trigger, so that the fade-out event cannot be missed. AddUnique keeps a
        // single binding if the player interacts again before it fires.
        Chapels->OnChapelFadeOutDelegate.AddUnique(TScriptDelegate<void()>::Create(this, ChapelFadeOutHandler, &AShrineActor::OnChapelFadeOut));
        // The state is fetched before MarkChapelInteracted runs below, so the copy given to the
        // scene does not yet count this visit.
        Chapels->TriggerChapelDialogue(Chapels->GetChapelStateByObjectPath(Path), this);
        APlayerController* Controller = World->GetFirstPlayerController();
        APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
        if (auto* Activator = Pawn ? Pawn->FindComponentByClass<UPlayerInteractableActivatorComponent>() : nullptr)
        {
            Activator->EndInteractionWithTarget();
        }
    }
    UGameInstance* GameInstance = World->GetGameInstance();
    const auto* Journal = GameInstance ? GameInstance->GetSubsystem<UOpenWorldJournalInterface>() : nullptr;
    const FGuid Id = Journal ? Journal->GetIdForObjectPath(Path) : FGuid();
    // Reached on both branches, so a visit counts even when chapels are disabled. An invalid ID is
    // skipped, as marking it would add an entry that belongs to no chapel.
    if (Id.IsValid())
    {
        Chapels->MarkChapelInteracted(Id);
    }
}

// Works once per interaction: the delegate is shared by the shrines of this world, and a binding
// left behind would run this shrine's event when another one is used.
void AShrineActor::OnChapelFadeOut()
{
    UWorld* World = GetWorld();
    if (UChapelSystemInterface* Chapels = World ? World->GetSubsystem<UChapelSystemInterface>() : nullptr)
    {
        Chapels->OnChapelFadeOutDelegate.Remove(this, ChapelFadeOutHandler);
    }
    BP_OnShrineInteractionStarted();
}
