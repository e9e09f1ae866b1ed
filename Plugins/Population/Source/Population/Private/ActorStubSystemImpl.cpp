/*
 * Creates, indexes and destroys stubs, tying each to its persistent record and to either the crowd
 * or the population system. CreateStub fills the Stubs table and DestroyStub undoes the links it
 * made; lookup by id uses the map directly, while lookup by pawn scans it. The player's stub takes
 * the same route under a fixed id, started from Initialize or PostLoadGame, and a guard in
 * CreatePlayerStub makes a repeated call do nothing.
 */
#include "ActorStubSystemImpl.h"
#include "ActorIdSystemImpl.h"
#include "ActorStub.h"
#include "Core/ConsoleManager.h"
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdDebugSubsystem.h"
#include "Crowd/OstraCrowdSubsystem.h"
#include "Definitions/PlayerDefinitionBase.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "OstraVisibilitySubsystem.h"
#include "PersistencySystemInterface.h"
#include "PopulationLog.h"
#include "PopulationSettings.h"
#include "PopulationSystemImpl.h"
#include "SaveSystemInterface.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UActorStubSystemInterface, "Population")
QS_IMPLEMENT_CLASS(UActorStubSystemImpl, "Population", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    QS_PROPERTY(C, IdSystem);
    QS_PROPERTY(C, PopulationSystem);
    QS_PROPERTY(C, VisibilitySubsystem);
    QS_PROPERTY(C, CrowdSubsystem);
    QS_PROPERTY(C, MainPlayerCharacterStub);
    QS_PROPERTY(C, bCrowdEnabled, EPropertyFlags::Transient);
})

namespace
{
TAutoConsoleVariable<int32> CVarCrowdEnable("ov.ai.Crowd.Enable", 0, "Enable Ostra Crowd.\n<=0: off\n  1: on");

// A dependency named by its class path: declared only when that class is loaded (its module linked).
UObject* InitializeDependencyByPath(FSubsystemCollectionBase& Collection, std::string_view ClassPath)
{
    UClass* Class = UClass::FindClass(ClassPath);
    return Class ? Collection.InitializeDependency(Class) : nullptr;
}

constexpr uint32 PlayerStubId = 1;
} // namespace

void UActorStubSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    IdSystem = Collection.InitializeDependency<UActorIdSystemInterface>();
    PopulationSystem = Collection.InitializeDependency<UPopulationSystemImpl>();
    InitializeDependencyByPath(Collection, "/Script/OstraSpatialSystem.OstraSpatialSubsystem");
    Persistency = Cast<UPersistencySystemInterface>(InitializeDependencyByPath(Collection, "/Script/Persistency.PersistencySystemImpl"));
    InitializeDependencyByPath(Collection, "/Script/OstraDebugService.OstraDebugServiceSubsystem");
    VisibilitySubsystem = Collection.InitializeDependency<UOstraVisibilitySubsystem>();
    CrowdSubsystem = Collection.InitializeDependency<UOstraCrowdSubsystem>();
    Collection.InitializeDependency<UOstraCrowdDebugSubsystem>();

    // Read once per world: a change applies to the next world.
    if (CVarCrowdEnable.GetValueOnGameThread() == 1 && CrowdSubsystem && CrowdSubsystem->CrowdController)
    {
        // Has to be settled before CreatePlayerStub runs below, because CreateStub reads this flag
        // to decide whether to offer a stub to the crowd.
        bCrowdEnabled = true;
        CrowdSubsystem->CrowdController->Initialize(this, PopulationSystem, VisibilitySubsystem);
    }

    USaveSystemInterface* SaveSystem = GetSaveSystem();
    if (SaveSystem)
    {
        SaveSystem->RegisterSavable(this);
    }
    // A loading save makes it once the persistency service holds the loaded records (PostLoadGame).
    if (!SaveSystem || !SaveSystem->IsLoadingGame())
    {
        CreatePlayerStub();
    }
}

