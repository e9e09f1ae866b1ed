/*
 * Passes an activation on "In" straight on to "Out", then reports an error if the reference gives
 * no ward. Activations on other inputs are ignored.
 */
#include "Ward/QuestNodeWardManager.h"
#include "Ward/WardActor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestNodeWardManager, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, WardActorReference);
    QS_PROPERTY(C, TargetState);
})

namespace
{
const FName WardNodeIn("In");
const FName WardNodeOut("Out");
} // namespace

UQuestNodeWardManager::UQuestNodeWardManager()
{
    Inputs = {WardNodeIn};
    Outputs = {WardNodeOut};
}

void UQuestNodeWardManager::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() != WardNodeIn)
    {
        return;
    }
    // Triggered before the check, so a bad reference is reported without holding up the quest.
    Activation.TriggerOutputByName(WardNodeOut);
    // Casting null gives null, so a reference that resolves to no actor reports the same error.
    if (!Cast<AWardActor>(FActorReferenceResolveContext(GetWorld(), WardActorReference).GetFirstActor()))
    {
        ReportError(FText::FromString("Actor Reference resolved to an actor that is not a ward"));
    }
}
