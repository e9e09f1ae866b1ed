#include "Quest/QuestNodePlayMontage_Controller.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemInterface.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UQuestNodePlayMontage_Controller, "Quillstone")

namespace
{
constexpr uint32 PlayerCharacterId = 1;
} // namespace

void UQuestNodePlayMontage_Controller::OnCharacterFound(const std::vector<uint32>& Identifiers)
{
    UWorld* World = GetWorld();
    const auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    if (!Population)
    {
        return;
    }
    AActor* Found = nullptr;
    for (const uint32 Id : Identifiers)
    {
        if (Id == PlayerCharacterId)
        {
            const APlayerController* Controller = World->GetFirstPlayerController();
            Found = Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
            break;
        }
        if ((Found = Population->GetStubPawn(Id)))
        {
            break;
        }
    }
    auto* Character = Cast<AQuillstoneCommonCharacterBase>(Found);
    if (!Character || !Character->GetMesh())
    {
        return;
    }
    if (Character->GetMesh()->GetAnimInstance())
    {
        PlayMontageOnCharacter(*Character);
        return;
    }
    Character->PendingAnimInstanceCallbacks.push_back(
        [Weak = TWeakObjectPtr<UQuestNodePlayMontage_Controller>(this)](AQuillstoneCommonCharacterBase& Ready) {
            if (UQuestNodePlayMontage_Controller* Self = Weak.Get())
            {
                Self->PlayMontageOnCharacter(Ready);
            }
        });
}