void UActorStubSystemImpl::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    // Drops the table without going through DestroyStub, so the persistent records keep their
    // locations and flags when the world shuts down.
    Stubs.clear();
    MainPlayerCharacterStub = nullptr;
    MainPlayerCharacterRow.reset();
    IdSystem = nullptr;
    PopulationSystem = nullptr;
    VisibilitySubsystem = nullptr;
    CrowdSubsystem = nullptr;
    Persistency = nullptr;
    Super::Deinitialize();
}

UActorStub* UActorStubSystemImpl::CreateStub(const FActorStubCreateParams& Params)
{
    UClass* Class = Params.StubClass.Get();
    if (!Class || Class->HasAnyClassFlags(EClassFlags::Abstract))
    {
        return nullptr;
    }
    // A requested id of 0 means none was asked for, and the id service then picks one of the
    // wanted parity.
    const uint32 Id = Params.RequestedId ? Params.RequestedId : (IdSystem ? IdSystem->GenerateId(Params.bOddId) : 0);
    auto* Stub = NewObject<UActorStub>(this, Class, FName(Params.BaseName, int32(Id + 1)));
    if (!Stub)
    {
        return nullptr;
    }
    Stub->Id = Id;
    Stub->CommunityNumber = Params.CommunityNumber;
    Stub->IdentityNumbers[0] = Params.IdentityNumbers[0];
    Stub->IdentityNumbers[1] = Params.IdentityNumbers[1];
    Stub->Row = Params.Row;
    Stub->EntryRecord = Params.EntryRecord;
    if (!Stub->PersistentRecord && Persistency)
    {
        // The id is the key, so a stub made again under the same id, such as the player's 1, looks
        // up the same record.
        Stub->PersistentRecord = Persistency->GetPersistentData<FActorStubPS>(int32(Id), true);
    }
    Stub->PopulationSystem = PopulationSystem;
    // Entered before the crowd or the population hears of the stub, so a lookup by id made from
    // either already finds it.
    Stubs[Id] = Stub;
    // The population is the fallback: it gets the stub when the crowd is off, absent or turns it
    // down. A stub the crowd accepts gets neither the RegisteredWithPopulation flag nor a
    // population registration here.
    if (!bCrowdEnabled || !CrowdSubsystem || !CrowdSubsystem->RegisterCrowdStub(Stub))
    {
        Stub->StateFlags.Add(EActorStubStateFlag::RegisteredWithPopulation).Remove(EActorStubStateFlag::HideRequested);
        if (PopulationSystem)
        {
            PopulationSystem->RegisterStub(Stub);
        }
    }
    return Stub;
}

void UActorStubSystemImpl::DestroyStub(UActorStub* Stub)
{
    if (!Stub)
    {
        return;
    }
    const FCommunityRow* Row = Stub->GetCommunityRow();
    if (bCrowdEnabled && CrowdSubsystem && CrowdSubsystem->HasController() && Row && Row->IsCrowdRow())
    {
        CrowdSubsystem->CrowdController->ReleaseStub(Stub);
    }
    if (PopulationSystem)
    {
        // Runs for crowd stubs too, which CreateStub did not register, so the population has to
        // cope with a stub it may not hold.
        PopulationSystem->UnregisterStub(Stub);
    }
    Stub->StateFlags.Remove(EActorStubStateFlag::RegisteredWithPopulation);
    // Parity decides whether the record outlives the stub. Destroying stub 6 marks its location as
    // unset and clears its flags; stub 7, or the player's stub 1, leaves its record as it stands.
    if (FActorStubPS* Record = Stub->PersistentRecord; Record && (Stub->Id & 1u) == 0)
    {
        Record->Location.X = FActorStubPS::NoLocation;
        Record->Flags = {};
    }
    // The pawn and the community object are let go while the record is still attached; it is
    // detached only afterwards.
    Stub->ClearSpawnedPawn();
    Stub->ReleaseCommunityObject(false);
    Stub->PersistentRecord = nullptr;
    Stub->ReleaseSpatialElement();
    // The pointer is compared as well as the id, so destroying an older stub cannot remove a newer
    // one that took over its id.
    if (const auto Found = Stubs.find(Stub->Id); Found != Stubs.end() && Found->second == Stub)
    {
        Stubs.erase(Found);
    }
    if (Stub == MainPlayerCharacterStub)
    {
        // Cleared so that CreatePlayerStub can make another. The row stays owned here until a new
        // one replaces it or the system shuts down.
        MainPlayerCharacterStub = nullptr;
    }
}

