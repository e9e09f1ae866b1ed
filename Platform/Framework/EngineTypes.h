#pragma once
// Small shared types of the game framework: end-play reasons, tick groups, spawn parameters, map URLs.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <atomic>
#include <vector>

class AActor;
class APawn;
class ULevel;

QS_ENUM(EEndPlayReason, uint8, Destroyed, LevelTransition, EndPlayInEditor, RemovedFromWorld, Quit)

// Tick groups in the order a frame runs them.
QS_ENUM(ETickingGroup, uint8, TG_PrePhysics, TG_StartPhysics, TG_DuringPhysics, TG_EndPhysics, TG_PostPhysics, TG_PostUpdateWork, TG_LastDemotable)

QS_ENUM(ELevelTick, uint8, LEVELTICK_TimeOnly, LEVELTICK_ViewportsOnly, LEVELTICK_All, LEVELTICK_PauseTick)

QS_ENUM(EWorldType, uint8, None, Game, Editor, PIE, EditorPreview, GamePreview, Inactive)

struct FTickFunction;

// A tick function's group, read and assigned as the enumeration. The world sorts its ticks by group once and sorts
// them again only when the group of a registered tick changes, which this field counts.
class FTickGroupSetting
{
public:
    constexpr FTickGroupSetting(ETickingGroup InGroup = ETickingGroup::TG_PrePhysics) : Group(InGroup) {}
    // A copy belongs to no world.
    constexpr FTickGroupSetting(const FTickGroupSetting& Other) : Group(Other.Group) {}
    FTickGroupSetting& operator=(const FTickGroupSetting& Other) { return *this = Other.Group; }
    FTickGroupSetting& operator=(ETickingGroup InGroup)
    {
        if (InGroup != Group && bWatched)
        {
            WatchedChanges.fetch_add(1, std::memory_order_relaxed);
        }
        Group = InGroup;
        return *this;
    }
    constexpr operator ETickingGroup() const { return Group; }

    // How often the group of a registered tick has changed, in every world.
    static uint32 GetWatchedChanges() { return WatchedChanges.load(std::memory_order_relaxed); }

private:
    friend class UWorld;
    ETickingGroup Group;
    bool bWatched = false;
    static inline std::atomic<uint32> WatchedChanges{0};
};

// A tick that must run before another in the same frame and group: its object, and the object's tick function.
struct FTickPrerequisite
{
    TWeakObjectPtr<UObject> Object;
    FTickFunction* Function = nullptr;
    bool operator==(const FTickPrerequisite& Other) const { return Object == Other.Object && Function == Other.Function; }
};

// How an actor or component wants to be ticked.
struct FTickFunction
{
    virtual ~FTickFunction() = default;
    // A tick function of its own kind runs here and answers true; false lets the world tick the owner as usual.
    virtual bool ExecuteTick(float DeltaTime, ELevelTick TickType) { return false; }
    virtual FString DiagnosticMessage() const { return "FTickFunction"; }

    bool bCanEverTick = false;
    bool bStartWithTickEnabled = true;
    bool bTickEvenWhenPaused = false;
    FTickGroupSetting TickGroup = ETickingGroup::TG_PrePhysics;
    // The group by which the tick must be done; the world runs a tick within its TickGroup, so this is recorded.
    ETickingGroup EndTickGroup = ETickingGroup::TG_PrePhysics;
    // Ticks of the same group that run first (a prerequisite that is gone, disabled or in another group does not
    // hold this one back; neither does a cycle, whose members run in registration order).
    std::vector<FTickPrerequisite> Prerequisites;
    // Seconds between ticks; 0 ticks every frame.
    float TickInterval = 0.0f;

    bool IsTickFunctionEnabled() const { return bEnabled; }
    void SetTickFunctionEnable(bool bEnable) { bEnabled = bEnable; }

    // Run state, kept by the world.
    bool bEnabled = false;
    bool bRegistered = false;
    float TimeSinceLastTick = 0.0f;
    // The world frame in which the world last came to this tick (run or held back by its interval).
    uint64 LastTickFrame = 0;
};

// Where a world runs in a networked game. The game is single-player and headless: every world is standalone.
enum class ENetMode : uint8
{
    NM_Standalone,
    NM_DedicatedServer,
    NM_ListenServer,
    NM_Client,
};

// Who owns an actor's state across the network; a standalone world has authority over all of its actors.
enum class ENetRole : uint8
{
    ROLE_None,
    ROLE_SimulatedProxy,
    ROLE_AutonomousProxy,
    ROLE_Authority,
};

enum class ESpawnActorCollisionHandlingMethod : uint8
{
    Undefined,
    AlwaysSpawn,
    AdjustIfPossibleButAlwaysSpawn,
    AdjustIfPossibleButDontSpawnIfColliding,
    DontSpawnIfColliding,
};

struct FActorSpawnParameters
{
    FName Name;
    AActor* Owner = nullptr;
    APawn* Instigator = nullptr;
    ULevel* OverrideLevel = nullptr;
    // The caller finishes the spawn itself with FinishSpawning (to set properties first).
    bool bDeferConstruction = false;
    // Flags of the new actor (Transient: never saved with a level).
    EObjectFlags ObjectFlags = EObjectFlags::None;
    ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
    // The map loader places the actor from a document: it is loaded, not created, so it gets no PostActorCreated.
    bool bPlacedFromMap = false;
};

// A map address with options: "/Game/Maps/Demo?forcemainquest?Difficulty=2".
struct FURL
{
    FString Map;
    std::vector<FString> Options; // "Key" or "Key=Value", in order

    static FURL Parse(std::string_view Text);
    FString ToString() const;
    // Options joined back: "?A?B=1" (empty when none).
    FString GetOptionsString() const;
    bool HasOption(std::string_view Key) const;
    // The value of "Key=Value" (empty for a bare "Key"), or Default when absent.
    FString GetOption(std::string_view Key, std::string_view Default = {}) const;
};
