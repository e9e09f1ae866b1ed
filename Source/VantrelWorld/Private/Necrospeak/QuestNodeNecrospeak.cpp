/*
 * Lets a quest graph switch a dead body and its lootables, with the input pin choosing the action.
 * Enable affects only the body, Enable Lootables only the lootables, and Disable both. Only Enable
 * triggers an output.
 */
#include "Necrospeak/QuestNodeNecrospeak.h"
#include "Necrospeak/NecrospeakCharacterInterface.h"
#include "Necrospeak/NecrospeakLootable.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestNodeNecrospeak, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, BodyRef);
    QS_PROPERTY(C, LootableRefs);
})

namespace
{
// The constructor and Activate share these names, so a pin that is declared is also the one
// compared against.
const FName DisablePin("Disable");
const FName EnableLootablesPin("Enable Lootables");
const FName EnablePin("Enable");
const FName EnabledPin("Enabled");
} // namespace

UQuestNodeNecrospeak::UQuestNodeNecrospeak()
{
    Inputs = {DisablePin, EnableLootablesPin, EnablePin};
    Outputs = {EnabledPin};
}

INecrospeakCharacterInterface* UQuestNodeNecrospeak::ResolveBody() const
{
    // The body is looked up at each use and not stored, so one that appears later is still found.
    // The result is null if the actor lacks the interface.
    return Cast<INecrospeakCharacterInterface>(FActorReferenceResolveContext(GetWorld(), BodyRef).GetFirstActor());
}

void UQuestNodeNecrospeak::SwitchLootables(bool bEnable)
{
    for (const FActorReference& Reference : LootableRefs)
    {
        auto* Catalyst = Cast<ANecrospeakLootable>(FActorReferenceResolveContext(GetWorld(), Reference).GetFirstActor());
        if (!Catalyst)
        {
            ReportError(FText::AsLocalizable("VantrelWorld", "NecrospeakLootableInvalid", "Reference to lootable is invalid"));
            // A broken reference is reported and skipped, and the remaining lootables are still
            // switched.
            continue;
        }
        bEnable ? Catalyst->EnableFromNecrospeak() : Catalyst->DisableFromNecrospeak();
    }
}

void UQuestNodeNecrospeak::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const FName Pin = Activation.GetInputName();
    if (Pin == DisablePin)
    {
        // The body decides the whole branch: if it does not resolve, the lootables keep their
        // state too.
        if (INecrospeakCharacterInterface* Body = ResolveBody())
        {
            SwitchLootables(false);
            Body->Disable();
        }
    }
    else if (Pin == EnableLootablesPin)
    {
        SwitchLootables(true);
    }
    else if (Pin == EnablePin)
    {
        if (INecrospeakCharacterInterface* Body = ResolveBody())
        {
            Body->Enable();
        }
        // This fires even when no body was found, so the graph carries on either way.
        Activation.TriggerOutputByName(EnabledPin);
    }
}
