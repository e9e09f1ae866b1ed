/*
 * Watches for the player speaking with a certain body. Start activates the configured necrospeak,
 * then TryResolve looks for the body and repeats on a timer until it is found, enables it and
 * binds to its delegates. Speaking sets a flag and asks for evaluation, removal of the body
 * restarts the search, and Stop disables and releases it.
 */
#include "Necrospeak/NecrospeakQuestConditionType.h"
#include "Necrospeak/NecrospeakCharacterInterface.h"
#include "Necrospeak/NecrospeakConfig.h"
#include "Necrospeak/NecrospeakSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNecrospeakQuestConditionType, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, NecrospeakBodyReference);
    QS_PROPERTY(C, NecrospeakConfig);
})

INecrospeakCharacterInterface* UNecrospeakQuestConditionType::CharacterInterface() const { return Cast<INecrospeakCharacterInterface>(Character.Get()); }

void UNecrospeakQuestConditionType::Start(UWorld* InWorld)
{
    World = InWorld;
    UNecrospeakSubsystem* Necrospeak = World ? World->GetSubsystem<UNecrospeakSubsystem>() : nullptr;
    if (NecrospeakConfig && Necrospeak)
    {
        Necrospeak->ActivateNecrospeak(NecrospeakConfig->NecrospeakID);
    }
    // The search starts whether or not a necrospeak could be activated.
    TryResolve();
}

void UNecrospeakQuestConditionType::TryResolve()
{
    if (World)
    {
        // TryResolve is also called from the removal handler, so a pending timer is cleared first
        // to keep a single retry chain.
        World->GetTimerManager().ClearTimer(WaitTimer);
    }
    AActor* Found = NecrospeakBodyReference.ReferenceType ? FActorReferenceResolveContext(World, NecrospeakBodyReference).GetFirstActor() : nullptr;
    INecrospeakCharacterInterface* Resolved = Cast<INecrospeakCharacterInterface>(Found);
    if (!Resolved)
    {
        if (World)
        {
            // The timer does not loop: each failed attempt schedules the next one, and a
            // successful attempt schedules none.
            World->GetTimerManager().SetTimer(WaitTimer, FTimerDelegate::CreateWeakLambda(this, [this] { TryResolve(); }), WaitInterval, false);
        }
        return;
    }
    Character = Found;
    Resolved->Enable();
    StartedHandle = Resolved->OnNecrospeakStarted.AddWeakLambda(this, [this] {
        bSpokenWith = true;
        RequestEvaluation();
    });
    RemovedHandle = Resolved->OnNecrospeakCharacterRemoved.AddWeakLambda(this, [this] {
        // The old bindings have to go before the new search, because TryResolve overwrites both
        // handles. A flag already set by speaking is kept.
        ForgetCharacter();
        TryResolve();
    });
}

void UNecrospeakQuestConditionType::ForgetCharacter()
{
    if (INecrospeakCharacterInterface* Held = CharacterInterface())
    {
        Held->OnNecrospeakStarted.Remove(StartedHandle);
        Held->OnNecrospeakCharacterRemoved.Remove(RemovedHandle);
    }
    // The handles are reset even if the character is already gone and there was nothing to unbind.
    StartedHandle.Reset();
    RemovedHandle.Reset();
    Character.Reset();
}

void UNecrospeakQuestConditionType::Stop()
{
    if (World)
    {
        World->GetTimerManager().ClearTimer(WaitTimer);
    }
    if (INecrospeakCharacterInterface* Held = CharacterInterface())
    {
        // Disabling has to come before ForgetCharacter, which clears the pointer that
        // CharacterInterface reads.
        Held->Disable();
    }
    ForgetCharacter();
}
