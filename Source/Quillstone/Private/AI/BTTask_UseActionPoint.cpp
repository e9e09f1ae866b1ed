/*
 * Carries a character through one use of an action point: the check that it may start, the enter
 * montage, the turn, the slide onto the standing place, and the leaving. What has to be undone
 * later is kept in FBTUseActionPointMemory and its Alignment, as rotation handles, where -1 means
 * none is held. PlayEnterAnimation, RotateTowardsActionPoint and OnActionPointMontageStarted
 * change the character's modes, tags and focus, UpdateAlignment then moves it step by step, and
 * OnLeaveActionPoint takes those changes back. TickTask only copies the state of the use to the
 * NPC's AI board for debugging.
 */
#include "AI/Legacy/Tasks/BTTask_UseActionPoint.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStubComponent.h"
#include "ActorStubPS.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/HumanoidNPCBase.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "CommunityController.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "PopulationNames.h"
#include "PopulationTags.h"
#include "Traversal/QuillstoneTraversalMontageSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelCombatTags.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UBTTask_UseActionPoint, "Quillstone")

namespace
{
// PlayEnterAnimation files the standing place under this key. Montages find a warp target by its
// name, so a change here must be matched in the animation assets.
const FName EndPointWarpTarget("AP_EndPoint");
const FName FastDirectionSection("FD");
// Beyond this the pawn was pushed off its move onto the point: it plays on where it stands.
constexpr double MaxPlacementDistanceSquared = 150.0 * 150.0;

UAbilitySystemComponent* AbilitiesOf(ACharacter& Character) { return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(&Character, true); }

UAnimInstance* AnimationOf(const ACharacter& Character)
{
    const USkeletalMeshComponent* Mesh = Character.GetMesh();
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

// Gives null when the component, its stub or its board is absent, and also when the stub is not a
// UOstraAIStub, so callers need only one test.
UOstraAIBoard* BoardOf(const UActorStubComponent* StubComponent)
{
    const auto* Stub = StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
    return Stub ? Stub->GetAIBoard() : nullptr;
}

// The torch the NPC's stub records (lit or not); none without a stub.
bool StubCarriesTorch(ACharacter& Character)
{
    const auto* StubComponent = Character.FindComponentByClass<UActorStubComponent>();
    const UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr;
    return Stub && Stub->HasRecordFlag(EActorStubRecordFlag::TorchLit);
}

// Starting goes through activation by tag and stopping through cancelling by the same tag. A
// character without an ability system is left as it is.
void SetTorchAbilities(ACharacter& Character, bool bActive)
{
    UAbilitySystemComponent* Abilities = AbilitiesOf(Character);
    if (!Abilities)
    {
        return;
    }
    // The manager's lasting container of the tag: a use starts and ends the torch every round.
    const FGameplayTagContainer& Torch = FGameplayTag(TAG_Traversal_Torch).GetSingleTagContainer();
    if (bActive)
    {
        Abilities->TryActivateAbilitiesByTag(Torch, true);
    }
    else
    {
        Abilities->CancelAbilities(&Torch);
    }
}

// The definition lets the NPC enter with an animation (no definition, or one of another kind, lets it).
bool UseEnterAnimationAllowed(const AHumanoidNPCBase& Npc)
{
    // The flag is read from the class default object, because the NPC holds its definition as a
    // class and not as an instance.
    const UClass* Definition = Npc.GetDefinitionClass();
    const auto* NpcDefinition = Definition ? Cast<UVantrelNPCDefinition>(Definition->GetDefaultObject()) : nullptr;
    return !NpcDefinition || NpcDefinition->bUseAnimationOfEnteringToActionPointIfPossible;
}

// The montage starts at its "FD" section when the locomotion cycle is in the first or third quarter.
float EnterStartPosition(const ACharacter& Character, const UAnimMontage& Montage)
{
    const auto* Game = Cast<AQuillstoneCommonCharacterBase>(&Character);
    const UOstraCharacterAnimInstance* Locomotion = Game ? Game->GetLocomotionAnimInstance() : nullptr;
    if (!Locomotion)
    {
        return 0.0f;
    }
    const float Cycle = Locomotion->GetLocomotionCycleState();
    // The bounds are exclusive: a cycle of 0.1 or 0.6 goes on to the section lookup, while 0.3, or
    // exactly 0, 0.25 or 0.5, starts the montage at its beginning.
    if (!((Cycle > 0.0f && Cycle < 0.25f) || (Cycle > 0.5f && Cycle < 0.75f)))
    {
        return 0.0f;
    }
    const int32 Section = Montage.GetSectionIndex(FastDirectionSection);
    // A montage without the section is still usable and simply plays from 0.
    if (Section == INDEX_NONE)
    {
        return 0.0f;
    }
    float Start = 0.0f;
    float End = 0.0f;
    Montage.GetSectionStartAndEndTime(Section, Start, End);
    return Start;
}
} // namespace

// Picks the stop animation for the angle between the pawn's facing and the point's. The entries
// are tried in their stored order and the first match wins, so narrower conditions must stand
// before wider ones. Null means that there is no enter montage to play.
UAnimMontage* UBTTask_UseActionPoint::SelectEnterMontage(const UQuillstoneCharacterMovement& Movement, float DeltaYaw)
{
    // Negative turns are wrapped into the positive circle, so -90 is looked up as 270, and the
    // conditions of the montage set have to be written for 0 to 360.
    float Angle = DeltaYaw < 0.0f ? DeltaYaw + 360.0f : DeltaYaw;
    if (std::abs(Angle) <= 1e-4f)
    {
        Angle = 0.0f;
    }
    const auto* Character = Cast<AQuillstoneCommonCharacterBase>(Movement.GetOwner());
    if (!Character || !Movement.StopAnimationsForAP)
    {
        return nullptr;
    }
    // Only the angle is known here: sets for action points test nothing else.
    FQuillstoneTraversalState State;
    // The same state is passed twice to Matches below, so both of its state arguments see this
    // angle.
    State.Set(EQuillstoneTraversalStateVariable::EnterAngleToAP, Angle);
    for (const FQuillstoneTraversalMontage& Entry : Movement.StopAnimationsForAP->Montages)
    {
        if (Entry.Montage && Entry.Matches(State, &State, Character))
        {
            return Entry.Montage;
        }
    }
    return nullptr;
}

// Refuses while the spawn montage tag is set or while a montage is active, since entering would
// play its own montage over it. A character without an ability system or an anim instance has
// nothing to interrupt and may go ahead.
bool UBTTask_UseActionPoint::CanUseActionPoint(ACharacter& Character)
{
    const UAbilitySystemComponent* Abilities = AbilitiesOf(Character);
    if (Abilities && Abilities->HasMatchingGameplayTag(TAG_Character_State_PlayingSpawnMontage))
    {
        return false;
    }
    const UAnimInstance* Animation = AnimationOf(Character);
    return !Animation || !Animation->GetActiveMontageInstance();
}

// Returns true when a montage was chosen, and then leaves it in Memory.EnterMontage. On false that
// field is not touched, but the tick override and the warp target may already be set, because both
// come before the choice of the montage.
bool UBTTask_UseActionPoint::PlayEnterAnimation(ACharacter& Character, float TargetYaw, const FVector& StandLocation, float DeltaYaw,
                                                bool bPlayEvenWhenNotVisible, FBTUseActionPointMemory& Memory)
{
    const auto* Movement = Cast<UQuillstoneCharacterMovement>(Character.GetCharacterMovement());
    if (!Movement)
    {
        return false;
    }
    if (auto* Npc = Cast<AHumanoidNPCBase>(&Character))
    {
        if (!UseEnterAnimationAllowed(*Npc))
        {
            return false;
        }
        if (bPlayEvenWhenNotVisible)
        {
            // Keeps the animation ticking while the NPC is out of view. OnLeaveActionPoint
            // switches the override off again.
            Npc->SetAnimTickOverride(true);
        }
    }
    if (UMotionWarpingComponent* Warping = Movement->GetMotionWarpingComponent())
    {
        // The target has to exist before Montage_Play, so that the montage can warp to this use's
        // place and not to one left from an earlier use under the same name.
        Warping->AddOrUpdateWarpTargetFromTransform(EndPointWarpTarget, FTransform(FRotator(0.0, TargetYaw, 0.0), StandLocation));
    }
    UAnimMontage* Montage = SelectEnterMontage(*Movement, DeltaYaw);
    if (!Montage)
    {
        return false;
    }
    UAnimInstance* Animation = AnimationOf(Character);
    if (Animation)
    {
        // Whether the engine played it or not, the entering waits for no montage then and ends at once.
        Animation->Montage_Play(Montage, 1.0f, EMontagePlayReturnType::MontageLength, EnterStartPosition(Character, *Montage), true);
    }
    Memory.EnterMontage = Montage;
    return true;
}

// Turns the pawn in place by pushing a face-direction mode and giving its controller a focus to
// look at. OnLeaveActionPoint undoes both, and it recognises the turn by RotationRequest, so call
// this once per use: a second call would overwrite the handle that must be popped.
void UBTTask_UseActionPoint::RotateTowardsActionPoint(FBTUseActionPointMemory& Memory, float TargetYaw)
{
    const ACommunityController* Controller = Memory.Controller.Get();
    auto* Character = Controller ? Cast<AQuillstoneCommonCharacterBase>(Controller->GetPawn()) : nullptr;
    if (!Character)
    {
        return;
    }
    Memory.RotationRequest = Character->PushRotationMode(EOstraRotationMode::FaceDirection, 0);
    if (auto* Focus = Cast<AAIController>(Character->GetController()))
    {
        const double Yaw = FMath::DegreesToRadians(double(TargetYaw));
        // The focus lies 100 units from the pawn in the wanted direction: a yaw of 90 gives an
        // offset of about (0, 100, 0).
        Focus->SetFocalPoint(Character->GetActorLocation() + FVector(std::cos(Yaw), std::sin(Yaw), 0.0) * 100.0, EAIFocusPriority::Gameplay);
    }
}

// Prepares the pawn for the montage at the point. An alignment with no duration is finished here
// in one jump; for the others UpdateAlignment does the moving afterwards.
void UBTTask_UseActionPoint::OnActionPointMontageStarted(ACharacter& Character, FActionPointAlignment& Alignment, bool bPlayEvenWhenNotVisible)
{
    auto* Game = Cast<AQuillstoneCommonCharacterBase>(&Character);
    UOstraCharacterMovement* Locomotion = Game ? Game->GetOstraCharacterMovement() : nullptr;
    // Free movement carries the pawn in the air: the custom mode applies no gravity.
    if (Alignment.bIncludeHeight && Character.GetCharacterMovement())
    {
        Character.GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Custom, 1);
    }
    Alignment.PendingTime = 0.0f;
    // Only an alignment that has not begun and has practically no duration is placed at once.
    // Setting Alpha to 1 below then makes UpdateAlignment return early, so the pawn is not placed
    // a second time.
    if (Alignment.Alpha == 0.0 && Alignment.Duration < 1e-4)
    {
        if (USceneComponent* Root = Character.GetRootComponent())
        {
            const FVector End = Alignment.StartLocation + Alignment.DeltaLocation;
            // The yaw is normalized because the sum can pass half a turn: a start of 170 and a
            // delta of 30 make 200, which becomes -160.
            const FRotator Facing(0.0, FRotator::NormalizeAxis(Alignment.StartYaw + Alignment.DeltaYaw), 0.0);
            // MoveComponent takes an offset and not a destination, hence the subtraction. There is
            // no sweep, so obstacles do not stop the pawn short of the point.
            Root->MoveComponent(End - Root->GetComponentLocation(), Facing.Quaternion(), false, nullptr, ETeleportType::TeleportPhysics);
        }
        Alignment.Alpha = 1.0;
        if (Locomotion)
        {
            Locomotion->RecomputeLocationOnNextUpdate();
        }
    }
    if (UAbilitySystemComponent* Abilities = AbilitiesOf(Character))
    {
        // Loose tags are counted, so each one added here needs one removal, which
        // OnLeaveActionPoint makes.
        Abilities->AddLooseGameplayTag(TAG_Animation_DisableAdditiveHands);
        Abilities->AddLooseGameplayTag(TAG_Character_State_ActionPoint);
    }
    if (!Alignment.bIncludeHeight && Game)
    {
        // The handle must survive until OnLeaveActionPoint pops it. With height included no mode
        // is pushed here; the custom movement mode set above is what has to be undone in that
        // case.
        Alignment.TurnHandle = Game->PushRotationMode(EOstraRotationMode::None, 0);
    }
    if (auto* Npc = Cast<AHumanoidNPCBase>(&Character))
    {
        if (bPlayEvenWhenNotVisible)
        {
            Npc->SetAnimTickOverride(true);
        }
        Npc->ResetPositionTracking();
    }
}

