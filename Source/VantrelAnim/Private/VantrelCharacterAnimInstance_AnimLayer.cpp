/*
 * Feeds the character's combat layer with its pose flags and guard aim. Initialisation finds the
 * AI agent, its pose service and the combat component. The game-thread update copies the service's
 * guard state; the thread-safe update then decides the flags anew, from the agent's board or else
 * from the combat component, and finally blends the aim. GuardState links these steps: each source
 * writes its direction there and UpdateGuardAim reads it, so the aim must come last.
 */
#include "VantrelCharacterAnimInstance_AnimLayer.h"
#include "OstraAITags.h"
#include "ActorStubComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "Content/DataTable.h"
#include "Components/CombatComponentBase.h"
#include "Framework/Character.h"
#include "OstraAIBoard.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIService_CombatPose.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Settings/CombatConfig.h"
#include "VantrelAIConfig.h"
#include "VantrelAICoreTags.h"
#include "VantrelCombatTags.h"

#include <algorithm>
#include <cmath>

namespace VantrelAnimLayerTags
{
constexpr const FNativeGameplayTag& CombatPoseService = TAG_OstraAI_Service_Combat_Pose;
constexpr const FNativeGameplayTag& CharacterPoseLeft = TAG_OstraAI_CharacterPose_Left;
constexpr const FNativeGameplayTag& DirectionLeft = TAG_OstraAI_Direction_Left;
constexpr const FNativeGameplayTag& DirectionRight = TAG_OstraAI_Direction_Right;
constexpr const FNativeGameplayTag& DirectionBottom = TAG_OstraAI_Direction_Bottom;
} // namespace VantrelAnimLayerTags

namespace
{
// A character names its own mesh; for another pawn the first skeletal mesh component found is
// taken.
USkeletalMeshComponent* GetPawnMesh(APawn* Pawn)
{
    if (auto* Character = Cast<ACharacter>(Pawn))
    {
        return Character->GetMesh<USkeletalMeshComponent>();
    }
    return Pawn ? Pawn->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
}

FVector GetPawnVelocity(APawn* Pawn)
{
    const auto* Character = Cast<ACharacter>(Pawn);
    // The pawn must not be null: one that is no character is dereferenced here. UpdateFromAgent
    // calls this only after finding a mesh, which implies a pawn. Without a movement component the
    // pawn counts as standing still.
    const UMovementComponent* Movement = Character ? Character->GetCharacterMovement() : Pawn->FindComponentByClass<UMovementComponent>();
    return Movement ? Movement->Velocity : FVector();
}
} // namespace

// X is right, Y is up. Where an up or down value is combined with a side (5 is 1 + 4, 10 is 2 +
// 8), the vertical part wins; 0 and unlisted values centre the aim.
FVector2D UVantrelCharacterAnimInstance_AnimLayer::GetGuardAimVector(uint8 GuardDirection)
{
    switch (GuardDirection)
    {
    case 1:
    case 5:
    case 9: return FVector2D(0.0, 1.0);
    case 2:
    case 6:
    case 10: return FVector2D(0.0, -1.0);
    case 4: return FVector2D(-1.0, 0.0);
    case 8: return FVector2D(1.0, 0.0);
    default: return FVector2D();
    }
}

