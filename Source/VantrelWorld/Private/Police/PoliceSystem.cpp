/*
 * Spawns a police squad for the player's region, reports which stealing volumes cover a point, and
 * carries a catch through to its outcome. TriggerCaughtDialogue loads a dialogue,
 * StartCaughtDialogue runs it, and OnCaughtDialogueEnded turns its exit name into a pillory
 * teleport, a fight or the departure of the police. A successful teleport schedules
 * ReleaseFromPillory, which leads through the imprisoned dialogue to the release montage. Loads,
 * place searches and dialogue ends come back through callbacks that hold the system weakly, and
 * Deinitialize drops the handles and bindings kept for them.
 */
#include "Police/PoliceSystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "Police/PoliceSettings.h"
#include "Police/PoliceSquadCommunityEntryProvider.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryRequest.h"
#include "Activators/Community_AllEntries_FirstPhase_Activator.h"
#include "ActorStub.h"
#include "ActorStubSystemInterface.h"
#include "CommunitySystemInterface.h"
#include "Content/DataTable.h"
#include "Core/Random.h"
#include "OstraAIBoard.h"
#include "Police/StealableVolume.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/DialoguePlaybackParams.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/StringUtils.h"
#include "FactsDB.h"
#include "FastTravelSystem.h"
#include "Framework/Character.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "MappinSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "OstraAIControllers.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "QuestSystemInterface.h"
#include "Regions/RegionsSubsystem.h"
#include "StartupTasks/SpawnCommunityActorsStartupTask.h"
#include "VantrelWorldTags.h"

#include <limits>

QS_IMPLEMENT_CLASS(UPoliceSystem, "VantrelWorld", [](auto& C) {
    C.template ObjectProcedure<&UPoliceSystem::TriggerCaughtDialogue>("TriggerCaughtDialogue");
    C.template ByteFunction<&UPoliceSystem::TryTeleportToNearestPillory>("TryTeleportToNearestPillory");
    C.template BoolFunction<&UPoliceSystem::IsJailEnabled>("IsJailEnabled");
    C.template BoolFunction<&UPoliceSystem::IsCaughtDialogueLoadingOrActive>("IsCaughtDialogueLoadingOrActive");
})

TWeakObjectPtr<UPoliceSystem> UPoliceSystem::Instance;

namespace
{
// The test map of stealing has no regions; its release uses the city's police.
constexpr std::string_view StealingTestMap = "L_OstraAI_Reactions_Stealing";

UFactsDB* PoliceFacts(const UWorld* World)
{
    const auto* Quests = GetSubsystem<UQuestSystemInterface>(World);
    return Quests ? Quests->GetFactsDB() : nullptr;
}

template <typename T>
T* GameInstanceService(const UWorld* World)
{
    return GetSubsystem<T>(World);
}

// The map's own name, without its package path or object name.
std::string_view BareMapName(std::string_view Name)
{
    // "/Game/Maps/Town.Town" first loses everything up to its last slash and then everything from
    // the dot, which leaves "Town". A name with neither is returned whole.
    if (const size_t Slash = Name.find_last_of('/'); Slash != std::string_view::npos)
    {
        Name.remove_prefix(Slash + 1);
    }
    return Name.substr(0, Name.find('.'));
}

// The region's police, else the first region's; none for an empty map.
const FRegionPoliceSettings* PoliceOfRegion(const UPoliceSettings& Settings, const FGameplayTag& Region)
{
    if (const auto Found = Settings.Regions.find(Region); Found != Settings.Regions.end())
    {
        return &Found->second;
    }
    return Settings.Regions.empty() ? nullptr : &Settings.Regions.begin()->second;
}
} // namespace

bool UPoliceSystem::ShouldCreateSubsystem(UObject* Outer) const
{
    const UWorld* World = Cast<UWorld>(Outer);
    // The facts, mappins and journal are reached through the world's services, so a world without
    // a game instance gets no police system.
    return World && World->GetGameInstance() && Super::ShouldCreateSubsystem(Outer);
}

void UPoliceSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    Instance = this;
    // Declared dependencies are initialized before this system goes on, so the AI subsystem exists
    // by the time the listener below is registered with it.
    Collection.InitializeDependency(UFastTravelSystem::StaticClass());
    Collection.InitializeDependency(URegionsSubsystem::StaticClass());
    Collection.InitializeDependency(UActorStubSystemInterface::StaticClass());
    Collection.InitializeDependency(UCommunitySystemInterface::StaticClass());
    if (auto* AI = Collection.InitializeDependency<UOstraAISubsystem>())
    {
        QuestInteractionListener = AI->RegisterTagListener(this, FGameplayTagContainer(TAG_OstraAI_QuestInteraction_Started),
                                                           [Self = TWeakObjectPtr<UPoliceSystem>(this)](const FOstraAIEvent&) {
                                                               if (UPoliceSystem* Police = Self.Get())
                                                               {
                                                                   Police->OnQuestInteractionStarted();
                                                               }
                                                           });
    }
}

void UPoliceSystem::Deinitialize()
{
    UWorld* World = GetWorld();
    // The listener is taken off first, so no quest interaction can reach a system that is being
    // torn down.
    if (auto* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr; AI && QuestInteractionListener.IsValid())
    {
        AI->UnregisterTagListener(QuestInteractionListener);
    }
    QuestInteractionListener.Reset();
    if (World)
    {
        World->GetTimerManager().ClearTimer(ReleaseTimer);
    }
    if (UCinematicDialogue* Caught = ActiveChaseDialogueInstance.Get())
    {
        // The binding has to go before the instance pointer is reset, because that pointer is the
        // way to the delegate. The imprisoned dialogue below follows the same order.
        Caught->OnDialogueRunFinished.Remove(ChaseDialogueEndHandle);
    }
    ActiveChaseDialogueInstance.Reset();
    CaughtDialogueLoad.reset();
    if (UCinematicDialogue* Imprisoned = ImprisonedDialogueInstance.Get())
    {
        Imprisoned->OnDialogueRunFinished.Remove(ImprisonedDialogueEndHandle);
    }
    ImprisonedDialogueInstance.Reset();
    ImprisonedDialogueLoad.reset();
    ReleaseMontageLoad.reset();
    StealableVolumes.clear();
    // The communities go with the world's community system.
    RegisteredPoliceSquads.clear();
    // Another world's system may have taken the static pointer over in the meantime, so it is
    // cleared only if it still points here.
    if (Instance.Get() == this)
    {
        Instance.Reset();
    }
    Super::Deinitialize();
}

void UPoliceSystem::RegisterStealableVolume(AStealableVolume* Volume)
{
    // Null and repeated registrations are ignored; a volume listed twice would be counted twice in
    // UpdateStealableVolumeAffection.
    if (Volume && std::find(StealableVolumes.begin(), StealableVolumes.end(), TWeakObjectPtr<AStealableVolume>(Volume)) == StealableVolumes.end())
    {
        StealableVolumes.emplace_back(Volume);
    }
}

void UPoliceSystem::UnregisterStealableVolume(AStealableVolume* Volume)
{
    // Entries whose volume is already gone are swept out along with the requested one.
    std::erase_if(StealableVolumes, [Volume](const TWeakObjectPtr<AStealableVolume>& Entry) { return !Entry.IsValid() || Entry.Get() == Volume; });
}