// Moves the pawn along the straight line from StartLocation by DeltaLocation, with Alpha as the
// share already covered. Alpha in [0, 1) means the alignment is running; a value outside that
// range, or one that is not a number, means there is nothing to do.
void UBTTask_UseActionPoint::UpdateAlignment(ACharacter& Character, FActionPointAlignment& Alignment, float DeltaSeconds)
{
    if (!(Alignment.Alpha >= 0.0 && Alignment.Alpha < 1.0))
    {
        return;
    }
    FVector End = Alignment.StartLocation + Alignment.DeltaLocation;
    FVector Here = Character.GetActorLocation();
    if (!Alignment.bIncludeHeight)
    {
        // Without height only the horizontal distance counts. A pawn 100 units off sideways and
        // 120 off vertically passes the check, but with height included its distance is about 156
        // and the alignment ends.
        End.Z = Here.Z = 0.0;
    }
    // The distance is taken to the end point, not to the place planned for this moment, so an
    // alignment that begins more than 150 units away ends on its first update without moving the
    // pawn.
    if ((End - Here).SizeSquared() > MaxPlacementDistanceSquared)
    {
        Alignment.Alpha = 1.0;
        return;
    }
    // Alpha grows by elapsed time over duration: at 0.2, a step of 0.1 s in a 0.5 s alignment
    // gives 0.4. PendingTime is added once and then cleared, the clamp stops a long frame from
    // overshooting, and a duration of zero finishes at once.
    Alignment.Alpha = Alignment.Duration > 0.0 ? std::clamp(Alignment.Alpha + (double(DeltaSeconds) + Alignment.PendingTime) / Alignment.Duration, 0.0, 1.0) : 1.0;
    Alignment.PendingTime = 0.0f;
    const FVector Target = Alignment.StartLocation + Alignment.DeltaLocation * Alignment.Alpha;
    if (Alignment.bLocationOnly)
    {
        // The facing is left alone here; the branch below turns the pawn by the same share as it
        // moves it.
        Character.SetActorLocation(Target);
        return;
    }
    if (USceneComponent* Root = Character.GetRootComponent())
    {
        const FRotator Facing(0.0, FRotator::NormalizeAxis(Alignment.StartYaw + Alignment.DeltaYaw * Alignment.Alpha), 0.0);
        Root->MoveComponent(Target - Root->GetComponentLocation(), Facing.Quaternion(), false);
    }
}

