#pragma once
// The fighters of the NPC combat benchmarks: the demo enemy's body as the combat services read it (a character with
// an ability system holding the character's attributes, a skinned mesh and an animation instance) and its agent made
// ready by hand, as its initialisation leaves it; their service trees, and the measured run that counts the
// allocations of its warm frames. Included by one file of each benchmark program, which registers the classes.
#include "AllocationCounter.h"
#include "CharacterBaseAttributeSet.h"
#include "OstraAIDef.h"
#include "OstraAIService.h"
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

#include <benchmark/benchmark.h>

#include <vector>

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

// Every fighter gets a service tree of the definition, initialised and started as the agent's initialisation does.
inline void StartServiceTrees(const std::vector<UBenchFighterStub*>& Fighters, const FInstancedStruct& Definition)
{
    for (UBenchFighterStub* Fighter : Fighters)
    {
        FInstancedStruct& Root = Fighter->ServiceRoot();
        Root = OstraAIService::BuildAIServiceTree(Definition);
        auto& Service = Root.GetMutable<FOstraAIService>();
        OstraAIService::SetOwner(Service, Fighter);
        OstraAIService::InitializeServices(Service);
        OstraAIService::Start(Service);
    }
}

inline void StopServiceTrees(const std::vector<UBenchFighterStub*>& Fighters)
{
    for (UBenchFighterStub* Fighter : Fighters)
    {
        OstraAIService::DeinitializeService(Fighter->ServiceRoot().GetMutable<FOstraAIService>());
        Fighter->ServiceRoot().Reset();
    }
}

// Each iteration runs RunFrame(frame) for Frames frames; the allocations of every frame after the first iteration (which
// warms every buffer the fight touches) are reported per frame as "allocations_per_warm_frame".
template <typename TRunFrame>
void RunCountingWarmAllocations(benchmark::State& State, int32 Frames, TRunFrame&& RunFrame)
{
    int64 Allocations = 0;
    int64 WarmFrames = 0;
    bool bWarm = false;
    for (auto _ : State)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            const QSAllocationCounter::FScope Scope;
            RunFrame(Frame);
            if (bWarm)
            {
                Allocations += int64(Scope.ThisThread());
                ++WarmFrames;
            }
        }
        bWarm = true;
    }
    State.counters["allocations_per_warm_frame"] = benchmark::Counter(WarmFrames > 0 ? double(Allocations) / double(WarmFrames) : 0.0);
}
} // namespace QSBenchmark