void UPoliceSystem::UpdateStealableVolumeAffection(FStealableVolumeAffection& Affection, const FVector& Location) const
{
    const UWorld* World = GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    // The caller's Affection serves as a cache for one second. Until that has passed the old
    // counts stay, even if Location has moved: an update at 10.0 is reused at 10.9 and renewed at
    // 11.0.
    if (Now - Affection.LastUpdateTime < 1.0)
    {
        return;
    }
    Affection.StealableVolumeCount = 0;
    Affection.IgnoreStealableVolumeCount = 0;
    Affection.bAllowExtraPoliceSpawning = false;
    for (const TWeakObjectPtr<AStealableVolume>& Entry : StealableVolumes)
    {
        const AStealableVolume* Volume = Entry.Get();
        if (!Volume || !Volume->IsActive() || !Volume->ContainsPoint(Location))
        {
            continue;
        }
        if (Volume->Type == EStealableVolumeType::IgnoreStealable)
        {
            ++Affection.IgnoreStealableVolumeCount;
        }
        else
        {
            ++Affection.StealableVolumeCount;
            // Overlapping volumes are not combined here: the last matching one in registration
            // order decides the flag. Volumes of the ignoring type never touch it.
            Affection.bAllowExtraPoliceSpawning = Volume->bAllowExtraPoliceSpawning;
        }
    }
    Affection.LastUpdateTime = Now;
}

void UPoliceSystem::OnQuestInteractionStarted() { SendPoliceAway(); }

void UPoliceSystem::SpawnPoliceSquad()
{
    // The earlier squad goes first, so no more than one is registered when this method returns.
    DespawnPoliceSquads();
    UWorld* World = GetWorld();
    auto* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    const UPoliceSettings* Settings = UPoliceSettings::Get();
    const FRegionPoliceSettings* Police = PoliceOfRegion(*Settings, FindPlayerRegion());
    UDataTable* Squad = Police ? Police->Squad.LoadSynchronous() : nullptr;
    if (!Communities || !Squad)
    {
        return;
    }
    // This is a reference into the map, so the assignment below also stores the new provider in
    // RegisteredPoliceSquads, where DespawnPoliceSquads finds it.
    UPoliceSquadCommunityEntryProvider*& Provider = RegisteredPoliceSquads[Squad];
    if (!Provider)
    {
        Provider = NewObject<UPoliceSquadCommunityEntryProvider>(this);
        Provider->DataSource = Squad;
        Provider->CommunityId = Communities->RegisterDataSource(*Provider);
    }
    // An id of zero counts as no community, both here and in SpawnSquadAt.
    if (Provider->CommunityId == 0)
    {
        return;
    }
    // The places are delivered to a callback, and the squad may be gone by then. It therefore
    // holds both objects weakly and spawns only if they still exist and the search succeeded.
    FEnvQueryRequest(Settings->SpawnPlaceEnvQuery.LoadSynchronous(), UGameplayStatics::GetPlayerPawn(World, 0))
        .Execute(EEnvQueryRunMode::AllMatching,
                 [Self = TWeakObjectPtr<UPoliceSystem>(this), WeakProvider = TWeakObjectPtr<UPoliceSquadCommunityEntryProvider>(Provider)](
                     std::shared_ptr<FEnvQueryResult> Result) {
                     UPoliceSystem* System = Self.Get();
                     UPoliceSquadCommunityEntryProvider* Found = WeakProvider.Get();
                     if (System && Found && Result && Result->IsSuccessful())
                     {
                         System->SpawnSquadAt(*Found, *Result);
                     }
                 });
}