bool UActorStubSystemImpl::IsStubResolved(uint32 StubId) const
{
    const UActorStub* Stub = FindStubById(StubId);
    return Stub && IsValid(Stub->GetPawn());
}

void UActorStubSystemImpl::SetStubInteractionState(uint32 StubId, uint8 State, const FActorStubInteractionParams& Params)
{
    if (UActorStub* Stub = FindStubById(StubId))
    {
        Stub->SetInteractionState(State);
    }
}

void UActorStubSystemImpl::SetStubInCinematic(uint32 StubId, bool bInCinematic)
{
    if (PopulationSystem)
    {
        PopulationSystem->PushStubInCinematic(StubId, bInCinematic);
    }
}

UActorStub* UActorStubSystemImpl::FindStubById(uint32 StubId) const
{
    const auto Found = Stubs.find(StubId);
    return Found != Stubs.end() ? Found->second : nullptr;
}

UActorStub* UActorStubSystemImpl::FindStubByPawn(const APawn* Pawn) const
{
    // Without this check a null pawn would match the first stub that has no pawn.
    if (!Pawn)
    {
        return nullptr;
    }
    for (const auto& [Id, Stub] : Stubs)
    {
        if (Stub && Stub->GetPawn() == Pawn)
        {
            return Stub;
        }
    }
    return nullptr;
}

void UActorStubSystemImpl::CreatePlayerStub()
{
    if (MainPlayerCharacterStub)
    {
        return;
    }
    const UPopulationSettings* Settings = GetDefault<UPopulationSettings>();
    UClass* StubClass = Settings->DefaultPlayerStubClass.LoadSynchronous();
    if (!StubClass || !StubClass->IsChildOf(UActorStub::StaticClass()))
    {
        return;
    }
    auto Row = std::make_shared<FCommunityRow>();
    Row->AIDefinition = Settings->DefaultPlayerAIDefinition;
    // A definition of the wrong class is left out of the row, but the player's stub is still made.
    if (UClass* Definition = Settings->DefaultPlayerDefinition.LoadSynchronous(); Definition && Definition->IsChildOf(UPlayerDefinitionBase::StaticClass()))
    {
        Row->PawnDefinition = Settings->DefaultPlayerDefinition;
    }
    Row->NPCRole = ENPCRole::Quest_FullSave;
    Row->SpawnPriority = ESpawnPriority::AlwaysSpawned;

    FActorStubCreateParams Params;
    Params.StubClass = StubClass;
    Params.BaseName = FName("PlayerStub");
    Params.Row = Row.get();
    Params.RequestedId = PlayerStubId;
    MainPlayerCharacterStub = CreateStub(Params);
    if (MainPlayerCharacterStub)
    {
        // The stub keeps a raw pointer to the row, so ownership moves to the member once the stub
        // exists. If creation failed, the local pointer frees the row on return.
        MainPlayerCharacterRow = std::move(Row);
        QS_LOG(LogPopulation, Display, "Player's stub: %u (%s)", MainPlayerCharacterStub->GetStubId(), StubClass->GetName().c_str());
    }
}

bool UActorStubSystemImpl::Save(SaveArchiveBase&) { return true; }

bool UActorStubSystemImpl::Load(SaveArchiveBase&) { return true; }

bool UActorStubSystemImpl::PostLoadGame()
{
    CreatePlayerStub();
    return true;
}
