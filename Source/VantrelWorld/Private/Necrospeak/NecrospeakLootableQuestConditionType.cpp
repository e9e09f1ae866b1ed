/*
 * Enables the referenced lootables while a quest condition runs and notes when one of them is
 * taken. Start keeps each resolved actor together with its delegate handle, and Stop uses that
 * list to disable and unbind them.
 */
#include "Necrospeak/NecrospeakLootableQuestConditionType.h"
#include "Necrospeak/NecrospeakLootable.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNecrospeakLootableQuestConditionType, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, CatalystReferences); })

void UNecrospeakLootableQuestConditionType::Start(UWorld* InWorld)
{
    for (const FActorReference& Reference : CatalystReferences)
    {
        auto* Catalyst = Cast<ANecrospeakLootable>(FActorReferenceResolveContext(InWorld, Reference).GetFirstActor());
        if (!Catalyst)
        {
            continue;
        }
        // Whichever catalyst is taken first sets the shared flag, so one pick-up out of the whole
        // set is enough to set it.
        const FDelegateHandle Handle = Catalyst->OnCatalystPickedUp.AddWeakLambda(this, [this] {
            bCatalystTaken = true;
            RequestEvaluation();
        });
        Catalysts.push_back({Catalyst, Handle});
        Catalyst->EnableFromNecrospeak();
    }
    // A single unresolved reference is skipped silently; the warning appears only when none
    // resolved.
    if (Catalysts.empty())
    {
        QS_LOG(LogCore, Warning, "%s: No valid catalyst found", GetName().c_str());
    }
}

void UNecrospeakLootableQuestConditionType::Stop()
{
    for (const FCatalystInfo& Info : Catalysts)
    {
        // An actor that no longer exists yields null here and needs no unbinding.
        if (ANecrospeakLootable* Catalyst = Info.CatalystActor.Get())
        {
            Catalyst->DisableFromNecrospeak();
            Catalyst->OnCatalystPickedUp.Remove(Info.PickedUpHandle);
        }
    }
    Catalysts.clear();
}
