/*
 * Lets population entries spawn NPCs at road locations, permit them to use roads and send them
 * walking along roads. Two extensions build their parts from shared components in their
 * constructors and forward the spawning and road calls to them. The components read the config
 * struct carried by the request or context, then talk to the roads subsystem, the pawn's road
 * agent interface or the AI controller's behavior component. For road walking, the behavior tree
 * has to finish loading before pawn events, because the behavior receives whatever tree is loaded
 * at that moment.
 */
#include "AI/AIController.h"
#include "AI/Behavior/QuillstoneNPCBehavior_RandomWalkingOnRoads.h"
#include "AI/BehaviorTree.h"
#include "Content/StreamableManager.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/InstancedStruct.h"
#include "OstraRoadsSubsystemInterface.h"
#include "Population/QuillstonePopulationExtensionComponent_Behavior.h"
#include "Population/QuillstonePopulationExtensionComponent_Roads.h"
#include "Population/QuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads.h"
#include "Population/QuillstonePopulationExtensionComponent_Trait_AllowUsingRoads.h"
#include "Population/QuillstonePopulationExtension_AllowUsingRoads.h"
#include "Population/QuillstonePopulationExtension_RandomWalkingOnRoads.h"
#include "VantrelNPCBehaviorComponent.h"

#include <utility>

QS_IMPLEMENT_STRUCT(FPopulationExtensionConfig_AllowUsingRoads, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Mode);
    QS_PROPERTY(S, SpawnDistributionScope);
})
QS_IMPLEMENT_STRUCT(FPopulationExtensionConfig_RandomWalkingOnRoads, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, SpawnDistributionScope);
    QS_PROPERTY(S, ZoneTag);
})
QS_IMPLEMENT_CLASS(UQuillstonePopulationExtensionComponent_Roads, "Quillstone")
QS_IMPLEMENT_CLASS(UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads, "Quillstone")
QS_IMPLEMENT_CLASS(UQuillstonePopulationExtensionComponent_Trait_AllowUsingRoads, "Quillstone")
QS_IMPLEMENT_CLASS(UQuillstonePopulationExtensionComponent_Behavior, "Quillstone")
// The components and the runtime behaviour are not reflected: a copy of the default object keeps its own.
QS_IMPLEMENT_CLASS(UQuillstonePopulationExtension_AllowUsingRoads, "Quillstone", [](auto& C) {
    C.template Interface<IPopulationExtensionInterface_Flags>();
    C.template Interface<IPopulationExtensionInterface_Roads>();
    C.template Interface<IPopulationExtensionInterface_SpawnLocationProvider>();
})
QS_IMPLEMENT_CLASS(UQuillstonePopulationExtension_RandomWalkingOnRoads, "Quillstone", [](auto& C) {
    // The tree's soft path is a config value, so it must be filled in before Initialize requests
    // the load.
    C.Config("Game");
    C.template Interface<IPopulationExtensionInterface_SpawnLocationProvider>();
    QS_CONFIG_PROPERTY(C, BehaviorTree);
})

namespace
{
const UOstraRoadsSubsystemInterface* FindRoads(UWorld* World) { return World ? World->GetSubsystem<UOstraRoadsSubsystemInterface>() : nullptr; }

// Null both for an absent config and for one that holds another struct type, so the result also
// serves as a type test.
template <typename TConfig>
const TConfig* ReadConfig(const FInstancedStruct* Config)
{
    return Config ? Config->GetPtr<TConfig>() : nullptr;
}

// A config that is absent or of another type falls back to the EntryGroup scope.
template <typename TConfig>
EPopulationSpawnDistributionScope ScopeOf(const FPopulationSpawnLocationRequest& Request)
{
    const TConfig* Config = ReadConfig<TConfig>(Request.Config);
    return Config ? Config->SpawnDistributionScope : EPopulationSpawnDistributionScope::EntryGroup;
}

template <typename TComponent>
TComponent* MakeComponent(UPopulationExtension& Extension, const char* Name)
{
    // The extension is the outer of the component, which ties the component to the extension that
    // uses it.
    auto* Component = NewObject<TComponent>(&Extension, TComponent::StaticClass(), FName(Name));
    // The typed pointer goes back to the caller for direct calls, while this list holds the
    // component under its base type. A component created without this helper would be missing from
    // the list.
    Extension.Components.push_back(Component);
    return Component;
}
} // namespace

FPopulationExtensionConfig_AllowUsingRoads::FPopulationExtensionConfig_AllowUsingRoads()
{
    // Links the config to its extension, so that a config instance alone is enough to tell which
    // extension class handles it.
    ExtensionClass = UQuillstonePopulationExtension_AllowUsingRoads::StaticClass();
}

FPopulationExtensionConfig_RandomWalkingOnRoads::FPopulationExtensionConfig_RandomWalkingOnRoads()
{
    ExtensionClass = UQuillstonePopulationExtension_RandomWalkingOnRoads::StaticClass();
}

// --- components ------------------------------------------------------------------------------------------------

