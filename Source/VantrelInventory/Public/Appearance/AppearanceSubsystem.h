#pragma once
// The game-wide store of appearance data: the appearance table's rows by clothing item, every appearance asset by
// path (loaded once, asynchronously, at start), appearance groups thinned by "ov.Appearance.ExclusionFactor",
// regional replacements of appearances and lower-quality garment meshes chosen by "ov.Appearance.QualityLevel". It
// keeps the loading screen up while appearance components still load, and announces quality-level changes.
// Game thread only, except PendingAppearanceLoads, which the loading screen reads.
#include "Appearance/AppearanceTypes.h"
#include "OstraLoadingSystem.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

class FStreamableHandle;
class UDataTable;
class UItemBaseDataAsset;
struct FAssetData;

// Appearances of one group tag, shuffled once per run; the first NumActive stay in use.
struct FAppearanceGroup
{
    std::vector<UAppearanceBase*> Appearances;
    int32 NumActive = 0;
};

class UAppearanceSubsystem : public UGameInstanceSubsystem, public ILoadingProviderInterface
{
    QS_CLASS(UAppearanceSubsystem, UGameInstanceSubsystem)
public:
    UAppearanceSubsystem() = default;
    QS_NONCOPYABLE(UAppearanceSubsystem)

    // The service of the context object's game instance; null without one.
    static UAppearanceSubsystem* Get(const UObject* WorldContextObject);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Loading provider: true while appearance components still load.
    bool IsLoading() const override { return PendingAppearanceLoads.load() > 0; }

    // --- queries (none changes state) ---
    UAppearanceBase* FindLoadedAppearance(const FSoftObjectPath& Path) const;
    // With the reduction applied and the appearance excluded: the group's entry at its index modulo NumActive.
    UAppearanceBase* ResolveExcludedAppearance(UAppearanceBase* Appearance) const;
    // The regional replacement of its LocalizationID, else the appearance itself (null stays null).
    UAppearanceBase* GetLocalizedAppearance(UAppearanceBase* Appearance) const;
    const FAppearanceClothingUnitRow* FindItemAppearanceRow(const UItemBaseDataAsset* ClothingItem) const;
    // The row of that name of the appearance table when its rows are FAppearanceClothingUnitRow.
    const FAppearanceClothingUnitRow* FindAppearanceUnitRow(FName RowName) const;
    // The name of a row of the appearance table, or of the row an item's copy came from (None for neither).
    FName FindAppearanceUnitRowName(const FAppearanceClothingUnitRow* Row) const;
    // From the cached quality level down to 1, the first replacement the mesh has; none at level 0.
    std::optional<FSoftObjectPath> GetQualityReplacementMesh(const FSoftObjectPath& MeshPath) const;
    // The mesh a garment row shows: its quality replacement unless bIgnoreQualityLevel, else its own.
    FSoftObjectPath GetGarmentMeshPath(const FAppearanceClothingUnitRow& Row, bool bIgnoreQualityLevel) const;
    // The body and garment meshes of the appearance as dressed from the stored inventory of StorageId (a stub's id),
    // appended without duplicates: the body preset's leader and part meshes, then each slot's garment. Nothing for
    // none.
    void GatherAppearanceMeshes(UAppearanceBase* Appearance, uint32 StorageId, bool bIgnoreQualityLevel, std::vector<FSoftObjectPath>& InOutPaths) const;
    // The appearance load has completed: LoadedAppearanceMap and the groups are built.
    bool IsAppearanceDataReady() const { return bAppearancesLoaded; }
    // Runs at once when the data is ready, else once when it becomes ready.
    void CallOrRegisterOnAppearanceDataReady(TDelegate<void()> Callback);

    // The Fisher-Yates pass the groups get once per run, over the shared 15-bit generator: for j from 0 with r
    // entries remaining, k = min(trunc(u * r), r - 1) with u = (rand() & 0x7FFF) / 32767, entries j and j + k swap.
    static void ShuffleAppearances(std::vector<UAppearanceBase*>& Entries);

    // --- the reduction and the console ---
    // Unless forced, acts only when the factor moved by 0.01 or more since it last ran.
    void ApplyExclusion(bool bForce);
    void ApplyConsoleSettings();
    void OnConsoleVariablesChanged();

    // --- pending loads (counted by the appearance components) ---
    void AddPendingLoad() { PendingAppearanceLoads.fetch_add(1); }
    // Never leaves the counter below 0.
    void RemovePendingLoad();
    int32 GetPendingAppearanceLoads() const { return PendingAppearanceLoads.load(); }

    std::map<FGameplayTag, FAppearanceGroup> AppearanceGroups;
    std::map<FGameplayTag, UAppearanceBase*> LocalizationOverrides;
    std::set<UAppearanceBase*> ExcludedAppearances;
    bool bExclusionApplied = false;
    std::unordered_map<const UItemBaseDataAsset*, FAppearanceClothingUnitRow> ItemAppearanceMap;
    // The table row each ItemAppearanceMap copy came from.
    std::unordered_map<const UItemBaseDataAsset*, FName> ItemAppearanceRowNames;
    TMulticastDelegate<void()> OnAppearanceQualityLevelChanged;
    float CachedExclusionFactor = 0.0f;
    uint8 CachedQualityLevel = 0;
    UDataTable* LoadedAppearanceUnitTable = nullptr;
    std::unordered_map<FSoftObjectPath, UAppearanceBase*> LoadedAppearanceMap;
    // LoadedAppearanceMap's paths in the order they were added (the map order the groups are built in).
    std::vector<FSoftObjectPath> LoadedAppearanceOrder;
    std::unordered_map<FSoftObjectPath, FAppearanceMeshQualityOverride> MeshReplacementMap;

private:
    void OnAppearancesLoaded(const std::vector<FAssetData>& Records);

    std::atomic<int32> PendingAppearanceLoads{0};
    FDelegateHandle InitialScanHandle;
    FDelegateHandle ConsoleSinkHandle;
    std::shared_ptr<FStreamableHandle> AppearanceLoadHandle;
    bool bAppearancesLoaded = false;
    TMulticastDelegate<void()> OnAppearanceDataReady;
};