void UPoliceSystem::SpawnSquadAt(UPoliceSquadCommunityEntryProvider& Provider, const FEnvQueryResult& Result)
{
    UWorld* World = GetWorld();
    auto* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    // A squad despawned while its places were searched spawns nothing.
    if (!Communities || Provider.CommunityId == 0 || Result.Items.empty())
    {
        return;
    }
    std::vector<FVector> Places;
    for (int32 Index = 0; Index < int32(Result.Items.size()); ++Index)
    {
        Places.push_back(Result.GetItemAsLocation(Index));
    }
    FCommunityActivationReport Report;
    FCommunityActivationParams Params;
    Params.CommunityId = Provider.CommunityId;
    Params.Activator = NewObject<UCommunity_AllEntries_FirstPhase_Activator>(this);
    // The report is a local that the loop below reads straight after ApplyActivation, so only the
    // stubs listed by the time that call returns are given a place and a tag.
    Params.Report = &Report;
    Params.Reason = FName("UPoliceSystem::SpawnPoliceSquad");
    Communities->ApplyActivation(Params);
    const auto* Stubs = World->GetSubsystem<UActorStubSystemInterface>();
    auto* AI = World->GetSubsystem<UOstraAISubsystem>();
    for (const uint32 StubId : Report.Created)
    {
        UActorStub* Stub = Stubs ? Stubs->FindStubById(StubId) : nullptr;
        if (!Stub)
        {
            continue;
        }
        FVector Place = Places[0];
        if (Places.size() > 1)
        {
            // Each stub draws a random place, which is then overwritten by the last one and
            // dropped from the list, so places are not reused while more than one is left. The
            // final place is shared: with three places and five stubs, the first two stubs get
            // their own and the other three stand on the same one.
            const size_t Chosen = size_t(FMath::RandHelper(int32(Places.size())));
            Place = Places[Chosen];
            Places[Chosen] = Places.back();
            Places.pop_back();
        }
        Stub->SetStubLocation(Place);
        if (AI)
        {
            // Tagging goes through the agent's board, and an agent without one stays untagged.
            AI->RunForStub(StubId, [](UOstraAIStub& Agent) {
                if (UOstraAIBoard* Board = Agent.GetAIBoard())
                {
                    Board->AddTag(TAG_OstraAI_Def_IsPolice);
                }
            });
        }
    }
}

void UPoliceSystem::DespawnPoliceSquads()
{
    UWorld* World = GetWorld();
    auto* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    for (const auto& [Table, Provider] : RegisteredPoliceSquads)
    {
        if (Communities && Provider)
        {
            // The community is removed while its id is still known and its data source is still
            // registered.
            Communities->RemoveCommunity(Provider->CommunityId);
            Communities->UnregisterDataSource(Provider);
        }
        if (Provider)
        {
            // A place search still under way may hold this provider. The zero id tells
            // SpawnSquadAt that the squad was withdrawn, and it must be set after RemoveCommunity
            // has used the old value.
            Provider->CommunityId = 0;
        }
    }
    RegisteredPoliceSquads.clear();
}

void UPoliceSystem::SendPoliceAway()
{
    UWorld* World = GetWorld();
    const auto* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr)
    {
        Reactions->SendPoliceAway();
    }
}

void UPoliceSystem::StopChase()
{
    UWorld* World = GetWorld();
    const auto* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (UOstraAIReactionsController* Reactions = AI ? AI->GetReactionsController() : nullptr)
    {
        Reactions->StopChaseReactions();
    }
}

bool UPoliceSystem::IsJailEnabled() const
{
    const UFactsDB* Facts = PoliceFacts(GetWorld());
    // Jail is on unless a fact says otherwise: a missing database or a missing fact both count as
    // enabled. Once the fact exists only the value 1 enables it, so 0 and 2 both mean off.
    return !Facts || !Facts->FactDoesExist(TAG_System_Player_Police_JailEnabled) || Facts->FactGetInt(TAG_System_Player_Police_JailEnabled) == 1;
}

FGameplayTag UPoliceSystem::FindPlayerRegion() const
{
    UWorld* World = GetWorld();
    const auto* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    const UOstraAIStub* Player = AI ? AI->FindPlayerStub() : nullptr;
    const auto* Regions = World ? World->GetSubsystem<URegionsSubsystem>() : nullptr;
    // The position comes from the player's AI stub, not from the pawn. Without a stub or a regions
    // subsystem the answer is TAG_Region_None, which PoliceOfRegion treats like any other tag.
    return Player && Regions ? Regions->GetRegionForPosition(Player->GetStubLocation()).RegionTag : TAG_Region_None;
}