bool UQuillstonePopulationExtensionComponent_Roads::QueryRoadsInRadius(const FPopulationRoadsQuery& Query, std::vector<int64>& OutSegments)
{
    const UOstraRoadsSubsystemInterface* RoadNetwork = FindRoads(Query.World);
    if (!RoadNetwork)
    {
        return false;
    }
    // Only the centre and radius are filled in; the box and count fields that ProvideLocations
    // sets keep their defaults here.
    FOstraRoadsAreaQuery Area;
    Area.Center = Query.Center;
    Area.Radius = Query.Radius;
    return RoadNetwork->QueryRoadsInRadius(Area, OutSegments);
}

// This component is shared by both extensions, so the config's type decides whose scope is read.
// An AllowUsingRoads config fails the first test and yields its own scope; with neither type the
// second read ends at EntryGroup.
EPopulationSpawnDistributionScope UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads::GetSpawnDistributionMethod(
    const FPopulationSpawnLocationRequest& Request)
{
    if (ReadConfig<FPopulationExtensionConfig_RandomWalkingOnRoads>(Request.Config))
    {
        return ScopeOf<FPopulationExtensionConfig_RandomWalkingOnRoads>(Request);
    }
    return ScopeOf<FPopulationExtensionConfig_AllowUsingRoads>(Request);
}

bool UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads::ProvideLocations(const FPopulationSpawnLocationRequest& Request,
                                                                                          std::vector<FPopulationSpawnLocation>& OutLocations)
{
    const UOstraRoadsSubsystemInterface* RoadNetwork = FindRoads(Request.World);
    if (!RoadNetwork)
    {
        return false;
    }
    FOstraRoadsAreaQuery Area;
    Area.Center = Request.Center;
    Area.Radius = Request.Radius;
    // The area borrows the request's volumes and extents by pointer instead of copying them, so it
    // must not outlive this call.
    Area.Boxes = &Request.Volumes;
    Area.BoxExtents = &Request.VolumeExtents;
    Area.Count = Request.Count;
    std::vector<FOstraRoadsQueryResult> Found;
    // Saves reallocations only; it neither limits the number of results nor depends on the
    // requested count.
    Found.reserve(100);
    RoadNetwork->GetRandomRoadLocation4(Area, Found);
    for (const FOstraRoadsQueryResult& Result : Found)
    {
        // Results are appended, so locations that the caller already collected stay in place.
        OutLocations.push_back({Result.Location, Result.Second});
    }
    // True as soon as one location was found, even if fewer than Count came back. If 10 were asked
    // for and 3 found, the answer is true with 3 entries added, so callers must look at the list's
    // size.
    return !Found.empty();
}

void UQuillstonePopulationExtensionComponent_Trait_AllowUsingRoads::OnStubEvent(const FPopulationExtensionContext& Context)
{
    // The subject may be gone, may not be a pawn or may not implement the road agent interface;
    // each case ends as a null agent and the event is skipped.
    auto* Agent = Cast<IOstraRoadsAgentInterface>(Cast<APawn>(Context.Subject.Get()));
    const auto* Config = ReadConfig<FPopulationExtensionConfig_AllowUsingRoads>(Context.Config);
    if (Agent && Config)
    {
        // The mode goes to the Trait channel as configured, Disable included, so this call can
        // also switch road use off on that channel.
        Agent->SetUseRoadsMode(Config->Mode, EOstraRoadsUseRoadsChannel::Trait);
    }
}

// The pawn must already be possessed by an AI controller that has the behavior component.
// Otherwise the event is dropped without a retry, so it has to be raised after possession.
void UQuillstonePopulationExtensionComponent_Behavior::OnPawnEvent(const FPopulationExtensionContext& Context)
{
    auto* Pawn = Cast<APawn>(Context.Subject.Get());
    auto* Controller = Pawn ? Cast<AAIController>(Pawn->GetController()) : nullptr;
    auto* Runner = Controller ? Controller->FindComponentByClass<UVantrelNPCBehaviorComponent>() : nullptr;
    if (!Runner || !RuntimeBehavior)
    {
        return;
    }
    // Runs before the request is made, so that the runner receives a behavior that already carries
    // this context's values. One RuntimeBehavior object serves each event, so a later pawn's
    // settings overwrite those of an earlier one on that object.
    if (ConfigureBehavior)
    {
        ConfigureBehavior(*RuntimeBehavior, Context);
    }
    FVantrelNPCBehaviorRequest Request;
    Request.Source = Context.Other.Get();
    Request.AIController = Controller;
    Request.Behavior = RuntimeBehavior;
    Request.Priority = -1;
    Runner->RequestBehavior(std::move(Request));
}

// --- extensions ------------------------------------------------------------------------------------------------

UQuillstonePopulationExtension_AllowUsingRoads::UQuillstonePopulationExtension_AllowUsingRoads()
{
    Trait_AllowUsingRoads = MakeComponent<UQuillstonePopulationExtensionComponent_Trait_AllowUsingRoads>(*this, "TraitAlowUsingRoads");
    SpawnLocationProvider_Roads = MakeComponent<UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads>(*this, "SpawnLocationProviderRoads");
    Roads = MakeComponent<UQuillstonePopulationExtensionComponent_Roads>(*this, "Roads");
}

