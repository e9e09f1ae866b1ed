/*
 * Quest graph nodes that act on the combat component of the actors a quest reference resolves to.
 * The base class handles the input, resolves the actors and reports errors; each subclass supplies
 * ActOn, which returns false when the actor lacks the component it needs.
 */
#include "Quest/CombatQuestNodes.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodeCombatBase, "VantrelCombat")
QS_IMPLEMENT_CLASS(UQuestNodeForceExitCombat, "VantrelCombat")
QS_IMPLEMENT_CLASS(UQuestNodeForceLoseTarget, "VantrelCombat")

void UQuestNodeCombatBase::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const FName InputName = Activation.GetInputName();
    if (InputName != FName("In"))
    {
        return;
    }
    // Fires before the actors are resolved, so the graph moves on even when none is found or ActOn
    // fails; those cases only report an error.
    Activation.TriggerOutputByName(FName("Out"));
    bool bAnyActor = false;
    FActorReferenceResolveContext(GetWorld(), ActorRef).ResolveActors([this, &bAnyActor](AActor* Actor) -> uint8 {
        bAnyActor = true;
        if (!ActOn(Actor))
        {
            // The text names the NPC component for both nodes, as designers know it.
            const FString Name = Actor ? Actor->GetName() : FString("None");
            ReportError(FText::FromString("Actor " + Name + " found but has no NPC combat component!"));
        }
        return 0;
    });
    // An actor without the component has set the flag too, so one failure does not give both
    // messages.
    if (!bAnyActor)
    {
        ReportError(FText::FromString("No Actor found!"));
    }
}

bool UQuestNodeForceExitCombat::ActOn(AActor* Actor)
{
    UCombatComponentBase* Combat = Actor ? Actor->FindComponentByClass<UCombatComponentBase>() : nullptr;
    if (!Combat)
    {
        return false;
    }
    Combat->Deactivate();
    return true;
}

bool UQuestNodeForceLoseTarget::ActOn(AActor* Actor)
{
    UPlayerCombatComponent* Combat = Actor ? Actor->FindComponentByClass<UPlayerCombatComponent>() : nullptr;
    if (!Combat)
    {
        return false;
    }
    Combat->ClearLockTarget(false);
    return true;
}
