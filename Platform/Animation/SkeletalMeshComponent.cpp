#include "Animation/SkeletalMeshComponent.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Core/InlineArray.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAnimSingleNodeInstance, "Engine")
QS_IMPLEMENT_CLASS(USkeletalMeshComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, AnimClass);
    QS_PROPERTY(C, AnimationMode);
    QS_PROPERTY(C, bUseRefPoseOnInitAnim);
})

void USkeletalMeshComponent::SetAnimInstance(UAnimInstance* Instance)
{
    AnimInstance = Instance;
    if (Instance && !Instance->IsInitialized())
    {
        Instance->InitializeAnimation();
        if (HasBegunPlay())
        {
            Instance->BeginPlayAnimation();
        }
    }
}

void USkeletalMeshComponent::ClearAnimInstance()
{
    if (UAnimInstance* Old = AnimInstance.Get())
    {
        AnimInstance = nullptr;
        Old->UninitializeAnimation();
        Old->MarkAsGarbage();
    }
}

void USkeletalMeshComponent::InitAnim(bool bForceReinit)
{
    if (AnimInstance.IsValid() && !bForceReinit)
    {
        return;
    }
    ClearAnimInstance();
    if (bUseRefPoseOnInitAnim)
    {
        ResetToRefPose();
    }
    UClass* Class = AnimationMode == EAnimationMode::AnimationSingleNode ? UAnimSingleNodeInstance::StaticClass()
                    : AnimationMode == EAnimationMode::AnimationBlueprint ? AnimClass.Get()
                                                                          : nullptr;
    if (!Class)
    {
        return;
    }
    auto* Instance = NewObject<UAnimInstance>(this, Class);
    if (!Instance)
    {
        return;
    }
    AnimInstance = Instance;
    Instance->InitializeAnimation();
    if (HasBegunPlay())
    {
        Instance->BeginPlayAnimation();
    }
    OnAnimInitialized.Broadcast();
}

void USkeletalMeshComponent::SetAnimInstanceClass(UClass* NewClass)
{
    AnimClass = NewClass;
    if (IsRegistered() && AnimationMode == EAnimationMode::AnimationBlueprint)
    {
        InitAnim(true);
    }
}

void USkeletalMeshComponent::SetAnimationMode(EAnimationMode InAnimationMode, bool bForceInitAnimScriptInstance)
{
    const bool bChanged = AnimationMode != InAnimationMode;
    AnimationMode = InAnimationMode;
    if (bChanged || bForceInitAnimScriptInstance)
    {
        InitAnim(true);
    }
}

UAnimInstance* USkeletalMeshComponent::GetLinkedAnimLayerInstanceByClass(const UClass* InClass) const
{
    const UAnimInstance* Main = GetAnimInstance();
    return Main ? Main->GetLinkedAnimLayerInstanceByClass(InClass) : nullptr;
}

void USkeletalMeshComponent::LinkAnimClassLayers(TSubclassOf<UAnimInstance> InClass)
{
    if (UAnimInstance* Main = GetAnimInstance())
    {
        Main->LinkAnimClassLayers(InClass);
    }
}

void USkeletalMeshComponent::UnlinkAnimClassLayers(TSubclassOf<UAnimInstance> InClass)
{
    if (UAnimInstance* Main = GetAnimInstance())
    {
        Main->UnlinkAnimClassLayers(InClass);
    }
}

void USkeletalMeshComponent::SetSkinnedAsset(USkeletalMesh* NewMesh, bool bReinitPose)
{
    Super::SetSkinnedAsset(NewMesh, bReinitPose);
    if (bReinitPose && IsRegistered())
    {
        InitAnim(true);
    }
}

void USkeletalMeshComponent::OnRegister()
{
    Super::OnRegister();
    if (GetNumBones() == 0)
    {
        ResetToRefPose();
    }
    InitAnim(false);
}

void USkeletalMeshComponent::BeginPlay()
{
    Super::BeginPlay();
    if (UAnimInstance* Instance = GetAnimInstance())
    {
        Instance->BeginPlayAnimation();
    }
}

void USkeletalMeshComponent::EndPlay(EEndPlayReason Reason)
{
    ClearAnimInstance();
    Super::EndPlay(Reason);
}

void USkeletalMeshComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
    ClearAnimInstance();
    Super::OnComponentDestroyed(bDestroyingHierarchy);
}

void USkeletalMeshComponent::BeginDestroy()
{
    ClearAnimInstance();
    Super::BeginDestroy();
}