void UVantrelCharacterAnimInstance_AnimLayer::NativeInitializeAnimation()
{
    Super::NativeInitializeAnimation();
    // 0 goes with the centred offsets below: as long as no guard is held, the first update sees no
    // change of direction and starts no blend.
    LastGuardDirection = 0;
    GuardStartOffset = GuardTargetOffset = GuardAimOffset = FVector2D();
    GuardBlend = FAlphaBlend(GuardBlendArgs.BlendTime);
    GuardBlend.SetBlendOption(GuardBlendArgs.BlendOption);
    GuardBlend.SetValueRange(0.0f, 1.0f);
    // Nothing of an earlier owner survives a new initialisation (the pose service belongs to its agent).
    AIAgent = nullptr;
    CombatPoseService = nullptr;
    CombatComponent = nullptr;

    AActor* Owner = GetOwningActor();
    if (!Owner)
    {
        return;
    }
    const auto* StubComponent = Owner->FindComponentByClass<UActorStubComponent>();
    if (UOstraAISubsystem::Get() && CVarOstraAISubsystem.GetValueOnGameThread() >= 1 && StubComponent)
    {
        if (auto* Agent = Cast<UOstraAIStub>(StubComponent->GetStub()))
        {
            AIAgent = Agent;
            // Null when the agent has no such service or one of another type;
            // NativeUpdateAnimation then skips its copy.
            CombatPoseService = dynamic_cast<FOstraAIService_CombatPose*>(Agent->FindService(VantrelAnimLayerTags::CombatPoseService));
        }
    }

    CombatComponent = Owner->FindComponentByClass<UCombatComponentBase>();
    if (!CombatComponent)
    {
        return;
    }
    const UCombatConfig* Config = CombatComponent->GetConfig();
    if (const UDataTable* BlendTimes = Config ? Config->GlobalBlendTimes.Get() : nullptr)
    {
        GuardBlendInTime = UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(TAG_Animation_NoAnimation, TAG_Animation_Guard, BlendTimes);
        GuardBlendOutTime = UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(TAG_Animation_Guard, TAG_Animation_NoAnimation, BlendTimes);
        // Only the guard-to-guard time drives the aim blend, and it is held to 0 or more. Without
        // a config or table, the time from GuardBlendArgs stays in force.
        GuardBlend.SetBlendTime(std::max(UCombatBlueprintFunctionLibrary::GetBlendTimeForTags(TAG_Animation_Guard, TAG_Animation_Guard, BlendTimes), 0.0f));
        GuardBlend.Reset();
    }
}

// An agent returned from here is ready, has a board and is not dead, which is why UpdateFromAgent
// may dereference the board unchecked. A dead agent counts as none, which hands the pose to the
// combat component.
UOstraAIStub* UVantrelCharacterAnimInstance_AnimLayer::GetLiveAgent() const
{
    UOstraAIStub* Agent = AIAgent.Get();
    if (!Agent || !Agent->IsReady())
    {
        return nullptr;
    }
    const UOstraAIBoard* Board = Agent->GetAIBoard();
    return Board && !Board->bIsDead ? Agent : nullptr;
}

void UVantrelCharacterAnimInstance_AnimLayer::NativeUpdateAnimation(float DeltaSeconds)
{
    Super::NativeUpdateAnimation(DeltaSeconds);
    const UOstraAIStub* Agent = GetLiveAgent();
    // The liveness check also protects the service pointer, since the service belongs to the
    // agent. On a return here the values of the last update stay.
    if (!Agent || !IsValid(Agent->GetPawn()) || !CombatPoseService)
    {
        return;
    }
    GuardState = CombatPoseService->GuardState;
    bIsBlocking = GuardState.bBlocking;
    bIsInCombat = GuardState.bInCombat;
    bLeftPose = bLeftPoseAllowed && GuardState.bLeftPose;
}

void UVantrelCharacterAnimInstance_AnimLayer::NativeThreadSafeUpdateAnimation(float DeltaSeconds)
{
    Super::NativeThreadSafeUpdateAnimation(DeltaSeconds);
    const UOstraAIStub* Agent = GetLiveAgent();
    // Having a live agent is not enough: in state 1 the combat component still decides.
    if (!Agent || Agent->GetAgentStateValue() == 1)
    {
        UpdateFromCombatComponent();
    }
    else
    {
        UpdateFromAgent(*Agent);
    }
    UpdateGuardAim(DeltaSeconds);
}

