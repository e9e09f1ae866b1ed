#include "Characters/Components/QSPlayerTraversalComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "Traversal/QuillstoneTraversalMontageSet.h"
#include "Traversal/QuillstoneTraversalSweepTest.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_STRUCT(FQuillstoneTraversalMontage, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Montage);
    QS_PROPERTY(S, bPrimary);
    QS_PROPERTY(S, ExtraData);
})
QS_IMPLEMENT_CLASS(UQuillstoneTraversalMontageSet, "Quillstone", [](auto& C) { QS_PROPERTY(C, Montages); })
QS_IMPLEMENT_STRUCT(FQuillstoneTraversalExtraData_WarpTargetTransform, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, WarpTargetName);
    QS_PROPERTY(S, LedgeRelativeTransform);
    QS_PROPERTY(S, bUseTestDirectionAsForwardAxis);
    QS_PROPERTY(S, bWalkableFloor);
})
QS_IMPLEMENT_CLASS(UQuillstoneTraversalAnimMetaData, "Quillstone", [](auto& C) { QS_PROPERTY(C, ExtraData); })

QS_IMPLEMENT_CLASS(UQSPlayerTraversalComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, StopOnLedgeCondition);
    QS_PROPERTY(C, VaultingMontageSet);
    QS_PROPERTY(C, ClimbingMontageSet);
    QS_PROPERTY(C, LedgeCatchingMontageSet);
    QS_PROPERTY(C, StartSlidingMontageSet);
    QS_PROPERTY(C, StopSlidingMontageSet);
    QS_PROPERTY(C, AutoClimbingCondition);
    QS_PROPERTY(C, BumpCooldown);
    QS_PROPERTY(C, LedgeTestDistance);
})

namespace
{
using EKind = EOstraGeomProcessorType;

// Every extra-data entry of the entry and of its montage's traversal metadata that holds a T.
template <typename T, typename F>
void ForEachExtraData(const FQuillstoneTraversalMontage& Entry, F&& Visit)
{
    auto Walk = [&Visit](const std::vector<FInstancedStruct>& Data) {
        for (const FInstancedStruct& Item : Data)
        {
            if (const T* Value = Item.GetMemory() ? Item.GetPtr<T>() : nullptr)
            {
                Visit(*Value);
            }
        }
    };
    if (Entry.Montage)
    {
        for (const UAnimMetaData* Meta : Entry.Montage->MetaData)
        {
            if (const auto* Traversal = Cast<UQuillstoneTraversalAnimMetaData>(Meta))
            {
                Walk(Traversal->ExtraData);
            }
        }
    }
    Walk(Entry.ExtraData);
}
} // namespace

bool UQSPlayerTraversalComponent::GetCurrentLedgeResult(FQuillstoneLedgeTestResult& OutResult)
{
    for (const EKind Kind : {EKind::LedgeCatching, EKind::Climbing, EKind::Vaulting})
    {
        std::lock_guard Lock(GetKindLock(Kind));
        const FQuillstoneLedgeTestResult& Result = *GetKindResult(Kind);
        if (Result.IsValid() && (Result.bHeld || !IsKindDisabled(Kind)))
        {
            OutResult = Result;
            return true;
        }
    }
    return false;
}

UQSPlayerTraversalComponent::FSelection* UQSPlayerTraversalComponent::Selection(EOstraGeomProcessorType Kind)
{
    const size_t Index = size_t(Kind) - size_t(EKind::Vaulting);
    return Index < Selections.size() ? &Selections[Index] : nullptr;
}

const FQuillstoneTraversalMontage* UQSPlayerTraversalComponent::GetSelectedEntry(EOstraGeomProcessorType Kind) const
{
    const size_t Index = size_t(Kind) - size_t(EKind::Vaulting);
    return Index < Selections.size() ? Selections[Index].Entry : nullptr;
}

