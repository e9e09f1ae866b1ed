/*
 * Registers the controller's reflected state and cuts off a dialogue that is still running when
 * the end timer fires. The handler detaches from the dialogue, marks the activation finished with
 * Result -1, and asks the player's pawn for an interrupt reaction if it can play one.
 */
#include "Quest/QuestNodePlayDialogue.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Interfaces/CharacterInterfaces.h"
#include "Object/ClassRegistration.h"
#include "Settings/QuillstoneSettings.h"

QS_IMPLEMENT_CLASS(UQuestNodePlayDialogue_Controller, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bActivationRunning);
    QS_PROPERTY(C, bActivationFinished);
    QS_PROPERTY(C, ActivationEndTime);
    QS_PROPERTY(C, Result);
    QS_PROPERTY(C, Dialogue);
})

void UQuestNodePlayDialogue_Controller::HandleEndTimer()
{
    if (!bActivationRunning)
    {
        return;
    }
    if (UCinematicDialogue* Playing = Dialogue.Get())
    {
        Playing->OnDialogueRunFinished.Remove(DialogueFinishedHandle);
        // Read before Dialogue is reset below. When the dialogue has no active response point,
        // ResumePoint keeps the value it had.
        if (const std::optional<FDialogueResumePoint> Point = Playing->GetActiveResponsePoint())
        {
            ResumePoint = std::make_shared<const FDialogueResumePoint>(*Point);
        }
    }
    DialogueFinishedHandle = FDelegateHandle();
    Dialogue.Reset();
    UWorld* World = GetWorld();
    bActivationRunning = false;
    bActivationFinished = true;
    ActivationEndTime = World ? World->GetTimeSeconds() : 0.0;
    Result = -1;
    if (World)
    {
        World->GetTimerManager().ClearTimer(EndTimerHandle);
    }
    if (auto* Reactions = Cast<ICharacterReactionDialoguePlayer>(UGameplayStatics::GetPlayerPawn(this, 0)))
    {
        Reactions->PlayReactionDialogue(GetDefault<UQuillstoneSettings>()->DialogueInterruptReactionInputName, TDelegate<void()>(), false);
    }
}