void USkeletalMeshComponent::TickPose(float DeltaTime, bool bNeedsValidRootMotion)
{
    UAnimInstance* Instance = GetAnimInstance();
    if (!Instance)
    {
        return;
    }
    // The previous positions, for motion warping's windows.
    struct FMontagePosition
    {
        int32 Id;
        float Position;
    };
    TInlineArray<FMontagePosition, 8> Before;
    Instance->ForEachMontageInstance([&Before](const FAnimMontageInstance& Montage) { Before.Add({Montage.GetInstanceID(), Montage.GetPosition()}); });
    Instance->UpdateAnimation(DeltaTime, ShouldOnlyTickMontages());
    Instance->RunOrCompleteParallelUpdate();

    // Component space to world: the translation turns with the component, the rotation is conjugated by it.
    const FTransform Local = Instance->ConsumeExtractedRootMotion();
    const FQuat Component = GetComponentQuat();
    FTransform World;
    World.Translation = Component.RotateVector(Local.Translation * GetComponentScale());
    World.Rotation = (Component * Local.Rotation * Component.Inverse()).GetNormalized();
    // The owner's translation scale comes before warping, so that a warp window still ends on its target.
    if (const ACharacter* Character = Cast<ACharacter>(GetOwner()))
    {
        World.Translation = World.Translation * double(Character->GetAnimRootMotionTranslationScale());
    }
    if (UMotionWarpingComponent* Warping = GetOwner() ? GetOwner()->FindComponentByClass<UMotionWarpingComponent>() : nullptr)
    {
        if (const FAnimMontageInstance* RootMotion = Instance->GetRootMotionMontageInstance())
        {
            float Previous = RootMotion->GetPosition();
            for (const FMontagePosition& Entry : Before)
            {
                if (Entry.Id == RootMotion->GetInstanceID())
                {
                    Previous = Entry.Position;
                }
            }
            World = Warping->ProcessRootMotion(*this, *RootMotion, Previous, World, DeltaTime);
        }
    }
    // Only the last pose tick's motion is offered: motion nobody consumed (a tick the mesh made itself) is dropped.
    PendingRootMotion = World;
}

void USkeletalMeshComponent::EvaluateLocalPose(std::vector<FTransform>& InOutLocalPose)
{
    if (UAnimInstance* Instance = GetAnimInstance())
    {
        Instance->EvaluatePose(InOutLocalPose);
    }
}

void USkeletalMeshComponent::OnPoseEvaluated()
{
    if (UAnimInstance* Instance = GetAnimInstance())
    {
        Instance->PostEvaluateAnimation();
        Instance->DispatchQueuedEvents();
    }
}

void USkeletalMeshComponent::FinishPoseTickWithoutRefresh()
{
    if (UAnimInstance* Instance = GetAnimInstance())
    {
        Instance->DispatchQueuedEvents();
    }
}

bool USkeletalMeshComponent::ShouldUpdateBoneTransforms() const
{
    if (Super::ShouldUpdateBoneTransforms())
    {
        return true;
    }
    const UAnimInstance* Instance = GetAnimInstance();
    return !bNoSkeletonUpdate && VisibilityBasedAnimTickOption == EVisibilityBasedAnimTickOption::OnlyTickMontagesAndRefreshBonesWhenPlayingMontages &&
           Instance && Instance->IsAnyMontagePlaying();
}

void USkeletalMeshComponent::ReceiveLeaderCurves(const std::map<FName, float>& LeaderCurves)
{
    if (UAnimInstance* Instance = GetAnimInstance())
    {
        for (const auto& [Name, Value] : LeaderCurves)
        {
            Instance->AddCurveValue(Name, Value);
        }
    }
}

const std::map<FName, float>* USkeletalMeshComponent::GetCurvesForFollowers() const
{
    const UAnimInstance* Instance = GetAnimInstance();
    return Instance ? &Instance->GetAnimationCurves() : nullptr;
}

bool USkeletalMeshComponent::IsPlayingRootMotion() const
{
    const UAnimInstance* Instance = GetAnimInstance();
    return Instance && Instance->GetRootMotionMontageInstance() != nullptr;
}

FTransform USkeletalMeshComponent::ConsumeRootMotion()
{
    const FTransform Out = PendingRootMotion;
    PendingRootMotion = FTransform();
    return Out;
}

bool USkeletalMeshComponent::CanSimulateClothing() const
{
    return !bDisableClothSimulation && bAllowClothActors && SkinnedAsset && SkinnedAsset->bHasActiveClothing;
}

void USkeletalMeshComponent::FinishAsyncPhysicsCreation()
{
    if (!bAsyncPhysicsStateCreation)
    {
        return;
    }
    bAsyncPhysicsTaskPending = false;
    ++PhysicsStateFinishes;
    bAsyncPhysicsStateCreation = false;
}