const UQuillstoneTraversalMontageSet* UQSPlayerTraversalComponent::MontageSet(EOstraGeomProcessorType Kind) const
{
    switch (Kind)
    {
    case EKind::Vaulting: return VaultingMontageSet;
    case EKind::Climbing: return ClimbingMontageSet;
    case EKind::LedgeCatching: return LedgeCatchingMontageSet;
    default: return nullptr;
    }
}

FQuillstoneTraversalState UQSPlayerTraversalComponent::KindState(const FQuillstoneLedgeTestResult& Result) const
{
    using V = EQuillstoneTraversalStateVariable;
    FQuillstoneTraversalState State = GetTraversalState();
    State.Set(V::LedgeDistance, Result.LedgeDistance);
    State.Set(V::LedgeHeight, Result.LedgeHeight);
    State.Set(V::JumpOverDistance, Result.JumpOverDistance);
    State.Set(V::ActorLedgeAngle, Result.ActorLedgeAngle);
    State.Set(V::InputLedgeAngle, Result.InputLedgeAngle);
    return State;
}

void UQSPlayerTraversalComponent::RememberLedgeValues(FSelection& Into, const FQuillstoneLedgeTestResult& Result)
{
    Into.Previous = KindState(Result);
    Into.bHasPrevious = true;
}

void UQSPlayerTraversalComponent::OnKindResultRenewed(EOstraGeomProcessorType Kind)
{
    if (FSelection* Selected = Selection(Kind))
    {
        RememberLedgeValues(*Selected, *GetKindResult(Kind));
    }
}

void UQSPlayerTraversalComponent::OnKindDisabled(EOstraGeomProcessorType Kind)
{
    if (FSelection* Selected = Selection(Kind))
    {
        Selected->Entry = nullptr;
    }
}

const FQuillstoneTraversalMontage* UQSPlayerTraversalComponent::ChooseEntry(EOstraGeomProcessorType Kind, const FQuillstoneLedgeTestResult& Result)
{
    const UQuillstoneTraversalMontageSet* Set = MontageSet(Kind);
    FSelection* Selected = Selection(Kind);
    if (!Set || !Selected || !Result.IsValid())
    {
        return nullptr;
    }
    const FQuillstoneTraversalState State = KindState(Result);
    FOstraGeomProcessor& Processor = *GetKindProcessor(Kind);
    for (const FQuillstoneTraversalMontage& Entry : Set->Montages)
    {
        if (!Entry.Montage || !Entry.Matches(State, Selected->bHasPrevious ? &Selected->Previous : nullptr, GameCharacter))
        {
            continue;
        }
        bool bPassed = true;
        ForEachExtraData<FQuillstoneTraversalExtraData_CollisionTest>(Entry, [&](const FQuillstoneTraversalExtraData_CollisionTest& Test) {
            bPassed = bPassed && Test.Evaluate(Processor, Result);
        });
        if (bPassed)
        {
            return &Entry;
        }
    }
    return nullptr;
}

void UQSPlayerTraversalComponent::EvaluateKindResult(float DeltaTime, EOstraGeomProcessorType Kind, FQuillstoneLedgeTestResult& Result)
{
    FSelection* Selected = Selection(Kind);
    if (!Selected)
    {
        return;
    }
    Selected->Entry = ChooseEntry(Kind, Result);
    RememberLedgeValues(*Selected, Result);
    // Climbing starts only on request; a primary vault or ledge catch starts here.
    if (Selected->Entry && Selected->Entry->bPrimary && Kind != EKind::Climbing && CanStartTraversal())
    {
        StartTraversal(Kind, *Selected->Entry, Result);
    }
}

bool UQSPlayerTraversalComponent::CanStartTraversal()
{
    if (RunningKind != EKind::None)
    {
        return false;
    }
    const ACharacter* Character = Cast<ACharacter>(GetOwner());
    const UAnimInstance* Anim = Character && Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr;
    const auto Playing = [Anim](const UAnimMontage* Montage) { return Montage && Anim && Anim->GetActiveInstanceForMontage(Montage); };
    // Only a running traversal holds a result: the other kinds' results, which their tasks may be writing, are not read.
    return !Playing(ImpactMontage) && !Playing(SlidingMontage);
}

