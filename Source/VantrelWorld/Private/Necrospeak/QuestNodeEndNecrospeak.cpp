/*
 * Ends the configured necrospeak when a quest graph reaches this node, by calling EndNecrospeak on
 * the world's subsystem.
 */
#include "Necrospeak/QuestNodeEndNecrospeak.h"
#include "Necrospeak/NecrospeakConfig.h"
#include "Necrospeak/NecrospeakSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestNodeEndNecrospeak, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, NecrospeakConfig); })

void UQuestNodeEndNecrospeak::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // The output is triggered before anything is checked, so a missing config or subsystem does
    // not stop the quest from moving on.
    Activation.TriggerOutputByName(FName("Out"));
    if (!NecrospeakConfig)
    {
        ReportError(FText::AsLocalizable("VantrelWorld", "EndNecrospeakNoConfig", "End necrospeak: No necrospeak config found!"));
        return;
    }
    UWorld* World = GetWorld();
    if (UNecrospeakSubsystem* Necrospeak = World ? World->GetSubsystem<UNecrospeakSubsystem>() : nullptr)
    {
        Necrospeak->EndNecrospeak(NecrospeakConfig->NecrospeakID);
    }
}
