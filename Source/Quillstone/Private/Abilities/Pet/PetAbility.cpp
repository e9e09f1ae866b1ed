/*
 * Runs the interaction in which the player pets an animal. Activation takes the animal from the
 * trigger event, stops its running reaction, adds a tag that blocks input abilities and starts
 * watching the combat state. SetPetState then holds the animal and later lets it go, while an
 * exclusion circle around the pair is requested from the AI manager. EndAbility takes back the
 * tag, the subscription and the circle, and releases an animal that is still held. The remaining
 * methods pick a montage section, test the ground for a montage and settle the player's cloth.
 */
#include "Abilities/Pet/PetAbility.h"
#include "Abilities/Pet/QuillstonePetSettings.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "ActorStubSystemInterface.h"
#include "Animation/FairRandomSection.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/PlayerCombatComponent.h"
#include "OstraAIBoard.h"
#include "OstraAIManager.h"
#include "OstraAIStub.h"
#include "VantrelAbilitySystemBlueprintLibrary.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "AI/BlackboardComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/ChaosClothComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UPetAbility, "Quillstone")

namespace
{
UOstraAIStub* AIStubOf(const AQuillstoneCommonCharacterBase* Character) { return Character ? Cast<UOstraAIStub>(Character->GetStub()) : nullptr; }

// The capsule radius by the smaller horizontal scale (0 without a capsule).
float ScaledRadius(const ACharacter& Character)
{
    const UCapsuleComponent* Capsule = Character.GetCapsuleComponent();
    return Capsule ? Capsule->GetScaledCapsuleRadius() : 0.0f;
}

FVector RootLocationOf(const AActor& Actor)
{
    const USceneComponent* Root = Actor.GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}
} // namespace

AQuillstonePlayerCharacter* UPetAbility::GetPlayer() const { return Cast<AQuillstonePlayerCharacter>(GetOwningActorFromActorInfo()); }

void UPetAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    // Without event data PetTarget stays as it is, which is empty after an earlier EndAbility, and
    // the methods that need an animal then return without acting.
    if (TriggerEventData)
    {
        PetTarget = Cast<AQuillstoneCommonCharacterBase>(TriggerEventData->OptionalObject.Get());
        const UOstraAIStub* Stub = AIStubOf(PetTarget.Get());
        if (UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr; Board && Board->HasActiveReaction())
        {
            Board->StopReaction();
        }
    }
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    AQuillstonePlayerCharacter* Player = GetPlayer();
    if (!Player)
    {
        return;
    }
    if (UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent())
    {
        Abilities->AddLooseGameplayTag(TAG_Player_Input_BlockTagAbilities);
    }
    if (UPlayerCombatComponent* Combat = Player->CombatComponent)
    {
        CombatStateHandle = Combat->Events.OnStateChanged.AddUObject(this, &UPetAbility::OnCombatStateChanged);
    }
    UpdateExclusionCircle();
}

void UPetAbility::UpdateExclusionCircle()
{
    AQuillstonePlayerCharacter* Player = GetPlayer();
    AQuillstoneCommonCharacterBase* Animal = PetTarget.Get();
    UOstraAIManager* Manager = Player ? UOstraAIManager::Get(Player) : nullptr;
    if (!Animal || !Manager)
    {
        return;
    }
    const FVector PlayerLocation = RootLocationOf(*Player);
    const FVector AnimalLocation = RootLocationOf(*Animal);
    const double PlayerRadius = ScaledRadius(*Player);
    const double AnimalRadius = ScaledRadius(*Animal);
    const FVector Between(AnimalLocation.X - PlayerLocation.X, AnimalLocation.Y - PlayerLocation.Y, 0.0);
    const double DistanceSquared = Between.SizeSquared2D();
    const double Distance = std::sqrt(DistanceSquared);
    // The smallest circle around both discs: one disc when it holds the other, else the one touching both.
    FVector Centre;
    double Radius = 0.0;
    if (AnimalRadius >= Distance + PlayerRadius)
    {
        Centre = AnimalLocation;
        Radius = AnimalRadius;
    }
    else if (PlayerRadius >= Distance + AnimalRadius)
    {
        Centre = PlayerLocation;
        Radius = PlayerRadius;
    }
    else
    {
        // At a distance of 100 with radii 40 and 60 the radius is (100 + 40 + 60) / 2 = 100, and
        // the centre lies 100 - 40 = 60 from the player towards the animal. The circle requested
        // below then has a radius of 80.
        Radius = (Distance + PlayerRadius + AnimalRadius) / 2.0;
        // Too small a distance gives no usable direction and would make 1 / Distance blow up, so
        // the centre stays on the player.
        const FVector Towards = DistanceSquared < 1e-8 ? FVector::ZeroVector() : Between * (1.0 / Distance);
        Centre = PlayerLocation + Towards * (Radius - PlayerRadius);
    }
    // The discs are compared in the horizontal plane only; the height is always the player's, even
    // where the centre was taken from the animal.
    Centre.Z = PlayerLocation.Z;
    Manager->RequestExclusionCircle(Player, Centre, float(0.8 * Radius), Animal);
}

