#include "Characters/QuillstoneCharacterBase.h"
#include "ActorStubComponent.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VantrelAbilityTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(AQuillstoneCharacterBase, "Quillstone", [](auto& C) {
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<IGameplayTagAssetInterface>();
    C.template Interface<ICharacterAbilitiesInterface>();
    C.template Interface<IPersistentIDProvider>();
    QS_PROPERTY(C, JumpBlockingTags);
    C.template Function<&AQuillstoneCharacterBase::OnAnimInstanceInitialized>("OnAnimInstanceInitialized");
})

AQuillstoneCharacterBase::AQuillstoneCharacterBase() { AbilitySystemComponent = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystemComponent"); }

UAnimInstance* AQuillstoneCharacterBase::GetCharacterAnimInstance() const
{
    const USkeletalMeshComponent* Mesh = GetMesh();
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

void AQuillstoneCharacterBase::OnAnimInstanceInitialized()
{
    auto* AnimInstance = Cast<UOstraCharacterAnimInstance>(GetCharacterAnimInstance());
    if (!AnimInstance)
    {
        return;
    }
    // A copy: linking may run the layers' hooks, which must not change the walk.
    const std::vector<FOstraLinkedAnimLayer> Layers = AnimInstance->GetLinkedAnimLayers();
    for (auto It = Layers.rbegin(); It != Layers.rend(); ++It)
    {
        AnimInstance->LinkAnimClassLayers(It->LayerClass);
    }
}

int32 AQuillstoneCharacterBase::GetPersistentID() const
{
    const auto* Provider = Cast<IPersistentIDProvider>(StubComponent);
    return Provider ? Provider->GetPersistentID() : 0;
}

void AQuillstoneCharacterBase::GetOwnedGameplayTags(FGameplayTagContainer& OutTags) const
{
    OutTags.Reset();
    if (AbilitySystemComponent)
    {
        AbilitySystemComponent->GetOwnedGameplayTags(OutTags);
    }
}

bool AQuillstoneCharacterBase::SetTorchEnabled(bool bEnabled, bool bOnlyAtNight)
{
    if (!AbilitySystemComponent)
    {
        return false;
    }
    bool bLit = bEnabled;
    if (bLit && bOnlyAtNight)
    {
        const UWorld* World = GetWorld();
        const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
        const UTimeSystemInterface* Clock = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
        bLit = Clock && Clock->IsNight();
    }
    AbilitySystemComponent->SetLooseGameplayTagCount(TAG_Traversal_Torch, bLit ? 1 : 0);
    return true;
}

void AQuillstoneCharacterBase::SetJumpBlocked(bool bBlocked)
{
    if (!AbilitySystemComponent || JumpBlockingTags.IsEmpty())
    {
        return;
    }
    const FGameplayTag Blocking = JumpBlockingTags.GetByIndex(0);
    if (bBlocked)
    {
        if (AbilitySystemComponent->GetTagCount(Blocking) == 0)
        {
            AbilitySystemComponent->AddLooseGameplayTag(Blocking);
        }
    }
    else if (AbilitySystemComponent->GetTagCount(Blocking) > 0)
    {
        AbilitySystemComponent->RemoveLooseGameplayTag(Blocking);
    }
}

// ---- Declared for the humanoid, the fall damage and the meshes until the character bases are rebuilt ----
bool AQuillstoneCharacterBase::MatchAnyConditionFromSet(const UOstraLocomotionConditionSet*, bool) const { return false; }
// ---- end of the declarations for the humanoid ----
