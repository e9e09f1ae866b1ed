#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "ActorStubSystemInterface.h"
#include "CommunitySystemInterface.h"
#include "PopulationSettings.h"
#include "PopulationSpawnTypes.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"

#include <limits>

QS_IMPLEMENT_ABSTRACT_CLASS(UActorStub, "Population", [](auto& C) {
    C.template Interface<IOstraSpatialElementProxyInterface>();
    QS_PROPERTY(C, Flags, EPropertyFlags::Transient);
})
QS_IMPLEMENT_CLASS(UActorStubComponent, "Population")
QS_IMPLEMENT_ABSTRACT_CLASS(UCommunitySystemInterface, "Population")
QS_IMPLEMENT_CLASS(UCommunitySingleEntryPhaseActivator, "Population")

QS_IMPLEMENT_CLASS(UPopulationSettings, "Population", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetNormal);
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetBosses);
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetNormalOutscaled);
    QS_CONFIG_PROPERTY(C, SpawnLevelOffsetBossesOutscaled);
})

void UActorStub::ReleaseCommunityObject(bool bMark)
{
    if (!GetAssignedCommunityObject())
    {
        return;
    }
    if (bMark)
    {
        SetAssignedCommunityObjectState(2);
    }
    ReleaseAssignment();
}

void UActorStub::InvalidatePlacement()
{
    const double Far = std::numeric_limits<double>::max();
    SetStubLocation(FVector(Far, Far, Far));
}

bool UActorStub::IsPlacementValid() const
{
    const FVector Location = GetStubLocation();
    const double Far = std::numeric_limits<double>::max();
    return !(Location.X == Far && Location.Y == Far && Location.Z == Far);
}

void UActorStub::BeginDestroy()
{
    ReleaseSpatialElement();
    Super::BeginDestroy();
}

AActor* UActorStub::GetProxyActor() const { return GetSpawnedPawn(); }

FOstraSpatialElement* UActorStub::GetSpatialElement() const
{
    const auto* Index = Cast<UOstraSpatialSubsystem>(SpatialIndex.Get());
    return Index && Index->HoldsElement(SpatialElement) ? SpatialElement : nullptr;
}

void UActorStub::UpdateSpatialElement()
{
    if (!IsReady())
    {
        return;
    }
    if (FOstraSpatialElement* Element = GetSpatialElement())
    {
        Element->UpdateBounds();
        return;
    }
    SpatialElement = nullptr;
    UOstraSpatialSubsystem* Spatial = UOstraSpatialSubsystem::Instance.Get();
    if (!Spatial)
    {
        return;
    }
    if (GetStubId() != 1)
    {
        const UWorld* World = GetWorld();
        const auto* Stubs = World ? World->GetSubsystem<UActorStubSystemInterface>() : nullptr;
        if (!Stubs || Stubs->FindStubById(GetStubId()) != this)
        {
            return;
        }
    }
    SpatialElement = Spatial->AddProxyElement(this, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag()));
    SpatialIndex = Spatial;
}

void UActorStub::ReleaseSpatialElement()
{
    if (auto* Index = Cast<UOstraSpatialSubsystem>(SpatialIndex.Get()))
    {
        Index->RemoveElement(SpatialElement);
    }
    SpatialElement = nullptr;
    SpatialIndex.Reset();
}

QS_IMPLEMENT_STRUCT(FSpawnLevelSettings, "Population", [](auto& S) { QS_PROPERTY(S, LevelModifier); })
