#pragma once
// The bases of the abilities an AI agent runs in its actions. UOstraAIActionAbility activates exactly as an engine
// ability does and may keep its action alive through cinematics; UOstraAIGameplayAbility first writes the parameter
// values of a payload it is activated with into its own properties. Both reach the agent behind their avatar.
#include "Abilities/GameplayAbility.h"
#include "Tags/GameplayTagContainer.h"

class UOstraAIBoard;
class UOstraAIDef;
class UOstraAIStub;
class UCommunityNPCDefinitionBase;
class USkeletalMeshComponent;
struct FOstraAIParamContainerReference;

// What an ability is activated with: the caller's parameter values for the ability's class.
class UOstraAIGameplayAbilityPayload : public UObject
{
    QS_CLASS(UOstraAIGameplayAbilityPayload, UObject)
public:
    const FOstraAIParamContainerReference* ParamContainerReference = nullptr;
};

// The avatar's agent, its definitions, pose, mesh and target; none without an agent.
struct FOstraAIAbilityAccess
{
    static UOstraAIStub* GetAIStub(const UGameplayAbility& Ability);
    static const UOstraAIDef* GetAIDefinition(const UGameplayAbility& Ability);
    static const UCommunityNPCDefinitionBase* GetNPCDefinition(const UGameplayAbility& Ability);
    static FGameplayTag GetCharacterPose(const UGameplayAbility& Ability);
    static USkeletalMeshComponent* GetSkeletalMesh(const UGameplayAbility& Ability);
    static UOstraAIStub* GetTarget(const UGameplayAbility& Ability);
};

class UOstraAIActionAbility : public UGameplayAbility
{
    QS_CLASS(UOstraAIActionAbility, UGameplayAbility)
public:
    UOstraAIStub* GetAIStub() const { return FOstraAIAbilityAccess::GetAIStub(*this); }
    const UOstraAIDef* GetAIDefinition() const { return FOstraAIAbilityAccess::GetAIDefinition(*this); }
    const UCommunityNPCDefinitionBase* GetNPCDefinition() const { return FOstraAIAbilityAccess::GetNPCDefinition(*this); }
    FGameplayTag GetCharacterPose() const { return FOstraAIAbilityAccess::GetCharacterPose(*this); }
    USkeletalMeshComponent* GetSkeletalMesh() const { return FOstraAIAbilityAccess::GetSkeletalMesh(*this); }
    UOstraAIStub* GetTarget() const { return FOstraAIAbilityAccess::GetTarget(*this); }

    // An action that activates this ability is not broken off by a cinematic.
    bool bUnbreakableDuringCinematics = false;
};

class UOstraAIGameplayAbility : public UGameplayAbility
{
    QS_CLASS(UOstraAIGameplayAbility, UGameplayAbility)
public:
    UOstraAIStub* GetAIStub() const { return FOstraAIAbilityAccess::GetAIStub(*this); }
    const UOstraAIDef* GetAIDefinition() const { return FOstraAIAbilityAccess::GetAIDefinition(*this); }
    const UCommunityNPCDefinitionBase* GetNPCDefinition() const { return FOstraAIAbilityAccess::GetNPCDefinition(*this); }

    // Writes the payload's parameter values into the matching properties, then activates as the engine's ability.
    void ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData) override;
};

class UOstraAICombatActionAbility : public UOstraAIGameplayAbility
{
    QS_CLASS(UOstraAICombatActionAbility, UOstraAIGameplayAbility)
};
