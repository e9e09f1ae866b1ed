/*
 * Shows a ward as a static mesh with a standing particle effect, and takes both away when it is
 * dispelled. A dispelled child rune makes the ward try to dispel itself, without the player
 * interacting with it.
 */
#include "Ward/IllusionWardActor.h"
#include "Ward/WardConfig.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AWardActor, "VantrelWorld")
QS_IMPLEMENT_CLASS(AIllusionWardActor, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, StaticMesh); })

AIllusionWardActor::AIllusionWardActor()
{
    StaticMesh = CreateDefaultSubobject<UStaticMeshComponent>("Static Mesh");
    StaticMesh->SetupAttachment(GetRootComponent());
}

UNiagaraSystem* AIllusionWardActor::GetDispelSystem() const
{
    const UWardConfig* Config = GetWardConfig();
    return Config ? Config->WardDispelSystem : nullptr;
}

void AIllusionWardActor::RuneDispelled_Implementation()
{
    Super::RuneDispelled_Implementation();
    StaticMesh->SetVisibility(false, true);
    // Hiding the mesh alone would leave an invisible obstacle.
    StaticMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    RemoveActiveWardEffect();
}

void AIllusionWardActor::OnChildRuneDispelled(ARuneActor* Child)
{
    Super::OnChildRuneDispelled(Child);
    // Tried after each child, because Dispel returns early while another loaded child is Active:
    // with two children the first call changes nothing, the second can go through.
    Dispel();
}

void AIllusionWardActor::BeginPlay()
{
    Super::BeginPlay();
    const UWardConfig* Config = GetWardConfig();
    if (UNiagaraSystem* Standing = Config ? Config->ActiveWardSystem : nullptr)
    {
        ActiveWardParticleComponent = UNiagaraFunctionLibrary::SpawnSystemAttached(Standing, GetRootComponent(), NAME_None, FVector(), FRotator(),
                                                                                   EAttachLocation::KeepRelativeOffset, false);
    }
}

void AIllusionWardActor::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    RemoveActiveWardEffect();
}

void AIllusionWardActor::RemoveActiveWardEffect()
{
    if (ActiveWardParticleComponent)
    {
        ActiveWardParticleComponent->Deactivate();
        ActiveWardParticleComponent->DestroyComponent();
    }
    // Cleared so that EndPlay after a dispel finds nothing left to destroy.
    ActiveWardParticleComponent = nullptr;
}
