#pragma once
// Fighters for the notify tests: characters with an ability system, a capsule, movement, an animated skeletal mesh,
// an NPC combat component and (when asked) an AI agent with equipment; and montages that carry a notify state.
#include "CombatTestFixture.h"
#include "Framework/Character.h"

class UAnimInstance;
class UAnimMontage;
class UAnimNotifyState;
class USkeletalMeshComponent;
class UTestEquipmentProxy;

class ANotifyTestCharacter : public ACharacter, public IAbilitySystemInterface
{
    QS_CLASS(ANotifyTestCharacter, ACharacter)
public:
    ANotifyTestCharacter();
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UAbilitySystemComponent* AbilitySystem = nullptr;
};

struct FNotifyFighter
{
    ANotifyTestCharacter* Character = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
    UAnimInstance* Anim = nullptr;
    UTestNPCCombat* Combat = nullptr;
    UTestAIStub* Stub = nullptr;
    UTestEquipmentProxy* Equipment = nullptr;
};

class StateNotifyWorldTest : public CombatWorldTest
{
protected:
    // The stub-based AI is switched on ("ov.ai.Subsystem" 1) for the test, and off again after it.
    void SetUp() override;
    void TearDown() override;
    // A character at the offset; with bWithAgent its actor-stub component holds an agent (with its AI definition)
    // that the combat component knows and that has equipment.
    FNotifyFighter SpawnFighter(const FVector& Offset, bool bWithAgent);
    // A 2 s montage in two sections ("A" at 0, "B" at 1.5) with each state over its [start, end].
    UAnimMontage* MontageWith(const std::vector<std::tuple<UAnimNotifyState*, float, float>>& States);
    // Frames of 0.1 s until Seconds have passed.
    void Run(float Seconds);
};
