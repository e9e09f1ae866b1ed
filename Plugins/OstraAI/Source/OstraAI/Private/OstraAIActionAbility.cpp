/*
 * Registers the ability classes and the dash task's parameters with the object system, and lets an
 * ability reach the AI state of the actor it acts through. The stub is found from the avatar
 * actor, and definitions, pose and target are read through that stub; a missing link yields null
 * or an empty tag. On activation, parameters carried by the triggering event reach the ability
 * before the base class runs.
 */
#include "OstraAIActionAbility.h"
#include "Actions/Fragments/OstraAIActionFragment_Control.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "BTTaskDashToParameters.h"
#include "Framework/Actor.h"
#include "LogicTree/Nodes/OstraAILogicNode_Subtree.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"
#include "Object/PropertyBag.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"

QS_IMPLEMENT_CLASS(UOstraAIGameplayAbilityPayload, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAIActionAbility, "OstraAI", [](auto& C) { QS_PROPERTY(C, bUnbreakableDuringCinematics); })
QS_IMPLEMENT_CLASS(UOstraAIGameplayAbility, "OstraAI")
QS_IMPLEMENT_CLASS(UOstraAICombatActionAbility, "OstraAI")
QS_IMPLEMENT_CLASS(UBTTaskDashToParameters, "OstraAI", [](auto& C) {
    QS_PROPERTY(C, AcceptableRadius);
    QS_PROPERTY(C, MaxDashNumbers);
    QS_PROPERTY(C, MinDashNumbers);
    QS_PROPERTY(C, MaxDashDistance);
    QS_PROPERTY(C, MinDashDistance);
    QS_PROPERTY(C, MaxDistortionLeftRight);
    QS_PROPERTY(C, MinDistortionLeftRight);
    QS_PROPERTY(C, MaxDistortionForward);
    QS_PROPERTY(C, MaxDistortionBackward);
    QS_PROPERTY(C, bAlwaysTryToChangeDashSides);
    QS_PROPERTY(C, bShowDebug);
})

UOstraAIStub* FOstraAIAbilityAccess::GetAIStub(const UGameplayAbility& Ability)
{
    const AActor* Avatar = Ability.GetAvatarActorFromActorInfo();
    return Avatar ? UOstraAISubsystem::GetAIStubFromActor(Avatar) : nullptr;
}

const UOstraAIDef* FOstraAIAbilityAccess::GetAIDefinition(const UGameplayAbility& Ability)
{
    const UOstraAIStub* Stub = GetAIStub(Ability);
    return Stub ? Stub->GetAIDefinition() : nullptr;
}

const UCommunityNPCDefinitionBase* FOstraAIAbilityAccess::GetNPCDefinition(const UGameplayAbility& Ability)
{
    const UOstraAIStub* Stub = GetAIStub(Ability);
    return Stub ? Stub->GetNPCDefinition() : nullptr;
}

FGameplayTag FOstraAIAbilityAccess::GetCharacterPose(const UGameplayAbility& Ability)
{
    const UOstraAIStub* Stub = GetAIStub(Ability);
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    return Board ? Board->CharacterPose : FGameplayTag();
}

USkeletalMeshComponent* FOstraAIAbilityAccess::GetSkeletalMesh(const UGameplayAbility& Ability)
{
    // Goes straight from the avatar to its component, so it also answers for an actor that has no
    // stub.
    const AActor* Avatar = Ability.GetAvatarActorFromActorInfo();
    return Avatar ? Avatar->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
}

UOstraAIStub* FOstraAIAbilityAccess::GetTarget(const UGameplayAbility& Ability)
{
    const UOstraAIStub* Stub = GetAIStub(Ability);
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    // Null can mean no avatar, no stub, no board or simply no target; the caller cannot tell these
    // apart.
    return Board ? Board->GetTarget() : nullptr;
}

void UOstraAIGameplayAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    // The event, its object and the parameter container are all optional. An object of another
    // class casts to null, and the ability then activates with the values it already holds.
    const auto* Payload = TriggerEventData ? Cast<UOstraAIGameplayAbilityPayload>(TriggerEventData->OptionalObject.Get()) : nullptr;
    if (Payload && Payload->ParamContainerReference)
    {
        // Has to come before the base activation, so that anything started there already sees the
        // event's parameters.
        OstraAIActions::WriteParameters(Payload->ParamContainerReference->Parameters, *this);
    }
    UGameplayAbility::ActivateAbility(Handle, ActorInfo, TriggerEventData);
}
