#pragma once
// The actor-stub service. Here: its start-up, which initialises the world services it depends on in a fixed
// order (ids, population, spatial index, persistency, debug service, visibility, crowd, crowd debugging), keeps
// four of them, and hands itself to the crowd controller when "ov.ai.Crowd.Enable" reads 1. Its stub table and
// its savable side live with the population system.
#include "ActorStubSystemInterface.h"
#include "SaveGameInterface.h"

class UActorIdSystemImpl;
class UOstraCrowdSubsystem;
class UOstraVisibilitySubsystem;
class UPopulationSystemImpl;

class UActorStubSystemImpl : public UActorStubSystemInterface, public ISaveGameInterface
{
    QS_CLASS(UActorStubSystemImpl, UActorStubSystemInterface)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // No stub is resolved until the population exists.
    bool IsStubResolved(uint32 StubId) const override { return false; }
    UObject* _getUObject() const override { return const_cast<UActorStubSystemImpl*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::Initial; }
    // Its record holds nothing of its own (the stubs keep theirs with the persistency service): both answer true.
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

    // The world's services found at start-up (null when the world has none).
    UActorIdSystemImpl* IdSystem = nullptr;
    UPopulationSystemImpl* PopulationSystem = nullptr;
    UOstraVisibilitySubsystem* VisibilitySubsystem = nullptr;
    UOstraCrowdSubsystem* CrowdSubsystem = nullptr;
    // The crowd took part in this world's start-up: new stubs are offered to it first.
    bool bCrowdEnabled = false;
};
