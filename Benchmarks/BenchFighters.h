#pragma once
// The fighters of the NPC combat benchmarks: the demo enemy's body as the combat services read it (a character with
// an ability system holding the character's attributes, a skinned mesh and an animation instance) and its agent made
// ready by hand, as its initialisation leaves it. Included by one file of each benchmark program, which registers
// the classes.
#include "CharacterBaseAttributeSet.h"
#include "OstraAIDef.h"
#include "VantrelAIBoard.h"
#include "VantrelAIStub.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

class ABenchFighterPawn : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(ABenchFighterPawn, ACharacter)
public:
    ABenchFighterPawn()
    {
        AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
        AbilitySystem->AddAttributeSetSubobject(CreateDefaultSubobject<UCharacterBaseAttributeSet>("Attributes"));
    }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

// Board, definition, ability system and service tree, without a pawn's set-up.
class UBenchFighterStub : public UVantrelAIStub
{
    QS_CLASS(UBenchFighterStub, UVantrelAIStub)
public:
    void MakeReady(uint32 InId, APawn* InPawn, const UOstraAIDef* Definition)
    {
        Id = InId;
        Pawn = InPawn;
        AIBoard = NewObject<UVantrelAIBoard>(this);
        AIBoard->AIStub = this;
        CachedAIDefinition = Definition;
        StubState = StubStateInitialized;
        AbilitySystemRef = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(InPawn);
    }
    FInstancedStruct& ServiceRoot() { return Services; }
};

QS_IMPLEMENT_CLASS(ABenchFighterPawn, "BenchFighters", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(UBenchFighterStub, "BenchFighters")

namespace QSBenchmark
{
// A fighter of the pawn class at full health (100), wearing Mesh, its agent ready with Definition.
template <typename TPawn = ABenchFighterPawn>
UBenchFighterStub* SpawnFighter(UWorld* World, uint32 Id, const FTransform& Where, USkeletalMesh* Mesh, const UOstraAIDef* Definition)
{
    auto* Body = World->SpawnActor<TPawn>(nullptr, Where);
    Body->GetMesh()->SetSkinnedAsset(Mesh);
    Body->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Body->GetMesh()));
    Body->AbilitySystem->InitAbilityActorInfo(Body, Body);
    Body->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetMaxHealthAttribute(), 100);
    Body->AbilitySystem->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHealthAttribute(), 100);
    auto* Stub = NewObject<UBenchFighterStub>(World);
    Stub->MakeReady(Id, Body, Definition);
    return Stub;
}
} // namespace QSBenchmark
