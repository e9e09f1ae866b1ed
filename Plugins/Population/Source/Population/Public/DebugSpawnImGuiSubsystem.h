#pragma once
// What the population's debug window spawns an entry for inspection with: a generated table and spawn point
// (tagged "Internal.DebugSpawnPoint") and the debug activator. It keeps the data and the services the window uses;
// the window itself, being UI, is not part of the game. Game thread only.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "Tags/NativeGameplayTags.h"

class ASpawnPoint;
class UCommunitySystemInterface;
class UDataTable;
class UDebugSpawnActivator;
class UPopulationSystemInterface;

// The tag of the debug window's spawn point.
QS_DECLARE_NATIVE_TAG(TAG_Internal_DebugSpawnPoint);

class UDebugSpawnImGuiSubsystem : public UWorldSubsystem
{
    QS_CLASS(UDebugSpawnImGuiSubsystem, UWorldSubsystem)
public:
    // Takes the community system (only the game's own implementation) and the population system, and makes the
    // activator when there is none.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Lets the services, the table and the spawn point go.
    void Deinitialize() override;

    UDataTable* GeneratedDataTable = nullptr;
    TWeakObjectPtr<ASpawnPoint> GeneratedSpawnPoint;
    UDebugSpawnActivator* Activator = nullptr;
    FGameplayTag DebugSpawnTag;
    // Null outside Initialize..Deinitialize, and the community system when another implementation serves.
    UCommunitySystemInterface* CommunitySystem = nullptr;
    UPopulationSystemInterface* PopulationSystem = nullptr;
};