// A missing or foreign config counts as not allowed; with the right config, each mode except
// Disable allows roads.
bool UQuillstonePopulationExtension_AllowUsingRoads::IsUsingRoadsAllowed(const FInstancedStruct* Config) const
{
    const auto* Roads = ReadConfig<FPopulationExtensionConfig_AllowUsingRoads>(Config);
    return Roads && Roads->Mode != EOstraRoadsUseMode::Disable;
}

bool UQuillstonePopulationExtension_AllowUsingRoads::QueryRoadsInRadius(const FPopulationRoadsQuery& Query, std::vector<int64>& OutSegments)
{
    return Roads->QueryRoadsInRadius(Query, OutSegments);
}

EPopulationSpawnDistributionScope UQuillstonePopulationExtension_AllowUsingRoads::GetSpawnDistributionMethod(const FPopulationSpawnLocationRequest& Request)
{
    // Reads its own config type directly, without the type choice that the shared component has to
    // make.
    return ScopeOf<FPopulationExtensionConfig_AllowUsingRoads>(Request);
}

bool UQuillstonePopulationExtension_AllowUsingRoads::ProvideLocations(const FPopulationSpawnLocationRequest& Request,
                                                                     std::vector<FPopulationSpawnLocation>& OutLocations)
{
    return SpawnLocationProvider_Roads->ProvideLocations(Request, OutLocations);
}

UQuillstonePopulationExtension_RandomWalkingOnRoads::UQuillstonePopulationExtension_RandomWalkingOnRoads()
{
    Behavior = MakeComponent<UQuillstonePopulationExtensionComponent_Behavior>(*this, "Behavior");
    Trait_AllowUsingRoads = MakeComponent<UQuillstonePopulationExtensionComponent_Trait_AllowUsingRoads>(*this, "TraitAlowUsingRoads");
    SpawnLocationProvider_Roads = MakeComponent<UQuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads>(*this, "SpawnLocationProviderRoads");
    RuntimeBehavior = NewObject<UQuillstoneNPCBehavior_RandomWalkingOnRoads>(this, UQuillstoneNPCBehavior_RandomWalkingOnRoads::StaticClass(), FName("RuntimeBehavior"));
    // The component and the extension point at the same object, so the hook below configures the
    // very behavior that is then requested.
    Behavior->RuntimeBehavior = RuntimeBehavior;
    // The hook captures the extension and reads LoadedBehaviorTree when it runs, not now. A tree
    // that finishes loading after construction is therefore picked up, while an event before that
    // passes on a null tree.
    Behavior->ConfigureBehavior = [this](UVantrelNPCBehavior& Runtime, const FPopulationExtensionContext& Context) {
        auto* Walking = Cast<UQuillstoneNPCBehavior_RandomWalkingOnRoads>(&Runtime);
        const auto* Config = ReadConfig<FPopulationExtensionConfig_RandomWalkingOnRoads>(Context.Config);
        // With another behavior class or config type, the tree and zone tag keep their earlier
        // values.
        if (Walking && Config)
        {
            Walking->BehaviorTree = LoadedBehaviorTree;
            Walking->ZoneTag = Config->ZoneTag;
        }
    };
}

void UQuillstonePopulationExtension_RandomWalkingOnRoads::Initialize(FStreamableManager& StreamableManager)
{
    // The load handle is kept in TreeLoad because the callback fetches the asset through it. The
    // weak binding drops the callback if the extension is destroyed first.
    TreeLoad = StreamableManager.RequestAsyncLoad(BehaviorTree.ToSoftObjectPath(), FStreamableDelegate::CreateWeakLambda(this, [this] {
                                                      // A failed load or an asset of another class leaves
                                                      // the tree null.
                                                      LoadedBehaviorTree = TreeLoad ? Cast<UBehaviorTree>(TreeLoad->GetLoadedAsset()) : nullptr;
                                                      // Reported whether or not a tree was obtained, so
                                                      // that a bad path does not hold up whoever waits for
                                                      // readiness. Ready therefore does not imply that
                                                      // LoadedBehaviorTree is set.
                                                      ReportReady();
                                                  }));
}

EPopulationSpawnDistributionScope UQuillstonePopulationExtension_RandomWalkingOnRoads::GetSpawnDistributionMethod(const FPopulationSpawnLocationRequest& Request)
{
    return ScopeOf<FPopulationExtensionConfig_RandomWalkingOnRoads>(Request);
}

bool UQuillstonePopulationExtension_RandomWalkingOnRoads::ProvideLocations(const FPopulationSpawnLocationRequest& Request,
                                                                          std::vector<FPopulationSpawnLocation>& OutLocations)
{
    // Location search is the same as for AllowUsingRoads, because the component reads the area
    // from the request and not from the config.
    return SpawnLocationProvider_Roads->ProvideLocations(Request, OutLocations);
}
