#include "Characters/QuillstonePlayerCharacter.h"
#include "ActorStubComponent.h"
#include "Components/CombatComponentBase.h"
#include "NPCCombatComponent.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraCharacterMovement.h"
#include "VantrelQuestSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/Controller.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Framework/GameInstance.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AQuillstonePlayerCharacter, "Quillstone", [](auto& C) {
    C.template Interface<IInputLimitingInterface>();
    C.template Interface<ICharacterStateProvider>();
    C.template Interface<IQuillstoneAudioBoneVelocities>();
    C.template Interface<IQuillstoneInventoryProvider>();
})
QS_IMPLEMENT_CLASS(UInputLimitingInterface, "Quillstone")

AQuillstonePlayerCharacter::AQuillstonePlayerCharacter()
{
    // The player keeps its body and walk until its own construction is built: a smaller capsule, turning with the
    // controller rather than towards its movement, and the plain jump and air control.
    if (UCapsuleComponent* Capsule = GetCapsuleComponent())
    {
        Capsule->SetCapsuleSize(34.0f, 88.0f);
    }
    if (UCharacterMovementComponent* Movement = GetCharacterMovement())
    {
        Movement->bOrientRotationToMovement = false;
        Movement->RotationRate = FRotator(0.0, 360.0, 0.0);
        Movement->JumpZVelocity = 420.0f;
        Movement->AirControl = 0.05f;
    }
    bUseControllerRotationYaw = true;
}

FVector AQuillstonePlayerCharacter::ControlDirection(bool bRight) const
{
    const AController* C = GetController();
    const FRotator YawOnly(0.0, C ? C->GetControlRotation().Yaw : 0.0, 0.0);
    return YawOnly.RotateVector(bRight ? FVector::RightVector() : FVector::ForwardVector());
}

void AQuillstonePlayerCharacter::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UpdateBoneVelocities(DeltaSeconds);
}

void AQuillstonePlayerCharacter::UpdateBoneVelocities(float DeltaSeconds)
{
    // A zero delta measures nothing: the velocities would not be finite.
    if (!(DeltaSeconds > 0.0f))
    {
        return;
    }
    const USkeletalMeshComponent* Mesh = GetMesh();
    const auto Update = [Mesh, DeltaSeconds](const char* Bone, FVector& Position, FVector& Velocity) {
        // A missing bone counts as the world origin.
        const FName BoneName(Bone);
        const FVector Now = Mesh && Mesh->GetBoneIndex(BoneName) != INDEX_NONE ? Mesh->GetBoneLocation(BoneName) : FVector::ZeroVector();
        Velocity = (Now - Position) / double(DeltaSeconds);
        Position = Now;
    };
    Update("foot_l", FootLeftPosition, FootLeftVelocity);
    Update("foot_r", FootRightPosition, FootRightVelocity);
    Update("hand_l", HandLeftPosition, HandLeftVelocity);
    Update("hand_r", HandRightPosition, HandRightVelocity);
}

void AQuillstonePlayerCharacter::MoveForward(float Value)
{
    ForwardInputValue = Value;
    AddMovementInput(ControlDirection(false), Value);
}

void AQuillstonePlayerCharacter::MoveRight(float Value)
{
    RightInputValue = Value;
    AddMovementInput(ControlDirection(true), Value);
}

namespace
{
// Enemies at this squared distance from the player (units) or farther are left alone.
constexpr double DebugKillRadiusSquared = 1500.0 * 1500.0;
// The health an enemy is brought down to, as a fraction of its maximum.
constexpr float DebugKillHealthPercent = 0.001f;

FVector RootLocation(const AActor* Actor)
{
    const USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}

bool HasActiveEffectOfClass(const AQuillstoneCharacterBase& Character, const UClass* EffectClass)
{
    const UAbilitySystemComponent* Abilities = Character.GetAbilitySystemComponent();
    return Abilities && !Abilities->GetActiveEffectsOfClass(EffectClass).empty();
}
} // namespace

void AQuillstonePlayerCharacter::DebugKillNearbyEnemies(uint8 Mode)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const APlayerController* FirstController = World->GetFirstPlayerController();
    const APawn* PlayerPawn = FirstController ? FirstController->GetPawn() : nullptr;
    const FVector Origin = RootLocation(PlayerPawn);

    std::vector<AActor*> Candidates;
    const UCombatComponentBase* Target = (Mode == 0 && CombatComponent) ? CombatComponent->CurrentLockTarget.Get() : nullptr;
    if (Target)
    {
        Candidates.push_back(Target->GetOwner());
    }
    else
    {
        World->ForEachActor(AQuillstoneCharacterBase::StaticClass(), [&Candidates](AActor* Actor) { Candidates.push_back(Actor); });
    }

    const UClass* ImmortalityClass = Mode == 1 ? GetDefault<UVantrelQuestSettings>()->ImmortalityEffectClass.Get() : nullptr;
    const UOstraAIStub* PlayerStub = StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
    for (AActor* Candidate : Candidates)
    {
        const auto* Character = Cast<AQuillstoneCharacterBase>(Candidate);
        if (!Character || Character == PlayerPawn || (ImmortalityClass && HasActiveEffectOfClass(*Character, ImmortalityClass)) ||
            FVector::DistSquared(RootLocation(Character), Origin) >= DebugKillRadiusSquared)
        {
            continue;
        }
        auto* Combat = Character->FindComponentByClass<UNPCCombatComponent>();
        if (!Combat)
        {
            continue;
        }
        if (Combat->IsNewAIEnabled())
        {
            UOstraAIStub* Stub = Combat->GetAIStub();
            if (Stub && Stub->GetAttitudeTowards(PlayerStub) == EOstraAIAttitude::Hostile)
            {
                Combat->SetHealthPercent(DebugKillHealthPercent);
                UOstraAISubsystem* AI = UOstraAISubsystem::Get();
                if (AI && Stub->IsInitializedAndHasPawn())
                {
                    FOstraAIEvent Died;
                    Died.EventTag = TAG_OstraAI_Action_Reaction_Died;
                    AI->ReportEventToStub(Stub, Died);
                }
            }
        }
        else if (Combat->CurrentAttitude == ECharacterAttitude::Aggressive)
        {
            Combat->SetHealthPercent(DebugKillHealthPercent);
            Combat->Kill();
        }
    }
}

int32 AQuillstonePlayerCharacter::GetCharacterLevel() const
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    return Development ? Development->GetCurrentLevel() : 0;
}

uint8 AQuillstonePlayerCharacter::GetMaxCharacterLevel() const
{
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    return Development ? uint8(Development->PlayerLevelCap) : 50;
}

bool AQuillstonePlayerCharacter::HasFireMeshTag() const
{
    return !Tags.empty() && std::find(Tags.begin(), Tags.end(), FName("FireMesh")) != Tags.end();
}