// Looks for the nearest pillory in range, travels there and schedules the release. Both failing
// exits send the police away, so the chase is also wound up when no punishment takes place.
EPilloryTeleportResult UPoliceSystem::TryTeleportToNearestPillory()
{
    UWorld* World = GetWorld();
    const APawn* Pawn = World ? UGameplayStatics::GetPlayerPawn(World, 0) : nullptr;
    const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr;
    const auto* Mappins = GameInstanceService<UMappinSystemInterface>(World);
    const auto* Journal = GameInstanceService<UOpenWorldJournalInterface>(World);
    bool bFound = false;
    FVector PilloryLocation;
    FRotator PilloryRotation;
    if (Root && Mappins && Journal)
    {
        const FVector Player = Root->GetComponentLocation();
        const double MaxDistance = UPoliceSettings::Get()->MaxPilloryTeleportDistance;
        // Distances are compared squared, starting from the square of the limit. With a limit of
        // 100 the search starts at 10000, and as the test is strict, a pillory at exactly 100 is
        // out of range.
        double Nearest = MaxDistance * MaxDistance;
        Mappins->ForEachMappin([&](FMappinInstanceId Id, const FVector& Location, const FRotator& Rotation) {
            // A pillory whose mappin the journal reports as invisible is passed over, however near
            // it is.
            if (Mappins->GetMappinInstanceType(Id) != EMappinType::Pillory || Journal->GetMappinState(Id) == EMappinState::Invisible)
            {
                return;
            }
            if (const double Distance = FVector::DistSquared(Location, Player); Distance < Nearest)
            {
                Nearest = Distance;
                bFound = true;
                PilloryLocation = Location;
                PilloryRotation = Rotation;
            }
        });
    }
    if (!bFound)
    {
        SendPoliceAway();
        return EPilloryTeleportResult::NoPilloryInRange;
    }
    auto* FastTravel = World->GetSubsystem<UFastTravelSystem>();
    if (!FastTravel || FastTravel->FastTravelToLocation(PilloryLocation, PilloryRotation) != EFastTravelResult::FastTravel)
    {
        SendPoliceAway();
        return EPilloryTeleportResult::Failure;
    }
    StopChase();
    // The release runs on the next tick and not inside this call, which may itself be running
    // within the end callback of the caught dialogue. The handle is kept so that Deinitialize can
    // cancel it.
    ReleaseTimer = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &UPoliceSystem::ReleaseFromPillory));
    DespawnPoliceSquads();
    return EPilloryTeleportResult::Teleported;
}

void UPoliceSystem::TriggerCaughtDialogue(AActor* InCatcher)
{
    UWorld* World = GetWorld();
    const auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    // A further catch is dropped, not queued, while a caught dialogue is loading or active or
    // while any other dialogue is running.
    if (IsCaughtDialogueLoadingOrActive() || (Cinematics && Cinematics->IsDialogueActive()))
    {
        return;
    }
    // Kept in a member because the catcher is needed again after the load, when
    // StartCaughtDialogue adds it as a participant.
    Catcher = InCatcher;
    const TSoftObjectPtr<UCinematicDialogue> Dialogue = UPoliceSettings::Get()->AfterChaseDialogueAsset;
    CaughtDialogueLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(Dialogue.ToSoftObjectPath(), [Self = TWeakObjectPtr<UPoliceSystem>(this), Dialogue] {
        if (UPoliceSystem* Police = Self.Get())
        {
            Police->StartCaughtDialogue(Dialogue);
        }
    });
}

