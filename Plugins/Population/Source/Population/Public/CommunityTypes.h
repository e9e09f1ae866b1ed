#pragma once
// The shared vocabulary of communities: what a phase of a community row asks of its NPCs (which objects, how many,
// at which hours), the kinds of community objects and how a stub picks one, and the key the object registries use.
#include "Core/Name.h"
#include "Object/ObjectMacros.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <vector>

class UCurveFloat;

// How a stub picks among the objects that fit it; Default is Random.
QS_ENUM(ECommunityObjectSelectionPolicy, uint8, Random = 0, NearestUnused = 1, None = 2, Route = 3, Crowd = 4)
constexpr ECommunityObjectSelectionPolicy CommunityDefaultSelectionPolicy = ECommunityObjectSelectionPolicy::Random;
// The kind of community object a stub wants (None: it wants none).
QS_ENUM(ECommunityObjectType, uint8, Invalid = 0, ActionPoint = 1, WayPoint = 2, SpawnPoint = 3, None = 4)
QS_ENUM(ECommunityBehavior, uint8, Default = 0, Crowd = 1)
// How often an NPC leaves its action point for another one.
QS_ENUM(EActionPointChangeFrequency, uint8, Never = 0, Infrequent = 1, Default = 2, Frequent = 3, AfterEachLoop = 4, Random = 5)
// Whether and when killed NPCs of a row come back.
QS_ENUM(ERespawnPolicy, uint8, DoNotRespawn = 0, NextDay = 1, After12Hours = 2, After6Hours = 3, After4Hours = 4)
// How an activation treats the stubs an entry already has.
QS_ENUM(EPhaseActivationMode, uint8, LeaveExistingStubsWhereTheyAre = 0, TeleportExistingStubs = 1, OnLoadGame = 2, PopulationArea = 3)
// What an activator does with the entries it accepts.
QS_ENUM(ECommunityEntryOperation, uint8, Activate = 0, Deactivate = 1, ActivateWithTeleport = 2, Respawn = 3, PopulationArea = 4)

// An hour of the day, 0 to 23; Invalid (255) ends a life phase where the next one begins.
QS_ENUM(ETimeOfDay, uint8, Hour_0 = 0, Hour_1 = 1, Hour_2 = 2, Hour_3 = 3, Hour_4 = 4, Hour_5 = 5, Hour_6 = 6, Hour_7 = 7, Hour_8 = 8, Hour_9 = 9, Hour_10 = 10, Hour_11 = 11, Hour_12 = 12, Hour_13 = 13, Hour_14 = 14, Hour_15 = 15, Hour_16 = 16, Hour_17 = 17, Hour_18 = 18, Hour_19 = 19, Hour_20 = 20, Hour_21 = 21, Hour_22 = 22, Hour_23 = 23, Invalid = 255)
constexpr ETimeOfDay TimeOfDay(int32 Hour) { return ETimeOfDay(uint8(Hour)); }

// No life phase holds the hour (or the phase has none).
constexpr uint8 NoLifePhase = 255;

// One work category an NPC of a life phase may take, drawn by weight.
struct FWorkCategory
{
    QS_STRUCT(FWorkCategory)
    FName Category;
    float Weight = 1.0f;
};

// A window of the day within a phase, with the work its NPCs take then.
struct FLifePhase
{
    QS_STRUCT(FLifePhase)
    ETimeOfDay Hour = ETimeOfDay::Hour_0;
    // Invalid: until the next life phase begins; equal to Hour: the whole day.
    ETimeOfDay EndHour = ETimeOfDay::Hour_0;
    std::vector<FWorkCategory> WorkCategories{FWorkCategory{FName("Standing"), 1.0f}};
};

// One phase of a community row: how many NPCs, and which objects they use at which hours.
struct FCommunityPhase
{
    QS_STRUCT(FCommunityPhase)
    FName PhaseName{"Default"};
    // The community tag of the objects the NPCs use.
    FGameplayTag CommunityObjectTag;
    bool bChangeGuardArea = false;
    FGameplayTag NewGuardAreaTag;
    ECommunityBehavior CommunityBehavior = ECommunityBehavior::Default;
    ECommunityObjectSelectionPolicy CommunityObjectSelectionPolicy = ECommunityObjectSelectionPolicy::Random;
    ECommunityObjectType CommunityObjectType = ECommunityObjectType::ActionPoint;
    EActionPointChangeFrequency ActionPointChangeFrequency = EActionPointChangeFrequency::Default;
    // How many NPCs the phase holds: each a stub the population keeps, so content may give at most MaxQuantity.
    static constexpr int32 MaxQuantity = 10000;
    uint32 Quantity = 1;
    uint8 CrowdDefaultDayQuantityMin = 1;
    uint8 CrowdDefaultDayQuantityMax = 1;
    uint8 CrowdDefaultNightQuantityMin = 1;
    uint8 CrowdDefaultNightQuantityMax = 1;
    UCurveFloat* RainCurve = nullptr;
    std::vector<FLifePhase> LifeCycle{FLifePhase{}};
};

// The index of Phase's life phase that holds Hour (0 to 23); NoLifePhase when none does. A window ends at its
// EndHour, or at the next life phase's start when EndHour is Invalid, and wraps past midnight; a window whose end
// equals its start holds the whole day.
uint8 GetLifePhaseForHour(const FCommunityPhase& Phase, uint8 Hour);

// Where the registries keep a community object: one community tag and the area key (a population area's hash, or
// a dynamic point's tag index; 0 for none).
struct FCommunityObjectKey
{
    FGameplayTag Tag;
    uint32 AreaKey = 0;
    bool operator==(const FCommunityObjectKey& Other) const = default;
};

template <>
struct std::hash<FCommunityObjectKey>
{
    size_t operator()(const FCommunityObjectKey& Key) const noexcept
    {
        const size_t TagHash = std::hash<FName>()(Key.Tag.GetTagName());
        return TagHash ^ (size_t(Key.AreaKey) * 0x9E3779B97F4A7C15ull + (TagHash << 6) + (TagHash >> 2));
    }
};
