#include "Animation/SkeletalMeshComponent.h"
#include "Animation/AnimationNotifications.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/Skeleton.h"
#include "Core/InlineArray.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UAnimSingleNodeInstance, "Engine")

void UAnimSingleNodeInstance::SetAnimationAsset(UAnimSequenceBase* NewAsset)
{
    CurrentAsset = NewAsset;
    CurrentTime = 0.0f;
}

void UAnimSingleNodeInstance::SetPosition(float InPosition, bool bFireNotifies)
{
    UAnimSequenceBase* Asset = CurrentAsset.Get();
    if (!Asset || !std::isfinite(InPosition))
    {
        return;
    }
    const float Old = CurrentTime;
    CurrentTime = FMath::Clamp(InPosition, 0.0f, Asset->GetPlayLength());
    if (!bFireNotifies || CurrentTime == Old)
    {
        return;
    }
    const bool bForwards = CurrentTime > Old;
    std::vector<const FAnimNotifyEvent*> Passed;
    Asset->GetAnimNotifiesInRange(std::min(Old, CurrentTime), std::max(Old, CurrentTime), Passed);
    for (const FAnimNotifyEvent* Event : Passed)
    {
        const float At = Event->GetTriggerTime();
        // The old position was reached (and fired) before.
        const bool bCrossed = bForwards ? At > Old && At <= CurrentTime : At >= CurrentTime && At < Old;
        if (!bCrossed || !Event->Notify || !PassesTriggerChance(*Event))
        {
            continue;
        }
        QueueNotify([this, Weak = TWeakObjectPtr<UAnimSequenceBase>(Asset), Event]() {
            if (UAnimSequenceBase* Live = Weak.Get())
            {
                Event->Notify->Notify(GetOwningComponent(), Live, FAnimNotifyEventReference{Event, INDEX_NONE});
            }
        });
    }
}

void UAnimSingleNodeInstance::EvaluateOwnPose(const USkeleton* Skeleton, std::vector<FTransform>& InOutLocalPose, std::map<FName, float>& InOutCurves)
{
    const auto* Sequence = Cast<UAnimSequence>(CurrentAsset.Get());
    if (!Sequence)
    {
        return;
    }
    std::vector<FName> Names;
    Sequence->GetCurveNames(Names);
    for (FName Name : Names)
    {
        float Value = 0.0f;
        if (Sequence->EvaluateCurve(Name, CurrentTime, Value))
        {
            InOutCurves[Name] = Value;
        }
    }
    if (!Skeleton)
    {
        return;
    }
    for (const FBoneAnimTrack& Track : Sequence->BoneTracks)
    {
        const int32 Bone = Skeleton->GetBoneIndex(Track.BoneName);
        if (Bone != INDEX_NONE && Bone < int32(InOutLocalPose.size()))
        {
            Sequence->GetBoneTransform(Skeleton, Track.BoneName, CurrentTime, InOutLocalPose[size_t(Bone)]);
        }
    }
}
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
    AnimationNotifications::OnAnimationInitialized().Broadcast(this);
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
    AnimationNotifications::OnAnimationInitialized().Broadcast(this);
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
    if (UMotionWarpingComponent* Warping = MotionWarpingLookup.Find(GetOwner()))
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