bool UQSPlayerTraversalComponent::RequestTraversal(EOstraGeomProcessorType Kind)
{
    std::lock_guard Lock(GetKindLock(Kind));
    const FSelection* Selected = Selection(Kind);
    if (!Selected || !Selected->Entry || IsKindTaskInFlight(Kind) || !IsKindEnabled(Kind) || IsKindDisabled(Kind) || !CanStartTraversal())
    {
        return false;
    }
    return StartTraversal(Kind, *Selected->Entry, *GetKindResult(Kind));
}

void UQSPlayerTraversalComponent::PlaceWarpTarget(const FName& Name, const FTransform& Transform)
{
    if (auto* Warping = GetOwner() ? GetOwner()->FindComponentByClass<UMotionWarpingComponent>() : nullptr)
    {
        Warping->AddOrUpdateWarpTargetFromTransform(Name, Transform);
        PlacedWarpTargets.push_back(Name);
    }
}

bool UQSPlayerTraversalComponent::StartTraversal(EOstraGeomProcessorType Kind, const FQuillstoneTraversalMontage& Entry, FQuillstoneLedgeTestResult& Result)
{
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    UAnimInstance* Anim = Character && Character->GetMesh() ? Character->GetMesh()->GetAnimInstance() : nullptr;
    if (!Anim || !Entry.Montage || !Result.IsValid())
    {
        return false;
    }
    VaultingMontage = Entry.Montage;
    Result.bHeld = true;
    RunningKind = Kind;
    RunningEntry = &Entry;

    const FString Base = GetDefault<UPlayerConfigSettings>()->TransitionWarpTargetName.ToString();
    const FVector Up = Result.UpDirection.IsNearlyZero() ? UpDirection : Result.UpDirection;
    PlaceWarpTarget(FName(Base), FTransform(FQuat::FromXZ(Result.FacingNormal, Up), Result.LedgePoint + Up * 2.15));
    const FQuillstoneTraversalSnapshot& Owner = TakeSnapshot();
    PlaceWarpTarget(FName(Base + "_Input"), FTransform(FQuat::FromXZ(Owner.InputDirection, Up), Character->GetActorLocation()));
    ForEachExtraData<FQuillstoneTraversalExtraData_WarpTargetTransform>(Entry, [&](const FQuillstoneTraversalExtraData_WarpTargetTransform& Target) {
        FQuillstoneTraversalSweepTestLocation Axis;
        Axis.bUseTestDirectionAsForwardAxis = Target.bUseTestDirectionAsForwardAxis;
        PlaceWarpTarget(Target.WarpTargetName, Target.LedgeRelativeTransform * QuillstoneLedgeFrame::ForLocation(Result, Axis));
    });
    if (Result.JumpOverDistance != -1.0f)
    {
        PlaceWarpTarget(FName(Base + "_LedgeStart"), FTransform(FQuat::FromXZ(Result.FarNormal, Up), Result.LedgeEdge));
        PlaceWarpTarget(FName(Base + "_LedgeEnd"), FTransform(FQuat::FromXZ(Result.LandingNormal, Up), Result.LandingPoint));
    }

    Character->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Flying);
    Anim->Montage_Play(Entry.Montage, 1.0f);
    const FAnimMontageInstance* Instance = Anim->GetActiveInstanceForMontage(Entry.Montage);
    MontageInstanceId = Instance ? Instance->GetInstanceID() : -1;
    BoundAnimInstance = Anim;
    NotifyHandle = Anim->OnPlayMontageNotifyBegin.AddUObject(this, &UQSPlayerTraversalComponent::OnMontageNotifyBegin);
    BlendOutHandle = Anim->OnMontageBlendingOut.AddUObject(this, &UQSPlayerTraversalComponent::OnMontageBlendingOut);
    if (UAbilitySystemComponent* Abilities = GetOwnerAbilitySystem())
    {
        Abilities->AddLooseGameplayTag(TAG_Traversal_Climb);
        Abilities->AddLooseGameplayTag(TAG_Player_Input_BlockInteractions);
    }
    return true;
}

