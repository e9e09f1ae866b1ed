#pragma once
// The AI's world-level controllers: state that concerns many agents at once (factions, aggression, tickets,
// cooldowns, counters, combat, reactions). The AI world service creates them in a fixed order, tells each about every
// agent that initialises or deinitialises and about every event it dispatches, and ticks them before the agents.
// Their rules come with the game AI; here they keep what their callers need and answer neutrally until then.
#include "Core/Delegate.h"
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class SaveArchiveBase;
class UOstraAIStub;
struct FOstraAIEvent;
enum class EOstraAIAttitude : uint8;

// Every hook is empty here; a controller overrides what it needs. Its outer is the AI world service.
class UOstraAIControllerBase : public UObject
{
    QS_CLASS(UOstraAIControllerBase, UObject)
public:
    // Once, after every controller exists; once when the service shuts down.
    virtual void Initialize() {}
    virtual void Deinitialize() {}
    // Every update of the service while the AI is on, before the agents.
    virtual void Tick(float DeltaSeconds) {}
    // Every event the service dispatches; the reference is not kept.
    virtual void OnEvent(const FOstraAIEvent& Event) {}
    virtual void OnStubInitialized(UOstraAIStub* Stub) {}
    virtual void OnStubDeinitialized(UOstraAIStub* Stub) {}
    // Called by the reactions controllers on themselves for the player's agent, never by the service.
    virtual void OnPlayerStubInitialized(UOstraAIStub* Stub) {}
};

class UOstraAIAggressionController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAIAggressionController, UOstraAIControllerBase)
public:
    // (attacker, defender) when an attacker is registered against a defender, and when it is unregistered.
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnAttackerAdded;
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnAttackerRemoved;
};

// The reactions of every agent, per situation; the settings name its class.
class UOstraAIReactionsController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAIReactionsController, UOstraAIControllerBase)
public:
    // The controller holds an active entry for the agent and situation; none are held until reactions exist.
    virtual bool HasReactionForSituation(const UOstraAIStub* Stub, const FGameplayTag& Situation) const { return false; }
    // The reactions running under the params kind; 0 until the reactions exist.
    virtual int32 CountRunningReactions(const UScriptStruct* ParamsKind) const { return 0; }
    // The controller's block of the AI's save section; nothing is written or read until reactions exist.
    virtual void WritePersistentState(SaveArchiveBase& Archive) {}
    virtual void ReadPersistentState(SaveArchiveBase& Archive) {}
};

// An aggression reset waiting on an agent: it expires once the game clock reaches StartTime + Duration.
struct FOstraAIAggressionReset
{
    double StartTime = 0.0;
    double Duration = 0.0;
};

// The AI's faction rules and the attitudes set over them.
class UOstraAIFactionsController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAIFactionsController, UOstraAIControllerBase)
public:
    // The attitude of A towards B: the one set between an agent and the player (either way round), else Neutral until
    // the faction rules exist (and for a missing side).
    virtual EOstraAIAttitude GetAttitude(const UOstraAIStub* A, const UOstraAIStub* B) const;
    // GetAttitude for two agents; Neutral when either is missing.
    EOstraAIAttitude GetStubAttitude(const UOstraAIStub* A, const UOstraAIStub* B) const;
    // The agent stands so towards the player from now on, whatever its faction says; a null agent is ignored.
    virtual void SetAttitudeTowardsPlayer(UOstraAIStub* Stub, EOstraAIAttitude Attitude);
    // The faction the agent's id was given; the empty tag when none was.
    void SetFaction(uint32 StubId, const FGameplayTag& Faction);
    FGameplayTag GetFaction(uint32 StubId) const;
    // The agent's attitude overrides, as (other id, attitude value); none until attitude overrides exist.
    virtual std::vector<std::pair<uint32, uint8>> GetAttitudeList(uint32 StubId) const { return {}; }
    // The agent's pending aggression reset; none until attitude overrides exist.
    virtual const FOstraAIAggressionReset* FindAggressionReset(uint32 StubId) const { return nullptr; }
    // Ends the agent's temporary hostility; nothing until attitude overrides exist.
    virtual void ExpireAggression(UOstraAIStub* Stub) {}
    // The agents recorded against the agent's id, for faction-driven combat; none until attitude overrides exist.
    virtual bool HasEntriesFor(uint32 StubId) const { return false; }
    virtual std::vector<uint32> GetStubsRecordedAgainst(uint32 StubId) const { return {}; }
    virtual void FinishForceCombatEntry(uint32 StubId) {}
    // Forgets everything recorded for the id; nothing is recorded until attitude overrides exist.
    virtual void ForgetStub(uint32 StubId) {}
    // The controller's block of the AI's save section; nothing is written or read until attitude overrides exist.
    virtual void WritePersistentState(SaveArchiveBase& Archive) {}
    virtual void ReadPersistentState(SaveArchiveBase& Archive) {}