// Switches the animal into and out of the interaction. Where they can be reached, the stub state
// and the blackboard flag are written on each call, while SavedMovementMode marks whether a saved
// state is waiting to be restored.
void UPetAbility::SetPetState(bool bEnabled)
{
    AQuillstonePlayerCharacter* Player = GetPlayer();
    AQuillstoneCommonCharacterBase* Animal = PetTarget.Get();
    if (!Player || !Animal)
    {
        return;
    }
    UWorld* World = Animal->GetWorld();
    UOstraAIStub* AnimalStub = AIStubOf(Animal);
    const UActorStub* Stub = Animal->GetStub();
    if (UActorStubSystemInterface* Stubs = World && Stub ? World->GetSubsystem<UActorStubSystemInterface>() : nullptr)
    {
        Stubs->SetStubInteractionState(Stub->GetStubId(), bEnabled ? 3 : 0, FActorStubInteractionParams());
    }
    const auto* Controller = Cast<AQuillstoneAIControllerBase>(Animal->GetController());
    if (UBlackboardComponent* Blackboard = Controller ? Controller->GetBlackboardComponent() : nullptr)
    {
        Blackboard->SetValueAsBool(FName("IsInPetInteraction"), bEnabled);
        if (bEnabled)
        {
            Blackboard->SetValueAsEnum(FName("APDesiredAbortMode"), 2);
        }
    }
    UCharacterMovementComponent* Movement = Animal->GetCharacterMovement();
    UCapsuleComponent* Capsule = Animal->GetCapsuleComponent();
    if (bEnabled)
    {
        // A second enabling keeps the state saved by the first: saving the interaction's own state would leave the
        // animal frozen after the interaction.
        const bool bSave = SavedMovementMode == NoSavedMovementMode;
        if (Movement)
        {
            if (bSave)
            {
                SavedMovementMode = int32(Movement->MovementMode);
            }
            Movement->SetMovementMode(EMovementMode::MOVE_Custom, 2);
        }
        if (Capsule)
        {
            if (bSave)
            {
                SavedCollisionState = int32(Capsule->GetCollisionEnabled());
            }
            Capsule->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        }
        // The circle is recomputed one tick later, from the positions held by then; a request
        // still waiting is dropped first so that only one is pending.
        if (World)
        {
            FTimerManager& Timers = World->GetTimerManager();
            if (Timers.IsTimerActive(ExclusionTimer))
            {
                Timers.ClearTimer(ExclusionTimer);
            }
            ExclusionTimer = Timers.SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &UPetAbility::UpdateExclusionCircle));
        }
        if (AnimalStub && Cast<UOstraAIStub>(Player->GetStub()))
        {
            AnimalStub->SetFocus(AIStubOf(Player));
        }
        return;
    }
    if (SavedMovementMode == NoSavedMovementMode)
    {
        return;
    }
    if (Movement)
    {
        Movement->SetMovementMode(EMovementMode(SavedMovementMode), 0);
    }
    if (Capsule)
    {
        Capsule->SetCollisionEnabled(ECollisionEnabled(SavedCollisionState));
    }
    // Restored once: a second disabling call must not put back a state the animal has left since.
    SavedMovementMode = NoSavedMovementMode;
    if (AnimalStub)
    {
        AnimalStub->SetFocus(nullptr);
    }
}

