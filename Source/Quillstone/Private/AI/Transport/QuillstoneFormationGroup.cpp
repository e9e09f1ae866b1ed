#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "AI/Transport/QuillstoneTransportGroupPS.h"
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraFormationGroupDefinition.h"
#include "OstraFormationGroup_PawnData.h"

#include <algorithm>

TAutoConsoleVariable<float> CVarFormationChangePositionDistance("ov.ai.OstraFormation.ChangePositionDistance", 500.0f, "");

QS_IMPLEMENT_STRUCT(FQuillstoneTransportMemberPS, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneTransportGroupPS, "Quillstone")

QS_IMPLEMENT_CLASS(UQuillstoneFormationGroup, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TransportDefinition);
    C.template Function<&UQuillstoneFormationGroup::OnCharacterDied>("OnCharacterDied");
    C.template Function<&UQuillstoneFormationGroup::OnCinematicStarted>("OnCinematicStarted");
    C.template Function<&UQuillstoneFormationGroup::OnCinematicFinished>("OnCinematicFinished");
})

QS_IMPLEMENT_CLASS(UQuillstoneTransportDefinition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TransportAIFaction);
    QS_PROPERTY(C, GroupDefinition);
    QS_PROPERTY(C, TransportDefinition);
    QS_PROPERTY(C, ReactionConfig);
    QS_PROPERTY(C, bBasedOnAlertLevel);
    QS_PROPERTY(C, TransportGuardAreaSize);
    QS_PROPERTY(C, TransportAggressionAreaSize);
    QS_PROPERTY(C, TransportCombatArea);
    QS_PROPERTY(C, TransportGuardAreaSizePerAlertLevel);
    QS_PROPERTY(C, TransportAggressionAreaSizePerAlertLevel);
    QS_PROPERTY(C, TransportCombatAreaPerAlertLevel);
    QS_PROPERTY(C, bRemovePawnsOnDefeat);
    QS_PROPERTY(C, bResetTransportAfterDefeat);
    QS_PROPERTY(C, ResetAfterTime);
    QS_PROPERTY(C, TransportActiveCombatAreaSize);
})

AQuillstoneTransportActor* UQuillstoneFormationGroup::GetTransport() const { return Cast<AQuillstoneTransportActor>(GetOuter()); }

const UQuillstoneTransportDefinition* UQuillstoneFormationGroup::GetTransportDefinition() const
{
    return Cast<UQuillstoneTransportDefinition>(FormationDefinition);
}

float UQuillstoneFormationGroup::GetActiveCombatAreaSize() const
{
    const UQuillstoneTransportDefinition* Definition = GetTransportDefinition();
    return Definition ? Definition->TransportActiveCombatAreaSize : -1.0f;
}

void UQuillstoneFormationGroup::SetFormationDefinition(UOstraFormationDataDefinition* Definition)
{
    Super::SetFormationDefinition(Definition);
    const UQuillstoneTransportDefinition* Transport = Cast<UQuillstoneTransportDefinition>(Definition);
    if (!Transport)
    {
        return;
    }
    GroupDefinition = Transport->GroupDefinition;
    TransportDefinition = Transport->TransportDefinition;
    if (!FormationPawnsData.empty())
    {
        return;
    }
    const auto AddPawns = [this](const UOstraFormationGroupDefinition* Pawns, int32 Type) {
        if (!Pawns)
        {
            return;
        }
        for (const FOstraFormationPawnDefinition& Pawn : Pawns->Pawns)
        {
            auto* Data = NewObject<UOstraFormationGroup_PawnData>(this);
            Data->PawnSpawnData = Pawn;
            Data->Type = Type;
            Data->MovementProfile = Pawn.MovementProfile;
            FormationPawnsData.push_back(Data);
        }
    };
    AddPawns(GroupDefinition, 0);
    AddPawns(TransportDefinition, 1);
    AssignPositionIndices();
}

void UQuillstoneFormationGroup::PauseTransport(bool bForce)
{
    Super::PauseTransport(bForce);
    AQuillstoneTransportActor* Transport = GetTransport();
    if (UQuillstoneTransportSubsystem* Subsystem = Transport ? Transport->GetTransportSubsystem() : nullptr)
    {
        Subsystem->PauseTransport(Transport);
    }
}

void UQuillstoneFormationGroup::ResumeTransport(bool bForce)
{
    Super::ResumeTransport(bForce);
    AQuillstoneTransportActor* Transport = GetTransport();
    if (UQuillstoneTransportSubsystem* Subsystem = Transport ? Transport->GetTransportSubsystem() : nullptr)
    {
        Subsystem->ResumeTransport(Transport);
    }
}

void UQuillstoneFormationGroup::RequestDespawn()
{
    if (bDespawnRequested)
    {
        return;
    }
    // The request is marked first: the transport's switching off below despawns the group again.
    Super::RequestDespawn();
    if (AQuillstoneTransportActor* Transport = GetTransport())
    {
        Transport->OnTransportDespawned.Broadcast();
        if (Transport->IsDefeated() && Transport->IsEnabled())
        {
            Transport->SetEnabled(false);
        }
    }
}

bool UQuillstoneFormationGroup::AreAllMembersDefeated() const
{
    return !FormationPawnsData.empty() &&
           std::all_of(FormationPawnsData.begin(), FormationPawnsData.end(), [](const auto* Data) { return !Data || Data->IsDeadOrDisabled(); });
}

bool UQuillstoneFormationGroup::HasLiveSpawnedMember() const
{
    return std::any_of(FormationPawnsData.begin(), FormationPawnsData.end(),
                       [](const auto* Data) { return Data && Data->PawnPtr && Data->PawnState != EOstraFormationPawnState::Dead; });
}

bool UQuillstoneFormationGroup::ResetsAfterDefeat() const
{
    const UQuillstoneTransportDefinition* Definition = GetTransportDefinition();
    return Definition && Definition->bResetTransportAfterDefeat;
}

bool UQuillstoneFormationGroup::ResetsAfterDelay() const
{
    const UQuillstoneTransportDefinition* Definition = GetTransportDefinition();
    return Definition && Definition->bResetTransportAfterDefeat && Definition->ResetAfterTime != 0;
}
