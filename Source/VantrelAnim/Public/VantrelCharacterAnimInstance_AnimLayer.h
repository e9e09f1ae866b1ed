#pragma once
// The base of the game's combat anim layers: on top of the mirrored locomotion state, the guard state of the
// character (blocking, in combat, guard poses, sword simulation) and a guard aim offset that blends towards the
// current guard's direction.
//
// The guard state comes from the character's combat component (its thread-safe snapshot, taken with a try-lock on
// the worker: while the game thread holds the lock the previous copy stays), or, for an NPC whose AI agent runs,
// from the agent's board and its combat-pose service.
#include "Animation/OstraCharacterAnimInstance_AnimLayer.h"
#include "Core/AlphaBlend.h"
#include "Core/Math.h"
#include "Object/WeakObjectPtr.h"
#include "OstraAIService_CombatPose.h"

class UCombatComponentBase;
class UOstraAIStub;

// The layer group of the combat layers: a combat layer, also one made in content, links under it.
class UVantrelCombatAnimLayerInterface : public UAnimLayerInterface
{
    QS_CLASS(UVantrelCombatAnimLayerInterface, UAnimLayerInterface)
};
class IVantrelCombatAnimLayerInterface
{
    QS_INTERFACE(UVantrelCombatAnimLayerInterface)
};

class UVantrelCharacterAnimInstance_AnimLayer : public UOstraCharacterAnimInstance_AnimLayer, public IVantrelCombatAnimLayerInterface
{
    QS_CLASS(UVantrelCharacterAnimInstance_AnimLayer, UOstraCharacterAnimInstance_AnimLayer)
public:
    void NativeInitializeAnimation() override;
    void NativeUpdateAnimation(float DeltaSeconds) override;
    void NativeThreadSafeUpdateAnimation(float DeltaSeconds) override;

    // The aim vector of a guard direction: up for top (alone or with a side), down for bottom (likewise), left,
    // right; zero for anything else.
    static FVector2D GetGuardAimVector(uint8 GuardDirection);

    // --- settings ---
    FAlphaBlendArgs GuardBlendArgs;
    // The left guard poses may be shown.
    bool bLeftPoseAllowed = true;

    // --- state ---
    bool bIsBlocking = false;
    bool bIsInCombat = false;
    bool bLeftPose = false;
    bool bPelvisLeftPose = false;
    bool bWantsRightPose = false;
    bool bSwordSimulationEnabled = false;
    FVector2D GuardAimOffset;
    // From the combat configuration's global blend times.
    float GuardBlendInTime = 0.25f;
    float GuardBlendOutTime = 0.25f;
    UCombatComponentBase* CombatComponent = nullptr;

    TWeakObjectPtr<UOstraAIStub> AIAgent;
    // Owned by the agent: read only while the agent is valid.
    FOstraAIService_CombatPose* CombatPoseService = nullptr;
    // Blocking, in combat, left pose, pelvis left pose, wants right pose, guard direction, sword simulation: the
    // pose service's record, or the combat component's snapshot bytes in the same order.
    FOstraAIGuardState GuardState;
    FAlphaBlend GuardBlend;
    uint8 LastGuardDirection = 0;
    FVector2D GuardStartOffset;
    FVector2D GuardTargetOffset;

private:
    // The agent, when its board lives and the agent is ready; else null.
    UOstraAIStub* GetLiveAgent() const;
    void UpdateFromCombatComponent();
    void UpdateFromAgent(const UOstraAIStub& Agent);
    void UpdateGuardAim(float DeltaSeconds);
};
