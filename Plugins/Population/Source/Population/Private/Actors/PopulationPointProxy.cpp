/*
 * Registers the population proxy actors and their data structs with the reflection system, and
 * gives the proxies a movable scene root and no tick. The debug text component empties its text on
 * registration and again after loading, so text stored with it is not kept.
 */
#include "Actors/PopulationPointProxy.h"
#include "Animation/AnimMontage.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "ProxyDebugTextComponent.h"

QS_IMPLEMENT_ABSTRACT_CLASS(APopulationPointProxy, "Population")
QS_IMPLEMENT_CLASS(ASpawnPointProxy, "Population")
QS_IMPLEMENT_CLASS(AActionPointProxy, "Population", [](auto& C) {
    QS_PROPERTY(C, Montage);
    QS_PROPERTY(C, TimeLimit);
})
QS_IMPLEMENT_STRUCT(FSpawnPointProxyData, "Population", [](auto& S) {
    QS_PROPERTY(S, Location);
    QS_PROPERTY(S, Rotation);
})
QS_IMPLEMENT_STRUCT(FActionPointProxyData, "Population", [](auto& S) {
    QS_PROPERTY(S, Location);
    QS_PROPERTY(S, Rotation);
    QS_PROPERTY(S, Montage);
    QS_PROPERTY(S, TimeLimit);
})
QS_IMPLEMENT_CLASS(UProxyDebugTextComponent, "Population", [](auto& C) { QS_PROPERTY(C, Role); })

APopulationPointProxy::APopulationPointProxy()
{
    PrimaryActorTick.bCanEverTick = false;
    auto* Root = CreateDefaultSubobject<USceneComponent>(FName("SceneRoot"));
    Root->SetMobility(EComponentMobility::Movable);
    SetRootComponent(Root);
}

UProxyDebugTextComponent::UProxyDebugTextComponent() { PrimaryComponentTick.bCanEverTick = false; }

void UProxyDebugTextComponent::OnRegister()
{
    UTextRenderComponent::OnRegister();
    // The base call comes first here and in PostLoad, so the empty text is the last one set.
    SetText(FText());
}

void UProxyDebugTextComponent::PostLoad()
{
    UTextRenderComponent::PostLoad();
    SetText(FText());
}
