/*
 * Implements a four-legged creature that can be petted, fought, looted or drunk from. The
 * constructor builds the interactable and the combat audio; the combat component is picked up
 * after initialisation, so begin play can attach to it, bind the petting and load the mesh, and
 * end play undoes the bindings. The interaction queries weigh being vanished, petting, life and
 * inventory in a fixed order. The mesh's relative scale is registered as a stored state, so that
 * it can be put back after a cinematic has changed it.
 */
#include "Characters/QuadrupedCharacter.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AudioNPCCombatComponent.h"
#include "Characters/CharacterViewTarget.h"
#include "Characters/NPCCombatHookup.h"
#include "Characters/CreatureMeshLoading.h"
#include "Characters/CreaturePetting.h"
#include "Content/StreamableManager.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "InventoryComponent.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuadrupedCharacter, "Quillstone", [](auto& C) {
    C.Config("Game");
    C.template Interface<ICombatComponentGetterInterface>();
    QS_PROPERTY(C, InteractableComponent);
})

QS_IMPLEMENT_STRUCT(FQuadrupedCharacterState, "Quillstone", [](auto& S) { QS_PROPERTY(S, MeshRelativeScale); })

void FQuadrupedCharacterState::StoreState(ACinematicCharacter* Character)
{
    // Without a character or a mesh the stored scale keeps its previous value.
    if (const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr)
    {
        MeshRelativeScale = Mesh->GetRelativeTransform().GetScale3D();
    }
}

void FQuadrupedCharacterState::ApplyState(ACinematicCharacter* Character) const
{
    if (USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr)
    {
        Mesh->SetRelativeScale3D(MeshRelativeScale);
    }
}

// The cleared state is a default-constructed one, so applying it sets the scale the struct starts
// with.
FInstancedStruct FQuadrupedCharacterState::GetClearedState() const { return FInstancedStruct::Make(FQuadrupedCharacterState()); }

void AQuadrupedCharacter::RegisterStatesToStore()
{
    // The states of the base class are registered first; this one adds to them.
    Super::RegisterStatesToStore();
    AddStateToStore(FQuadrupedCharacterState::StaticStruct());
}

AQuadrupedCharacter::AQuadrupedCharacter()
{
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interactable Component");
    // Attached to the capsule, the interactable moves with the creature, which is why it is also
    // marked as moving below.
    InteractableComponent->SetupAttachment(GetCapsuleComponent());
    InteractableComponent->InteractableType = EInteractableType::Quest;
    InteractableComponent->bEverMoves = true;
    AudioNPCCombatComponent = CreateDefaultSubobject<UAudioNPCCombatComponent>("AudioNPCCombatComponent");
    // The inventory component comes from the base class constructor, which has already run here.
    AudioNPCCombatComponent->SetInventoryComponent(InventoryComponent);
    if (UCharacterMovementComponent* Movement = GetCharacterMovement())
    {
        // The creature turns towards its controller's rotation, not along its path. At 100 degrees
        // a second a half turn takes 1.8 seconds.
        Movement->bUseControllerDesiredRotation = true;
        Movement->bOrientRotationToMovement = false;
        Movement->RotationRate = FRotator(0.0, 100.0, 0.0);
    }
}

void AQuadrupedCharacter::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // A component assigned earlier is kept; the search is for creatures whose combat component was
    // added without setting the field.
    if (!CombatComponent)
    {
        CombatComponent = FindComponentByClass<UNPCCombatComponent>();
    }
}

void AQuadrupedCharacter::BeginPlay()
{
    Super::BeginPlay();
    if (InteractableComponent)
    {
        CreaturePetting::BindInteractable(*this, *InteractableComponent);
    }
    if (CombatComponent)
    {
        // The handle is needed by EndPlay to detach the same notification again.
        CombatNotificationHandle = NPCCombatHookup::Attach(*this, *CombatComponent);
    }
    // The mesh is requested before the body is scaled, and the load handle is kept in a member.
    LoadCreatureMeshAndAnimClass(*this, PendingCharacterMesh, PendingAnimClass, AssetLoadHandle);
    ScaleCreatureBody(*this);
}

void AQuadrupedCharacter::EndPlay(EEndPlayReason Reason)
{
    if (InteractableComponent)
    {
        // Removed before the base class ends play, so that no interaction reaches a creature that
        // is shutting down.
        InteractableComponent->RemoveBindingsOf(this);
    }
    NPCCombatHookup::Detach(CombatComponent, CombatNotificationHandle);
    Super::EndPlay(Reason);
}

void AQuadrupedCharacter::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    const UWorld* World = GetWorld();
    if (const USkeletalMeshComponent* Body = GetMesh(); Body && CharacterViewTarget::IsFocusAbilityPlaying(World))
    {
        // While the focus ability plays, the view is aimed at the neck bone, raised by an amount
        // that depends on the world. If no such view can be computed, the code falls through to
        // the view from behind.
        const FVector Neck = Body->GetSocketTransform("neck_01").GetLocation();
        if (CharacterViewTarget::CalcFocusAbilityView(World, Neck + FVector(0.0, 0.0, CharacterViewTarget::GetFocusCameraRaise(World, false, true)), OutResult))
        {
            return;
        }
    }
    // The ordinary view is built from the player's head and the creature's own; the creature's
    // head is also handed to the lookup of the player's.
    const FVector Head = CharacterViewTarget::HeadLocation(*this);
    CharacterViewTarget::CalcBehindView(CharacterViewTarget::PlayerHeadLocation(World, Head), Head, 180.0,
                                        CharacterViewTarget::GetFocusCameraRaise(World, false, false), OutResult);
}

UCombatComponentBase* AQuadrupedCharacter::GetCombatComponent() const { return CombatComponent; }

bool AQuadrupedCharacter::CanBePetted() const { return CreaturePetting::CanBePetted(*this); }

FVector AQuadrupedCharacter::GetInteractionLocation() const
{
    // The actor's own location stands in when there is no interactable.
    return InteractableComponent ? InteractableComponent->GetComponentLocation() : GetActorLocation();
}

FText AQuadrupedCharacter::GetInteractionPrompt() const { return CreaturePetting::GetInteractionPrompt(*this); }

void AQuadrupedCharacter::OnInteractionStarted() { CreaturePetting::StartPetting(*this); }

EInteractableState AQuadrupedCharacter::GetInteractableState() const
{
    // The order matters: vanishing overrules everything, and petting comes before the loot test.
    if (IsVanished())
    {
        return EInteractableState::Disabled;
    }
    if (CanBePetted())
    {
        return EInteractableState::Interactable;
    }
    // A living creature, or a dead one with nothing to loot, falls back on the interactable's own
    // state. Past this test the creature is dead with lootable items inside.
    if (IsAlive() || !InventoryComponent || !InventoryComponent->CanBeLooted() || InventoryComponent->IsEmpty())
    {
        return InteractableComponent ? InteractableComponent->InteractableState : EInteractableState::Disabled;
    }
    return EInteractableState::Interactable;
}

bool AQuadrupedCharacter::IsDrinkable() const
{
    // Friendly creatures are excluded; one without a combat component has no attitude that could
    // exclude it.
    return IsAlive() && (!CombatComponent || CombatComponent->CurrentAttitude != ECharacterAttitude::Friendly) && Super::IsDrinkable();
}

// Without a combat component being alive is enough, since the base class test is skipped.
bool AQuadrupedCharacter::IsValidFocusTarget() const { return IsAlive() && (!CombatComponent || Super::IsValidFocusTarget()); }