void UVantrelCharacterAnimInstance_AnimLayer::UpdateFromCombatComponent()
{
    if (!IsValid(CombatComponent))
    {
        bIsBlocking = bIsInCombat = bLeftPose = bPelvisLeftPose = bWantsRightPose = bSwordSimulationEnabled = false;
        return;
    }
    // When no snapshot can be read, GuardState keeps its last values and the flags below are
    // derived from those.
    if (FCombatThreadSafeState Snapshot; CombatComponent->ReadThreadSafeState(Snapshot))
    {
        // Filled by position, so the order must follow the fields of GuardState; two flags swapped
        // here would still compile.
        GuardState = {Snapshot.bBlocking,       Snapshot.bActiveAndAlive,                  Snapshot.bLeftPose,
                      Snapshot.bPelvisLeftPose, Snapshot.bWantsRightPose,                  uint8(Snapshot.BlockingDirection),
                      Snapshot.bHasSheathedWeaponHolder};
    }
    bIsBlocking = GuardState.bBlocking;
    bIsInCombat = GuardState.bInCombat;
    // The permission masks only the published flags. GuardState keeps the unmasked pose, so
    // allowing the left pose again takes effect at the next update.
    bLeftPose = bLeftPoseAllowed && GuardState.bLeftPose;
    bPelvisLeftPose = bLeftPoseAllowed && GuardState.bPelvisLeftPose;
    bWantsRightPose = bLeftPoseAllowed && GuardState.bWantsRightPose;
    bSwordSimulationEnabled = GuardState.bSwordSimulation;
}

void UVantrelCharacterAnimInstance_AnimLayer::UpdateFromAgent(const UOstraAIStub& Agent)
{
    const UOstraAIBoard& Board = *Agent.GetAIBoard();
    bIsInCombat = Board.Combat.bInCombat;
    bLeftPose = bIsInCombat && Board.CharacterPose == VantrelAnimLayerTags::CharacterPoseLeft && bLeftPoseAllowed;
    // Cleared first, so that each early return below means no guard and a centred aim.
    bIsBlocking = false;
    GuardState.GuardDirection = 0;
    bSwordSimulationEnabled = false;

    APawn* Pawn = Agent.GetPawn();
    const USkeletalMeshComponent* Mesh = GetPawnMesh(Pawn);
    const UAnimInstance* PawnInstance = Mesh ? Mesh->GetAnimInstance() : nullptr;
    // A montage with root motion suppresses the guard, as does a pawn without a mesh or animation
    // instance.
    if (!PawnInstance || PawnInstance->GetRootMotionMontageInstance())
    {
        return;
    }
    const UClass* ConfigClass = Agent.GetAIConfigClass();
    const auto* Config = ConfigClass && ConfigClass->IsChildOf(UVantrelAIConfig::StaticClass()) ? Cast<UVantrelAIConfig>(ConfigClass->GetDefaultObject()) : nullptr;
    // A moving pawn shows its guard only if its config class allows it; otherwise it must be
    // practically at rest. The setting is read from the class's default object, so no config
    // instance is needed.
    const bool bMayGuardNow = (Config && Config->bEnableGuardAnimationDuringMovement_TOLBRECK) || GetPawnVelocity(Pawn).IsNearlyZero(0.01);
    if (!bMayGuardNow || !Board.Combat.BlockingDirection.IsValid() || !Board.Combat.bShouldShowGuardOnAnimation)
    {
        return;
    }
    bIsBlocking = true;
    const FGameplayTag& Direction = Board.Combat.BlockingDirection;
    // The values are those GetGuardAimVector reads. The tags are compared exactly, and any other
    // valid direction falls to 1, up.
    GuardState.GuardDirection = Direction == VantrelAnimLayerTags::DirectionLeft     ? 4
                                : Direction == VantrelAnimLayerTags::DirectionRight  ? 8
                                : Direction == VantrelAnimLayerTags::DirectionBottom ? 2
                                                                                     : 1;
}

void UVantrelCharacterAnimInstance_AnimLayer::UpdateGuardAim(float DeltaSeconds)
{
    if (GuardState.GuardDirection != LastGuardDirection)
    {
        LastGuardDirection = GuardState.GuardDirection;
        // A new blend starts from the offset reached so far, so a change in mid-blend does not
        // jump. Halfway from centre to up the offset is (0, 0.5); on a change to right, (1, 0), it
        // passes (0.5, 0.25) when the blended value is 0.5.
        GuardStartOffset = GuardAimOffset;
        GuardTargetOffset = GetGuardAimVector(GuardState.GuardDirection);
        GuardBlend.Reset();
    }
    GuardBlend.Update(DeltaSeconds);
    GuardAimOffset = GuardStartOffset + (GuardTargetOffset - GuardStartOffset) * double(GuardBlend.GetBlendedValue());
}
