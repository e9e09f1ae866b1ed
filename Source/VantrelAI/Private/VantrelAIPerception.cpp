/*
 * Turns a noise made by an actor into an event for the agent behind that actor. Registration
 * installs a static handler as the noise delegate of all actors; each noise then has to pass
 * checks on its tag, the maker's agent, that agent's config and, for footsteps, its stance before
 * the world's AI subsystem gets the event.
 */
#include "VantrelAIPerceptionSystem.h"
#include "VantrelAISense_Hearing.h"

#include "ActorStubComponent.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIConfig.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"

QS_IMPLEMENT_CLASS(UVantrelAIPerceptionSystem, "VantrelAI", [](auto& C) { C.Config("Game"); })
QS_IMPLEMENT_CLASS(UVantrelAISense_Hearing, "VantrelAI", [](auto& C) { C.Config("Game"); })

void UVantrelAISense_Hearing::RegisterMakeNoiseDelegate()
{
    // Built once, on the first call; further calls install the same delegate again.
    static const FMakeNoiseDelegate GameNoiseHandler = FMakeNoiseDelegate::CreateStatic(&UVantrelAISense_Hearing::HandleMakeNoise);
    if (GameNoiseHandler.IsBound())
    {
        AActor::SetMakeNoiseDelegate(GameNoiseHandler);
    }
}

void UVantrelAISense_Hearing::HandleMakeNoise(AActor* NoiseMaker, float Loudness, APawn* NoiseInstigator, const FVector& NoiseLocation, float MaxRange,
                                              FName Tag)
{
    if (!NoiseMaker || Tag.IsNone())
    {
        return;
    }
    const auto* StubComponent = NoiseMaker->FindComponentByClass<UActorStubComponent>();
    UOstraAIStub* Stub = StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
    if (!IsValid(Stub))
    {
        return;
    }
    const UOstraAIDef* Definition = Stub->GetAIDefinition();
    const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr;
    if (!Config || !Config->bCanMakeNoise)
    {
        return;
    }
    // Crouching silences footsteps alone. A noise with another tag goes on, as does a footstep
    // whose maker is no character or has no movement component.
    if (Tag == TAG_OstraAI_Noise_FootStep.GetTag().GetTagName())
    {
        const auto* Character = Cast<ACharacter>(NoiseMaker);
        const UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
        if (Movement && Movement->IsCrouching())
        {
            return;
        }
    }
    const UWorld* World = NoiseMaker->GetWorld();
    if (UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr)
    {
        // The payload is empty: loudness, place and range are not passed on with the event.
        AI->SendEvent(Stub, TAG_OstraAI_Event_NoiseGenerated, FInstancedStruct());
    }
}
