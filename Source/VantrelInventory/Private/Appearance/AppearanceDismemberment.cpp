// Dismemberment on the appearance component: the limb's bone is hidden on the body and a physics mesh of the limb is
// thrown away.
#include "Appearance/AppearanceComponent.h"
#include "FeedbackBehavior.h"
#include "GamepadVibrationSubsystem.h"
#include "Appearance/AppearanceReceiver.h"
#include "Appearance/DismembermentTypes.h"
#include "Appearance/GlobalAppearanceSettings.h"
#include "ProductRegion.h"
#include "VantrelCharacterTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Actor.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

// Removes a limb from a character in two steps: a physics-simulated static mesh appears where the
// limb was, and the matching bone is hidden on the body. An animation notify starts this by
// rolling a chance, then calls the owner's appearance component and plays gamepad vibration. The
// component keeps a list of limbs already taken, so each comes off once. The limb-to-bone map is
// shared by the spawning and hiding steps, and both tolerate its absence.
QS_IMPLEMENT_CLASS(UDismembermentBoneMap, "VantrelInventory", [](auto& C) { QS_PROPERTY(C, LimbToBoneMap); })
QS_IMPLEMENT_CLASS(UDismembermentAnimInstance, "VantrelInventory")

bool UAppearanceComponent::IsDismembermentAllowed()
{
    // This is a block list, so an empty one allows dismemberment in every region.
    const std::vector<EOstraSKURegion>& Blocked = UGlobalAppearanceSettings::Get()->DismembermentBlockedRegions;
    return std::find(Blocked.begin(), Blocked.end(), GetCurrentProductRegion()) == Blocked.end();
}

void UAppearanceComponent::DismemberLimb(EDismemberLimb InLimb, const FDismembermentForceParams& DismembermentForceParams)
{
    // The duplicate check keeps a repeated request from spawning a second mesh for the same limb.
    if (!IsDismembermentAllowed() || std::find(DismemberedLimbs.begin(), DismemberedLimbs.end(), InLimb) != DismemberedLimbs.end())
    {
        return;
    }
    // The limb is recorded before the spawn and its result is ignored, so a limb without a loaded
    // mesh still counts as taken and still has its bone hidden.
    DismemberedLimbs.push_back(InLimb);
    // Spawning comes before hiding because it reads the bone's transform to place the mesh.
    SpawnDismemberedLimb(InLimb, DismembermentForceParams);
    HideDismemberedBone(InLimb);
}

bool UAppearanceComponent::SpawnDismemberedLimb(EDismemberLimb Limb, const FDismembermentForceParams& Params)
{
    const auto Mesh = LoadedDismembermentMeshes.find(Limb);
    if (!CurrentAppearance || Mesh == LoadedDismembermentMeshes.end())
    {
        return false;
    }
    USkeletalMeshComponent* Leader = LeaderMesh.Get();
    auto* Severed = NewObject<UStaticMeshComponent>(this);
    if (!Severed)
    {
        return false;
    }
    SpawnedDismemberedLimbs.push_back(Severed);
    // Stays None when there is no map or the limb has no entry; the code below accepts that.
    FName Bone;
    if (DismembermentBoneMap)
    {
        if (const auto It = DismembermentBoneMap->LimbToBoneMap.find(Limb); It != DismembermentBoneMap->LimbToBoneMap.end())
        {
            Bone = It->second;
        }
    }
    Severed->bAffectDistanceFieldLighting = false;
    Severed->SetStaticMesh(Mesh->second);
    // Without a bone the socket query answers the leader's own transform.
    Severed->SetWorldTransform(Leader ? Leader->GetSocketTransform(Bone, ERelativeTransformSpace::RTS_World) : FTransform());
    // Registration must precede the physics calls, since the body that simulates and takes the
    // impulse is created with it.
    Severed->RegisterComponent();
    Severed->SetCollisionEnabled(ECollisionEnabled::PhysicsOnly);
    Severed->SetCollisionObjectType(ECollisionChannel::ECC_Visibility); // channel 3
    Severed->SetMassOverrideInKg(NAME_None, 1.0f, true);
    Severed->SetSimulatePhysics(true);
    Severed->WakeAllRigidBodies();
    FVector Direction = Params.LimbVelocityVector;
    if (Params.bRelativeToLimb)
    {
        // Uses the rotation copied from the bone above, so the vector turns with the limb's pose.
        Direction = Severed->GetComponentQuat().RotateVector(Direction);
    }
    // The sign is flipped: direction (0,0,1) with VelocityImpulse 300 gives (0,0,-300), so a
    // positive value pushes against the vector.
    const FVector Impulse = Direction * -double(Params.VelocityImpulse);
    // An unknown bone's location is the world origin, as the engine answers it.
    const FVector Location = Leader && !Bone.IsNone() && Leader->GetBoneIndex(Bone) != INDEX_NONE ? Leader->GetBoneLocation(Bone) : FVector();
    Severed->AddImpulseAtLocation(Impulse, Location, NAME_None, true);
    return true;
}