private:
    std::vector<std::pair<uint32, FGameplayTag>> Factions;
    // By agent id, in the order set.
    std::vector<std::pair<uint32, EOstraAIAttitude>> TowardsPlayer;
};

class UOstraAITicketsController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAITicketsController, UOstraAIControllerBase)
};

class UOstraAICombatController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAICombatController, UOstraAIControllerBase)
public:
    // (victim, killer; the killer may be none) before a character of the stub-based AI dies, and after.
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnCharacterPreDeathDelegate;
    TMulticastDelegate<void(UOstraAIStub*, UOstraAIStub*)> OnCharacterDiedDelegate;
    // Ends what the agent's fight runs; nothing until the game AI's combat exists.
    virtual void StopCombatBehaviors(UOstraAIStub* Stub) {}
    // The agent left combat; nothing until the game AI's combat exists.
    virtual void OnStubLeftCombat(UOstraAIStub* Stub) {}
};

class UOstraAICooldownController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAICooldownController, UOstraAIControllerBase)
};

class UOstraAICounterController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAICounterController, UOstraAIControllerBase)
};

// One recorded step of a traced logic tree.
struct FOstraAITest_LogicTree_TestItem
{
    QS_STRUCT(FOstraAITest_LogicTree_TestItem)
    FString EventTag;
    // "-" for the steps of a frame or of a context start.
    FString EventName;
    int32 ExecutionContextId = -1;
    int32 NodeId = -1;
    FString NodeDesc;
};

// A multi-line expected trace in test data.
struct FOstraAITest_MultilineString
{
    QS_STRUCT(FOstraAITest_MultilineString)
    FString Result;
};

// Records the steps of traced logic trees and compares a recording with an expected trace.
class UOstraAITestController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAITestController, UOstraAIControllerBase)
public:
    void ResetTest();
    void StartTest();
    void StopTest();
    void AddTestItem(const FString& EventTag, const FString& EventName, int32 ExecutionContextId = -1, int32 NodeId = -1, const FString& NodeDesc = FString());
    // One "%s || %s || %d || %d || %s\n\r" line per item.
    FString GetResultText() const;
    // The recording against the expected text, over the lines whose first field is one of Categories; the first
    // difference is appended to OutErrors.
    bool CompareResult(const std::vector<FString>& Categories, const FString& ExpectedResult, std::vector<FString>& OutErrors,
                       bool bDesynchronizedTaskExpected = false, int32 DesynchronizedTaskSearchRange = 0) const;
    static bool CompareTestResults(const FString& ExpectedResult, const FString& RecordedResult, const std::vector<FString>& Categories,
                                   std::vector<FString>& OutErrors, bool bDesynchronizedTaskExpected, int32 DesynchronizedTaskSearchRange);

    std::vector<FOstraAITest_LogicTree_TestItem> TestItems;
    float TestStartTime = -1.0f;
    float TestStopTime = -1.0f;
};

class UOstraAIDebugController : public UOstraAIControllerBase
{
    QS_CLASS(UOstraAIDebugController, UOstraAIControllerBase)
};

// Turns game events into AI events; the settings name its class. Its behaviour comes with the game AI.
class UOstraAIGameEventProcessor : public UObject
{
    QS_CLASS(UOstraAIGameEventProcessor, UObject)
public:
    virtual void ProcessGameEvent(const FOstraAIEvent& Event) {}
};