void UPoliceSystem::StartCaughtDialogue(const TSoftObjectPtr<UCinematicDialogue>& Dialogue)
{
    // Reset before the early returns, so a missing asset or a failed instance does not leave a
    // load behind that looks unfinished.
    CaughtDialogueLoad.reset();
    UCinematicDialogue* Asset = Dialogue.Get();
    if (!Asset)
    {
        return;
    }
    if (UFactsDB* Facts = PoliceFacts(GetWorld()))
    {
        // Writes the effective answer back, so the fact is explicit before the dialogue runs: a
        // missing fact becomes 1, and an existing value other than 1 becomes 0.
        Facts->FactSetInt(TAG_System_Player_Police_JailEnabled, IsJailEnabled() ? 1 : 0);
    }
    FDialoguePlaybackParams Params;
    Params.Participants.push_back(Catcher);
    Params.WorldContext = this;
    Params.StartupTasks.push_back(NewObject<USpawnCommunityActorsStartupTask>(this));
    UCinematicDialogue* Instance = Asset->CreateDialogueInstance(Params);
    if (!Instance)
    {
        return;
    }
    ActiveChaseDialogueInstance = Instance;
    // The exit of an earlier catch is wiped, or a dialogue that ends without one would repeat the
    // old outcome.
    bCaughtDialogueHasExit = false;
    CaughtDialogueExit = FName();
    if (auto* Cinematics = GetWorld() ? GetWorld()->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        // Takes off the handler left by a previous start, so one finished dialogue is not handled
        // twice.
        Cinematics->OnDialogueFinished.Remove(CaughtDialogueFinishedHandle);
        // This handler notes the exit while the finished dialogue is still at hand.
        // OnCaughtDialogueEnded depends on that note when its weak pointer no longer yields the
        // instance.
        CaughtDialogueFinishedHandle = Cinematics->OnDialogueFinished.AddWeakLambda(this, [this](UCinematicDialogue* Finished, bool) {
            // Released already (garbage until the frame ends), so compared as it is.
            if (Finished && ActiveChaseDialogueInstance.Get(true) == Finished)
            {
                bCaughtDialogueHasExit = Finished->bHasFinishInputName;
                CaughtDialogueExit = Finished->FinishInputName;
            }
        });
    }
    // Bound before the start: a dialogue may end within it. Held weakly: the end can come after the instance went.
    const TWeakObjectPtr<UCinematicDialogue> Weak(Instance);
    ChaseDialogueEndHandle = Instance->OnDialogueRunFinished.AddWeakLambda(this, [this, Weak] { OnCaughtDialogueEnded(Weak.Get()); });
    Instance->StartDialogue(Params);
}

// Settles the result of a catch. The exit is read from the dialogue if it still exists, otherwise
// the values stored by the finished handler are used; then the bindings and the instance are
// cleared, and only after that does the outcome act.
void UPoliceSystem::OnCaughtDialogueEnded(UCinematicDialogue* Dialogue)
{
    if (Dialogue)
    {
        Dialogue->OnDialogueRunFinished.Remove(ChaseDialogueEndHandle);
        bCaughtDialogueHasExit = Dialogue->bHasFinishInputName;
        CaughtDialogueExit = Dialogue->FinishInputName;
    }
    ChaseDialogueEndHandle.Reset();
    if (auto* Cinematics = GetWorld() ? GetWorld()->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics->OnDialogueFinished.Remove(CaughtDialogueFinishedHandle);
    }
    CaughtDialogueFinishedHandle.Reset();
    // Cleared before the outcome acts, and for an end without one too: a kept instance would ignore every later catch.
    ActiveChaseDialogueInstance.Reset();
    if (!bCaughtDialogueHasExit)
    {
        return;
    }
    const FName Outcome = CaughtDialogueExit;
    // The exit name selects the outcome. A name other than the three handled here causes no
    // action, and neither does an end without an exit, which has returned above.
    if (Outcome == FName("Punishment"))
    {
        TryTeleportToNearestPillory();
    }
    else if (Outcome == FName("Combat"))
    {
        UWorld* World = GetWorld();
        if (auto* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr)
        {
            // Combat is forced on the fighters within the configured range of the player's stub,
            // and the police are not sent away in this case.
            AI->ForceAggressionTowardsTargetForAllCombatantsInRange(AI->FindPlayerStub(), UPoliceSettings::Get()->AfterChaseCombatAggroRange);
        }
    }
    else if (Outcome == FName("Peaceful"))
    {
        SendPoliceAway();
    }
}