// Undoes what the entering and the alignment set. Handles are reset to -1 and tags are removed
// only when present, so those steps do nothing on a second call or after an entering that stopped
// early.
void UBTTask_UseActionPoint::OnLeaveActionPoint(ACharacter& Character, FBTUseActionPointMemory& Memory)
{
    auto* Game = Cast<AQuillstoneCommonCharacterBase>(&Character);
    if (UOstraCharacterMovement* Locomotion = Game ? Game->GetOstraCharacterMovement() : nullptr)
    {
        // The next update checks the pawn against the navigation mesh again.
        Locomotion->ReleaseNavMeshLock();
    }
    // The turn's focus goes with it: left set, the NPC would go on facing the point after it left.
    if (Memory.RotationRequest != -1)
    {
        // This must come before the loop below, which resets RotationRequest and with it the only
        // sign that the focus was set for this use.
        if (auto* Focus = Cast<AAIController>(Character.GetController()))
        {
            Focus->ClearFocus(EAIFocusPriority::Gameplay);
        }
    }
    for (int32* Handle : {&Memory.Alignment.TurnHandle, &Memory.RotationRequest})
    {
        if (*Handle != -1 && Game)
        {
            Game->PopRotationMode(*Handle);
        }
        *Handle = -1;
    }
    UAbilitySystemComponent* Abilities = AbilitiesOf(Character);
    for (const FGameplayTag Tag : {FGameplayTag(TAG_Character_State_ActionPoint), FGameplayTag(TAG_Animation_DisableAdditiveHands)})
    {
        if (Abilities && Abilities->GetTagCount(Tag) > 0)
        {
            // Takes away one count only, so the tag stays on the character if something else has
            // added it too.
            Abilities->RemoveLooseGameplayTag(Tag);
        }
    }
    if (Memory.Alignment.bIncludeHeight && Character.GetCharacterMovement())
    {
        // Ends the custom mode that OnActionPointMontageStarted chose for alignments with height;
        // otherwise the pawn would stay without gravity.
        Character.GetCharacterMovement()->SetDefaultMovementMode();
    }
    if (auto* Npc = Cast<AHumanoidNPCBase>(&Character))
    {
        Npc->SetAnimTickOverride(false);
    }
}

