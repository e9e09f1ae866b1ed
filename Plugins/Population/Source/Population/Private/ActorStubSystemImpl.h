#pragma once
// The actor-stub service. Its start-up initialises the world services it depends on in a fixed order (ids,
// population, spatial index, persistency, debug service, visibility, crowd, crowd debugging), keeps four of them,
// and hands itself to the crowd controller when "ov.ai.Crowd.Enable" reads 1; then it registers its (empty) save
// section and makes the player's stub, at once or, while a save loads, once every savable has read its state.
#include "ActorStubSystemInterface.h"
#include "CommunityRow.h"
#include "SaveGameInterface.h"

#include <map>
#include <memory>

class UActorIdSystemInterface;
class UOstraCrowdSubsystem;
class UOstraVisibilitySubsystem;
class UPersistencySystemInterface;
class UPopulationSystemImpl;

class UActorStubSystemImpl : public UActorStubSystemInterface, public ISaveGameInterface
{
    QS_CLASS(UActorStubSystemImpl, UActorStubSystemInterface)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    UActorStub* CreateStub(const FActorStubCreateParams& Params) override;
    void DestroyStub(UActorStub* Stub) override;
    UActorStub* FindStubById(uint32 StubId) const override;
    UActorStub* FindStubByPawn(const APawn* Pawn) const override;
    // The table holds the stub and its pawn (the actor it resolves to) lives.
    bool IsStubResolved(uint32 StubId) const override;
    UActorStub* GetPlayerStub() const override { return MainPlayerCharacterStub; }
    // The stub keeps the state; the population's record takes the cinematic mark.
    void SetStubInteractionState(uint32 StubId, uint8 State, const FActorStubInteractionParams& Params) override;
    void SetStubInCinematic(uint32 StubId, bool bInCinematic) override;

    UObject* _getUObject() const override { return const_cast<UActorStubSystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::Initial; }
    // Its section holds nothing of its own (the stubs keep their records with the persistency service): both answer
    // true.
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;
    // Makes the player's stub of the loaded world.
    bool PostLoadGame() override;

    // Makes MainPlayerCharacterStub (id 1) from the population settings; nothing when one exists or the configured
    // class is not a concrete stub class.
    void CreatePlayerStub();

    // The world's services found at start-up (null when the world has none).
    UActorIdSystemInterface* IdSystem = nullptr;
    UPopulationSystemImpl* PopulationSystem = nullptr;
    UOstraVisibilitySubsystem* VisibilitySubsystem = nullptr;
    UOstraCrowdSubsystem* CrowdSubsystem = nullptr;
    UPersistencySystemInterface* Persistency = nullptr;
    // Every live stub by id.
    std::map<uint32, UActorStub*> Stubs;
    UActorStub* MainPlayerCharacterStub = nullptr;
    // The crowd took part in this world's start-up: new stubs are offered to it first.
    bool bCrowdEnabled = false;

private:
    // The player's stub's row, owned here (the stub keeps a pointer to it).
    std::shared_ptr<FCommunityRow> MainPlayerCharacterRow;
};
