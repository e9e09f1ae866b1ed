#include "Characters/QuillstoneCharacterBase.h"
#include "ActorStubComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AQuillstoneCharacterBase, "Quillstone", [](auto& C) {
    C.Abstract();
    C.template Interface<IAbilitySystemInterface>();
    C.template Interface<IGameplayTagAssetInterface>();
})

AQuillstoneCharacterBase::AQuillstoneCharacterBase() { AbilitySystemComponent = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystemComponent"); }

void AQuillstoneCharacterBase::GetOwnedGameplayTags(FGameplayTagContainer& OutTags) const
{
    OutTags.Reset();
    if (AbilitySystemComponent)
    {
        AbilitySystemComponent->GetOwnedGameplayTags(OutTags);
    }
}

bool AQuillstoneCharacterBase::SetTorchEnabled(bool, bool) { QSFatalError("Pure virtual not implemented (AQuillstoneCharacterBase::SetTorchEnabled)"); }