void UPetAbility::EndAbility(bool bWasCancelled)
{
    // A repeated call stops here, before it could remove the input tag a second time. The base
    // class is therefore called near the end, once the cleanup is done.
    if (!IsActive())
    {
        return;
    }
    if (AQuillstonePlayerCharacter* Player = GetPlayer())
    {
        if (UPlayerCombatComponent* Combat = Player->CombatComponent)
        {
            Combat->Events.OnStateChanged.Remove(CombatStateHandle);
        }
        if (UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent())
        {
            Abilities->RemoveLooseGameplayTag(TAG_Player_Input_BlockTagAbilities);
        }
        if (UOstraAIManager* Manager = UOstraAIManager::Get(Player))
        {
            Manager->ClearExclusionCircle(Player);
        }
    }
    CombatStateHandle.Reset();
    // Cancelled in the middle of the interaction: the animal is let go here, or it would stay frozen.
    if (SavedMovementMode != NoSavedMovementMode)
    {
        SetPetState(false);
    }
    const AActor* Owner = GetOwningActorFromActorInfo();
    if (UWorld* World = Owner ? Owner->GetWorld() : nullptr; World && World->GetTimerManager().IsTimerActive(ExclusionTimer))
    {
        World->GetTimerManager().ClearTimer(ExclusionTimer);
    }
    Super::EndAbility(bWasCancelled);
    // Let go last, as SetPetState(false) above still needs the animal.
    PetTarget.Reset();
}

bool UPetAbility::CanPlaySyncedMontage(const UAnimMontage* ChosenMontage, bool bSkipHeightDifferenceCheck) const
{
    const AQuillstonePlayerCharacter* Player = GetPlayer();
    const AQuillstoneCommonCharacterBase* Animal = PetTarget.Get();
    const UWorld* World = Player ? Player->GetWorld() : nullptr;
    if (!ChosenMontage || !Player || !Animal || !World)
    {
        return false;
    }
    const float Allowed = GetDefault<UQuillstonePetSettings>()->GetAllowedRootHeightDifference(Animal->GetCreatureType());
    const FVector Place =
        UVantrelAbilitySystemBlueprintLibrary::GetBoneWorldTransformFromMontage(Player, ChosenMontage, FName("camera_04"), 0.0, FName("root")).GetLocation();
    const float Radius = ScaledRadius(*Player);
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(Animal);
    FHitResult Hit;
    // The sweep covers two radii each way: for a radius of 40 it runs from 80 above the place to
    // 80 below it. The animal is ignored because its body could otherwise be taken for the ground.
    const FVector Reach(0.0, 0.0, 2.0 * Radius);
    World->SweepSingleByChannel(Hit, Place + Reach, Place - Reach, FQuat::Identity(), ECollisionChannel::ECC_Visibility, FCollisionShape::MakeSphere(Radius), Params);
    // Needs a blocking hit that did not begin inside geometry, since a sweep that starts
    // overlapping tells nothing useful about the ground height. With the place at height 100 and
    // 15 allowed, ground at 88 passes and ground at 80 fails unless the height check is skipped.
    return Hit.bBlockingHit && !Hit.bStartPenetrating && (bSkipHeightDifferenceCheck || std::abs(Hit.ImpactPoint.Z - Place.Z) <= Allowed);
}

FName UPetAbility::GetFairRandomSectionNameFromMontage(const UAnimMontage* InMontage) const
{
    const AQuillstonePlayerCharacter* Player = GetPlayer();
    const USkeletalMeshComponent* Mesh = Player ? Player->GetMesh() : nullptr;
    const UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
    // An empty montage is turned away here, so the candidate list below has at least one section
    // to pick from.
    if (!Anim || !InMontage || InMontage->GetNumSections() <= 0)
    {
        return NAME_None;
    }
    std::vector<int32> Candidates;
    for (int32 Section = 0; Section < InMontage->GetNumSections(); ++Section)
    {
        Candidates.push_back(Section);
    }
    // The pick is a position in Candidates, not a section number; the two agree here because every
    // section is listed in order.
    const int32 Position = PickFairRandomIndex(InMontage, Anim, Candidates, false);
    return InMontage->GetSectionName(Candidates[size_t(Position)]);
}

void UPetAbility::SettlePlayerCloth()
{
    AQuillstonePlayerCharacter* Player = GetPlayer();
    if (!Player)
    {
        return;
    }
    // Each cloth component is run forward by 50 steps of 1/60 second, about 0.83 seconds of
    // simulation, within this one call. The teleport reset is requested before the loop so that
    // the first step takes it up and old motion is not carried over; the render state is marked
    // once, after the last step.
    Player->ForEachComponent<UChaosClothComponent>([](UChaosClothComponent* Cloth) {
        Cloth->SetTeleportAndResetOnNextUpdate();
        for (int32 Step = 0; Step < 50; ++Step)
        {
            Cloth->TickComponent(1.0f / 60.0f, ELevelTick::LEVELTICK_All);
        }
        Cloth->MarkRenderStateDirty();
    });
}

// Bound in ActivateAbility. The new state is not looked at, so any reported change cancels the
// petting, leaving combat as much as entering it.
void UPetAbility::OnCombatStateChanged(ECombatState) { CancelAbility(); }
