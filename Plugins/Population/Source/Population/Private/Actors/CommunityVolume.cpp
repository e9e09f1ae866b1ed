/*
 * Registers a placed volume's community table when play begins and queues its initial activators
 * under the id it gets back. That id is the volume's only link to the community, and the end of
 * play uses it to remove the community again.
 */
#include "Actors/CommunityVolume.h"

#include "Activators/CommunityBaseActivator.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ACommunityVolume, "Population", [](auto& C) {
    QS_PROPERTY(C, Definition);
    QS_PROPERTY(C, InitialActivators);
})

void ACommunityVolume::BeginPlay()
{
    Super::BeginPlay();
    UWorld* World = GetWorld();
    auto* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    if (!Definition || !Communities)
    {
        return;
    }
    FCommunityTableSource Source(Definition);
    CommunityId = Communities->RegisterDataSource(Source);
    // Zero means that no community was made, so there is nothing to activate and nothing for
    // EndPlay to remove.
    if (CommunityId == 0)
    {
        return;
    }
    for (UCommunityBaseActivator* Activator : InitialActivators)
    {
        Communities->QueueActivation(CommunityId, Activator, nullptr, FName("Level"));
    }
}

void ACommunityVolume::EndPlay(EEndPlayReason Reason)
{
    UWorld* World = GetWorld();
    if (auto* Communities = CommunityId != 0 && World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr)
    {
        Communities->RemoveCommunity(CommunityId);
    }
    CommunityId = 0;
    Super::EndPlay(Reason);
}