void UPoliceSystem::ReleaseFromPillory()
{
    ReleaseTimer.Invalidate();
    UWorld* World = GetWorld();
    FGameplayTag Region = FindPlayerRegion();
    // The substitute region is used only if the position gave none and the map is the stealing
    // test map, with letter case ignored in the comparison.
    if (Region == TAG_Region_None && World && QS::EqualsIgnoreCase(BareMapName(World->GetMapName()), StealingTestMap))
    {
        Region = TAG_Region_DravikCity;
    }
    const FRegionPoliceSettings* Police = PoliceOfRegion(*UPoliceSettings::Get(), Region);
    // With no regions configured, or no dialogue set for the chosen one, the release skips
    // straight to the montage.
    if (!Police || Police->ImprisonedDialogue.IsNull())
    {
        PlayReleaseMontage();
        return;
    }
    const TSoftObjectPtr<UCinematicDialogue> Dialogue = Police->ImprisonedDialogue;
    ImprisonedDialogueLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(Dialogue.ToSoftObjectPath(), [Self = TWeakObjectPtr<UPoliceSystem>(this), Dialogue] {
        UPoliceSystem* Police = Self.Get();
        if (!Police)
        {
            return;
        }
        // The load is finished, so its handle is dropped before either way out of this callback.
        Police->ImprisonedDialogueLoad.reset();
        UCinematicDialogue* Asset = Dialogue.Get();
        FDialoguePlaybackParams Params;
        Params.StartInputName = FName("Start");
        // The dialogue is entered at the input named just above, which takes effect together with
        // this flag.
        Params.bStartAtCustomInput = true;
        Params.WorldContext = Police;
        Params.StartupTasks.push_back(NewObject<USpawnCommunityActorsStartupTask>(Police));
        UCinematicDialogue* Instance = Asset ? Asset->CreateDialogueInstance(Params) : nullptr;
        // If the asset or its instance is missing, the montage still plays, so the release reaches
        // its last step without a dialogue.
        if (!Instance)
        {
            Police->PlayReleaseMontage();
            return;
        }
        Police->ImprisonedDialogueInstance = Instance;
        // Held weakly: the end can come after the instance went.
        const TWeakObjectPtr<UCinematicDialogue> Weak(Instance);
        // Bound before StartDialogue, since the dialogue may end within that call. The binding is
        // tied weakly to the system, which is why the lambda can use the plain Police pointer: it
        // is not run once the system has gone.
        Police->ImprisonedDialogueEndHandle = Instance->OnDialogueRunFinished.AddWeakLambda(Police, [Police, Weak] {
            if (UCinematicDialogue* Ended = Weak.Get())
            {
                Ended->OnDialogueRunFinished.Remove(Police->ImprisonedDialogueEndHandle);
            }
            // Cleared before the montage is requested, so the system no longer holds the ended
            // dialogue as its current one.
            Police->ImprisonedDialogueInstance.Reset();
            Police->PlayReleaseMontage();
        });
        Instance->StartDialogue(Params);
    });
}

void UPoliceSystem::PlayReleaseMontage()
{
    const TSoftObjectPtr<UAnimMontage> Montage = UPoliceSettings::Get()->PlayerPostReleaseMontage;
    // With no montage configured, the release simply ends here.
    if (Montage.IsNull())
    {
        return;
    }
    // The player's pawn and its animation instance are looked up after the load, not captured
    // before it, because the pawn may have changed while the asset was loading. If a link in that
    // chain is missing, nothing is played.
    ReleaseMontageLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(Montage.ToSoftObjectPath(), [Self = TWeakObjectPtr<UPoliceSystem>(this), Montage] {
        UPoliceSystem* Police = Self.Get();
        UWorld* World = Police ? Police->GetWorld() : nullptr;
        auto* Character = World ? Cast<ACharacter>(UGameplayStatics::GetPlayerPawn(World, 0)) : nullptr;
        USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
        UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
        if (UAnimMontage* Loaded = Montage.Get(); Loaded && Anim)
        {
            Anim->Montage_Play(Loaded, 1.0f);
        }
    });
}