// Acts only when the wish differs from the torch flag on the stub: a flagged NPC asked to use no
// torch has the abilities cancelled, and one whose flag already agrees is left alone. The flag
// itself is not changed, which lets RestoreTorch return to it.
void UBTTask_UseActionPoint::SetUseTorch(ACharacter& Character, bool bUseTorch)
{
    if (Cast<AQuillstoneCharacterBase>(&Character) && StubCarriesTorch(Character) != bUseTorch)
    {
        SetTorchAbilities(Character, bUseTorch);
    }
}

void UBTTask_UseActionPoint::RestoreTorch(ACharacter& Character)
{
    if (Cast<AQuillstoneCharacterBase>(&Character))
    {
        // Applies the recorded state without comparing first. A character without a stub counts as
        // carrying no torch, so its torch abilities are cancelled.
        SetTorchAbilities(Character, StubCarriesTorch(Character));
    }
}

// Being in combat is the only reason to hurry. Without a board the answer is no.
bool UBTTask_UseActionPoint::ShouldLeaveQuickly(FBTUseActionPointMemory& Memory)
{
    const UOstraAIBoard* Board = BoardOf(Memory.StubComponent.Get());
    return Board && Board->Combat.bInCombat;
}

void UBTTask_UseActionPoint::TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds)
{
    // The base tick runs first, so the values copied below are those it left behind in this frame.
    UBTTask_BaseUseActionPoint::TickTask(OwnerComp, NodeMemory, DeltaSeconds);
    if (!NodeMemory)
    {
        return;
    }
    const auto& Memory = *reinterpret_cast<const FBTUseActionPointMemory*>(NodeMemory);
    UOstraAIBoard* Board = BoardOf(Memory.StubComponent.Get());
    if (!Board)
    {
        return;
    }
    FOstraAIBoardFragment_DebugAP& Debug = Board->ActionPoint;
    Debug.LastUsedAPMontage = Memory.Montage.Get();
    // Cleared first, so that a missing blackboard, or a key that is absent or not an enum, shows
    // as 0 and not as the mode of an earlier tick.
    Debug.AbortMode = 0;
    if (const UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent())
    {
        const UBlackboardData* Keys = Blackboard->GetBlackboardAsset();
        const FBlackboardEntry* Key = Keys ? Keys->FindKey(PopulationNames::APDesiredAbortMode) : nullptr;
        if (Key && Key->KeyType == EBlackboardKeyType::Enum)
        {
            Debug.AbortMode = Blackboard->GetValueAsEnum(PopulationNames::APDesiredAbortMode);
        }
    }
    Debug.bIsAborted = Memory.bAbortRequested;
    Debug.bIsEnteringAP = Memory.bWaitingForEnter != 0;
    const UWorld* World = OwnerComp.GetWorld();
    Debug.LastAPTickTime = World ? float(World->GetTimeSeconds()) : 0.0f;
}
