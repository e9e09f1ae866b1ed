#include "AI/Transport/DemoTransportTrigger.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADemoTransportTrigger, "Quillstone", [](auto& C) { QS_PROPERTY(C, Transport); })

void ADemoTransportTrigger::BeginPlay()
{
    AStaticMeshActor::BeginPlay();
    OverlapHandle = OnActorBeginOverlap.AddScopedUObject(this, &ADemoTransportTrigger::OnEntered);
}

void ADemoTransportTrigger::EndPlay(EEndPlayReason Reason)
{
    OverlapHandle.Reset();
    AStaticMeshActor::EndPlay(Reason);
}

void ADemoTransportTrigger::OnEntered(AActor* Self, AActor* Other)
{
    const APawn* Pawn = Cast<APawn>(Other);
    AQuillstoneTransportActor* Target = Transport.Get();
    // The transport's own members walk through it too: only the player starts it.
    if (!Pawn || !Pawn->IsPlayerControlled() || !Target)
    {
        return;
    }
    if (!bStarted)
    {
        bStarted = true;
        Target->SetEnabled(true);
        Target->SetActive(true);
        return;
    }
    // Through the group, which keeps a forced pause through its own updates.
    if (Target->GroupFormation && Target->GroupFormation->GetFormationState() == EOstraFormationState::ForcePaused)
    {
        Target->ResumeGroup();
    }
    else
    {
        Target->ForcePauseGroup();
    }
}