void UQSPlayerTraversalComponent::OnMontageNotifyBegin(FName NotifyName, const FBranchingPointNotifyPayload& Payload)
{
    if (RunningKind != EKind::None && Payload.MontageInstanceID == MontageInstanceId && NotifyName == GetDefault<UPlayerConfigSettings>()->TransitionEndNotifyName)
    {
        EndTraversal();
    }
}

void UQSPlayerTraversalComponent::OnMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted)
{
    // A montage that ends or is cut off before its end notify still ends the traversal.
    if (RunningKind != EKind::None && Montage == VaultingMontage)
    {
        EndTraversal();
    }
}

void UQSPlayerTraversalComponent::EndTraversal()
{
    ACharacter* Character = Cast<ACharacter>(GetOwner());
    UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    if (Movement && (Movement->MovementMode == EMovementMode::MOVE_None || Movement->MovementMode == EMovementMode::MOVE_Flying))
    {
        if (UCapsuleComponent* Capsule = Character->GetCapsuleComponent())
        {
            for (const int32 Channel : {19, 18, 0})
            {
                Capsule->SetCollisionResponseToChannel(ECollisionChannel(Channel), ECollisionResponse::ECR_Block);
            }
        }
    }
    if (UAnimInstance* Anim = BoundAnimInstance.Get())
    {
        Anim->OnPlayMontageNotifyBegin.Remove(NotifyHandle);
        Anim->OnMontageBlendingOut.Remove(BlendOutHandle);
    }
    BoundAnimInstance.Reset();
    if (Movement)
    {
        Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    }
    VaultingMontage = nullptr;
    if (auto* Warping = GetOwner() ? GetOwner()->FindComponentByClass<UMotionWarpingComponent>() : nullptr)
    {
        for (const FName& Name : PlacedWarpTargets)
        {
            Warping->RemoveWarpTarget(Name);
        }
    }
    PlacedWarpTargets.clear();
    RunningEntry = nullptr;
    const EKind Kind = RunningKind;
    RunningKind = EKind::None;
    MontageInstanceId = -1;
    {
        std::lock_guard Lock(GetKindLock(Kind));
        GetKindResult(Kind)->Reset();
        Selection(Kind)->Entry = nullptr;
    }
    if (UAbilitySystemComponent* Abilities = GetOwnerAbilitySystem())
    {
        Abilities->RemoveLooseGameplayTag(TAG_Traversal_Climb);
        Abilities->RemoveLooseGameplayTag(TAG_Player_Input_BlockInteractions);
    }
}

void UQSPlayerTraversalComponent::RefreshSlideableAngles()
{
    const auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner());
    if (Player && Player->IsVampire())
    {
        SetSlideableAngles(90.0f, 90.0f);
    }
    else
    {
        SetSlideableAngles(SlideableFloorAngle, LandscapeSlideableFloorAngle);
    }
}

void UQSPlayerTraversalComponent::BeginPlay()
{
    UQuillstoneTraversalComponent::BeginPlay();
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner()))
    {
        FormHandle = Player->OnFormChanged.AddLambda([this](EPlayerFormState) { RefreshSlideableAngles(); });
    }
    RefreshSlideableAngles();
}

void UQSPlayerTraversalComponent::EndPlay(EEndPlayReason Reason)
{
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(GetOwner()))
    {
        Player->OnFormChanged.Remove(FormHandle);
    }
    if (RunningKind != EKind::None)
    {
        EndTraversal();
    }
    UQuillstoneTraversalComponent::EndPlay(Reason);
}