void UAppearanceComponent::HideDismemberedBone(EDismemberLimb Limb)
{
    UObject* Receiver = ReceiverObject.Get();
    USkinnedMeshComponent* Target = LeaderMesh.Get();
    if (Limb == EDismemberLimb::Head)
    {
        USkeletalMeshComponent* Head = AppearanceReceiver::GetMeshComponentByBodyMeshType(Receiver, EBodyMeshType::Head);
        // A head mesh with no asset has no bones to hide, so the leader mesh stays the target.
        if (Head && Head->GetSkinnedAsset())
        {
            Target = Head;
        }
        // These are separate meshes that hiding the bone may not cover, so they are hidden whole,
        // even when no bone map is set.
        for (EBodyMeshType Part : {EBodyMeshType::Hair, EBodyMeshType::Beard, EBodyMeshType::Eyebrows})
        {
            if (USkeletalMeshComponent* Mesh = AppearanceReceiver::GetMeshComponentByBodyMeshType(Receiver, Part))
            {
                Mesh->SetHiddenInGame(true, true);
            }
        }
    }
    if (!DismembermentBoneMap || !Target)
    {
        return;
    }
    if (const auto It = DismembermentBoneMap->LimbToBoneMap.find(Limb); It != DismembermentBoneMap->LimbToBoneMap.end())
    {
        Target->HideBoneByName(It->second, true);
    }
}

// --- the notify ---

QS_IMPLEMENT_CLASS(UAnimNotify_Dismemberment, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, LimbToDetach);
    QS_PROPERTY(C, Chance);
    QS_PROPERTY(C, DismembermentForceParams);
    QS_PROPERTY(C, bEnabled);
    QS_PROPERTY(C, EffectName);
    QS_PROPERTY(C, Effect);
    QS_PROPERTY(C, bFallbackToPreset);
    QS_PROPERTY(C, VibrationPreset);
    QS_PROPERTY(C, bLoop);
})

FString UAnimNotify_Dismemberment::GetNotifyName() const
{
    // Rounding matters because 0.29f times 100 falls just under 29 and plain truncation would show
    // 28.
    return QS::Printf("Dismember %s (%i%%)", StaticEnum<EDismemberLimb>()->GetNameStringByValue(int64(LimbToDetach)).c_str(),
                      int32(std::lround(double(Chance) * 100.0)));
}

void UAnimNotify_Dismemberment::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    // The region is tested here as well as in DismemberLimb, so a blocked region also skips the
    // muted tag and the vibration.
    if (!UAppearanceComponent::IsDismembermentAllowed() || !Owner)
    {
        return;
    }
    UAppearanceComponent* Appearance = Owner->FindComponentByClass<UAppearanceComponent>();
    if (!Appearance)
    {
        return;
    }
    // A draw of exactly 0 would pass "u > Chance" for a notify authored never to fire.
    const float Draw = float(FMath::Rand() & 0x7FFF) / 32767.0f;
    // The draw runs from 0 to 1 inclusive, so Chance 1 always fires. With Chance 0.25, raw values
    // 0 to 8191 pass, which is 8192 of 32768.
    if (Chance <= 0.0f || Draw > Chance)
    {
        return;
    }
    // Nothing is returned, so the steps below run even if the limb was already gone.
    Appearance->DismemberLimb(LimbToDetach, DismembermentForceParams);
    if (LimbToDetach == EDismemberLimb::Head)
    {
        if (UAbilitySystemComponent* Abilities = Owner->FindComponentByClass<UAbilitySystemComponent>())
        {
            Abilities->AddLooseGameplayTag(TAG_Character_State_IsMuted, 1);
        }
    }
    UGamepadVibrationSubsystem* Vibration = UGamepadVibrationSubsystem::Get(MeshComp);
    if (!Vibration)
    {
        return;
    }
    // EffectName wins over Effect when both are set, and the preset is used only when neither is.
    if (Effect || !EffectName.IsNone())
    {
        if (!EffectName.IsNone())
        {
            Vibration->PlayDataTableVibration(EffectName, bLoop, false);
        }
        else
        {
            Vibration->PlayVibration(Effect, bLoop, false);
        }
    }
    else if (bFallbackToPreset)
    {
        Vibration->PlayPresetVibration(VibrationPreset, bLoop, false);
    }
}
