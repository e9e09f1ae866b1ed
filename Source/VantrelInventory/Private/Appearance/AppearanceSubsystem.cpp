/*
 * Loads the appearance tables and assets at start-up and answers which appearance, row or mesh
 * should really be used. Initialize fills the lookup maps from the tables and requests the
 * appearance assets; OnAppearancesLoaded then groups and shuffles them, applies the exclusion and
 * releases the waiting callbacks. Console variables steer two things at run time: the share of
 * each group that is excluded, and the mesh quality level. The queries read only the cached state,
 * so appearance lookups find nothing until that load has finished.
 */
#include "Appearance/AppearanceSubsystem.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Appearance/CharacterBodyPreset.h"
#include "Appearance/GlobalAppearanceSettings.h"
#include "Framework/WorldContextSubsystem.h"
#include "InventoryLog.h"
#include "Items/ItemClothingDataAsset.h"
#include "ProductRegion.h"
#include "VantrelInventorySettings.h"
#include "Content/AssetManager.h"
#include "Core/Math.h"
#include "Content/AssetRegistry.h"
#include "Core/ConsoleManager.h"
#include "Core/Random.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UAppearanceSubsystem, "VantrelInventory", [](auto& C) { C.template Interface<ILoadingProviderInterface>(); })

namespace
{
const FConsoleVariableHandle AppearanceExclusionFactor("ov.Appearance.ExclusionFactor");
const FConsoleVariableHandle AppearanceQualityLevel("ov.Appearance.QualityLevel");

float CurrentExclusionFactor() { return AppearanceExclusionFactor.GetFloat(0.0f); }

// Keeps the low byte, so 256 wraps to 0 and -1 becomes 255. Level 0 means no mesh replacement.
uint8 CurrentQualityLevel() { return uint8(AppearanceQualityLevel.GetInt(0) & 0xFF); }

template <typename TRow, typename TVisit>
void ForEachRowOf(const UDataTable* Table, TVisit&& Visit)
{
    // The row struct is checked before the typed walk; a missing table or one of another row type
    // simply visits nothing.
    if (Table && Table->GetRowStruct() && Table->GetRowStruct()->IsChildOf(TRow::StaticStruct()))
    {
        Table->ForeachRow<TRow>("UAppearanceSubsystem::Initialize", Visit);
    }
}
} // namespace

UAppearanceSubsystem* UAppearanceSubsystem::Get(const UObject* WorldContextObject)
{
    return GetSubsystem<UAppearanceSubsystem>(WorldContextObject);
}

void UAppearanceSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    UOstraLoadingSystem* LoadingSystem = Collection.InitializeDependency<UOstraLoadingSystem>();

    LoadedAppearanceUnitTable = UVantrelInventorySettings::Get()->AppearanceTable.LoadSynchronous();
    ForEachRowOf<FAppearanceClothingUnitRow>(LoadedAppearanceUnitTable, [this](FName Name, const FAppearanceClothingUnitRow& Row) {
        if (Row.Item)
        {
            // The later row wins when two name the same item. Both maps are written together,
            // because FindAppearanceUnitRowName looks up the name of any row it finds in the
            // first.
            ItemAppearanceMap.insert_or_assign(static_cast<const UItemBaseDataAsset*>(Row.Item), Row);
            ItemAppearanceRowNames.insert_or_assign(static_cast<const UItemBaseDataAsset*>(Row.Item), Name);
        }
    });

    const EOstraSKURegion Region = GetCurrentProductRegion();
    const UGlobalAppearanceSettings* Settings = UGlobalAppearanceSettings::Get();
    ForEachRowOf<FAppearanceLocalizationOverride>(Settings->LocalizationRemapTable.LoadSynchronous(), [&](FName, const FAppearanceLocalizationOverride& Row) {
        if (std::find(Row.ApplyInRegions.begin(), Row.ApplyInRegions.end(), Region) != Row.ApplyInRegions.end())
        {
            // Here the first matching row wins, so the order of the table rows decides between
            // duplicates.
            LocalizationOverrides.try_emplace(Row.LocalizationID, Row.ReplacementAppearance);
        }
    });
    ForEachRowOf<FAppearanceMeshQualityOverride>(Settings->MeshQualityTable.LoadSynchronous(), [this](FName, const FAppearanceMeshQualityOverride& Row) {
        if (!Row.SourceAsset.IsNull())
        {
            MeshReplacementMap.try_emplace(Row.SourceAsset.ToSoftObjectPath(), Row);
        }
    });

    // Exactly this class: subclasses are not appearances the groups thin.
    std::vector<FAssetData> Records;
    Records.reserve(2048);
    for (FAssetData& Record : FAssetRegistry::Get().GetAssetsByClass(UAppearanceBase::StaticClass(), false))
    {
        Records.push_back(std::move(Record));
    }
    // Paths are collected beforehand because the records themselves move into the completion
    // callback. That callback is bound weakly and does not run once this subsystem is gone.
    std::vector<FSoftObjectPath> Paths;
    Paths.reserve(Records.size());
    for (const FAssetData& Record : Records)
    {
        Paths.push_back(Record.ToSoftObjectPath());
    }
    AppearanceLoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        std::move(Paths), FStreamableDelegate::CreateWeakLambda(this, [this, Records = std::move(Records)] { OnAppearancesLoaded(Records); }),
        FStreamableManager::DefaultAsyncLoadPriority, false, "UAppearanceSubsystem::Initialize");

    if (LoadingSystem)
    {
        LoadingSystem->AddLoadingProvider(this, this);
    }

    UAssetManager& AssetManager = UAssetManager::Get();
    // The console values are cached only after the asset manager's first scan, either now or in
    // its callback.
    if (!AssetManager.HasInitialScanCompleted())
    {
        AssetManager.CallOrRegister_OnCompletedInitialScan(TDelegate<void()>::CreateWeakLambda(this, [this] { ApplyConsoleSettings(); }));
    }
    else
    {
        ApplyConsoleSettings();
    }
}

void UAppearanceSubsystem::Deinitialize()
{
    if (UOstraLoadingSystem* LoadingSystem = GetGameInstance() ? GetGameInstance()->GetSubsystem<UOstraLoadingSystem>() : nullptr)
    {
        LoadingSystem->RemoveLoadingProvider(this);
    }
    FConsoleManager::Get().OnConsoleVariablesChanged().Remove(ConsoleSinkHandle);
    ConsoleSinkHandle.Reset();
    // Cancelling a load still in progress keeps OnAppearancesLoaded from filling the maps after
    // shutdown.
    if (AppearanceLoadHandle && AppearanceLoadHandle->IsLoadingInProgress())
    {
        AppearanceLoadHandle->CancelHandle();
    }
    AppearanceLoadHandle.reset();
    Super::Deinitialize();
}

void UAppearanceSubsystem::ApplyConsoleSettings()
{
    InitialScanHandle.Reset();
    CachedExclusionFactor = CurrentExclusionFactor();
    CachedQualityLevel = CurrentQualityLevel();
    // Guards against a second subscription if this runs again.
    if (!ConsoleSinkHandle.IsValid())
    {
        ConsoleSinkHandle = FConsoleManager::Get().OnConsoleVariablesChanged().AddWeakLambda(this, [this] { OnConsoleVariablesChanged(); });
    }
}

void UAppearanceSubsystem::OnConsoleVariablesChanged()
{
    const uint8 Level = CurrentQualityLevel();
    if (Level != CachedQualityLevel)
    {
        // Updated before the broadcast, so listeners that ask for mesh paths already get the new
        // level.
        CachedQualityLevel = Level;
        OnAppearanceQualityLevelChanged.Broadcast();
        if (UOstraLoadingSystem* LoadingSystem = GetGameInstance() ? GetGameInstance()->GetSubsystem<UOstraLoadingSystem>() : nullptr)
        {
            LoadingSystem->ShowLoadingScreenIfIdle();
        }
    }
    // Runs on any console change; ApplyExclusion itself drops calls where the factor has barely
    // moved.
    ApplyExclusion(false);
}

void UAppearanceSubsystem::OnAppearancesLoaded(const std::vector<FAssetData>& Records)
{
    AppearanceLoadHandle.reset();
    LoadedAppearanceMap.reserve(Records.size());
    for (const FAssetData& Record : Records)
    {
        auto* Appearance = Cast<UAppearanceBase>(Record.ToSoftObjectPath().ResolveObject());
        if (!Appearance)
        {
            continue;
        }
        const FSoftObjectPath Path = Record.ToSoftObjectPath();
        // Only a new path joins the order list, so a repeated record cannot enter a group twice.
        // Grouping then walks that list and does not depend on the map's iteration order.
        if (LoadedAppearanceMap.insert_or_assign(Path, Appearance).second)
        {
            LoadedAppearanceOrder.push_back(Path);
        }
    }
    for (const FSoftObjectPath& Path : LoadedAppearanceOrder)
    {
        UAppearanceBase* Appearance = LoadedAppearanceMap.at(Path);
        AppearanceGroups[Appearance->AppearanceGroupTag].Appearances.push_back(Appearance);
    }
    // Once per run: later factor changes reuse this order, so the same appearances drop out first.
    for (auto& [Tag, Group] : AppearanceGroups)
    {
        ShuffleAppearances(Group.Appearances);
    }
    // Forced, because ApplyConsoleSettings may already have cached the current factor, and an
    // unforced call would return without excluding anything.
    ApplyExclusion(true);
    // Set before the broadcast so that a callback registered during it runs at once, instead of
    // joining a list that is about to be cleared.
    bAppearancesLoaded = true;
    OnAppearanceDataReady.Broadcast();
    OnAppearanceDataReady.Clear();
}

// A forward Fisher-Yates shuffle: position J is swapped with a random entry from J to the end.
void UAppearanceSubsystem::ShuffleAppearances(std::vector<UAppearanceBase*>& Entries)
{
    const int32 Count = int32(Entries.size());
    for (int32 J = 0; J + 1 < Count; ++J)
    {
        const int32 Remaining = Count - J;
        const float U = float(FMath::Rand() & 0x7FFF) / 32767.0f;
        // U can be exactly 1, which would pick one past the end: with 5 entries remaining, 1.0 * 5
        // gives 5 and is cut to 4.
        const int32 K = std::min(int32(U * float(Remaining)), Remaining - 1);
        if (K != 0)
        {
            std::swap(Entries[size_t(J)], Entries[size_t(J + K)]);
        }
    }
}

void UAppearanceSubsystem::ApplyExclusion(bool bForce)
{
    const float Factor = CurrentExclusionFactor();
    // The cached factor stays as it was when a change is ignored, so small steps add up: from
    // 0.20, a move to 0.205 is skipped, but a further one to 0.215 is applied.
    if (!bForce && std::fabs(Factor - CachedExclusionFactor) < 0.01f)
    {
        return;
    }
    CachedExclusionFactor = Factor;
    ExcludedAppearances.clear();
    bExclusionApplied = true;
    // The set is already empty here, so nothing is excluded. NumActive may keep an old value,
    // which does no harm because ResolveExcludedAppearance checks the set first.
    if (Factor <= 0.0f)
    {
        return;
    }
    for (auto& [Tag, Group] : AppearanceGroups)
    {
        const int32 Count = int32(Group.Appearances.size());
        // Rounds up and keeps at least one entry, so no group ever empties. Ten entries at factor
        // 0.25 give 7.5, hence 8 active, and indices 8 and 9 are excluded. At factor 1 one entry
        // remains.
        Group.NumActive = std::max(1, FMath::TruncToInt32(std::ceil((1.0f - Factor) * float(Count)), 0, Count));
        for (int32 Index = Group.NumActive; Index < Count; ++Index)
        {
            ExcludedAppearances.insert(Group.Appearances[size_t(Index)]);
        }
    }
}

void UAppearanceSubsystem::RemovePendingLoad()
{
    // fetch_sub returns the old value, so subtracting one gives the new count. A removal without a
    // matching add would make it -1, and it is put back to zero.
    if (PendingAppearanceLoads.fetch_sub(1) - 1 < 0)
    {
        PendingAppearanceLoads.exchange(0);
    }
}

void UAppearanceSubsystem::CallOrRegisterOnAppearanceDataReady(TDelegate<void()> Callback)
{
    // Once the data is ready the callback runs immediately, inside this call; otherwise it waits
    // for the single broadcast.
    if (bAppearancesLoaded)
    {
        Callback.ExecuteIfBound();
        return;
    }
    OnAppearanceDataReady.Add(std::move(Callback));
}

// --- queries ---

UAppearanceBase* UAppearanceSubsystem::FindLoadedAppearance(const FSoftObjectPath& Path) const
{
    const auto It = LoadedAppearanceMap.find(Path);
    return It != LoadedAppearanceMap.end() ? It->second : nullptr;
}

UAppearanceBase* UAppearanceSubsystem::ResolveExcludedAppearance(UAppearanceBase* Appearance) const
{
    if (!Appearance || !bExclusionApplied || ExcludedAppearances.empty() || !ExcludedAppearances.contains(Appearance))
    {
        return Appearance;
    }
    const auto Group = AppearanceGroups.find(Appearance->AppearanceGroupTag);
    if (Group == AppearanceGroups.end() || Group->second.NumActive <= 0)
    {
        return Appearance;
    }
    const std::vector<UAppearanceBase*>& Entries = Group->second.Appearances;
    const auto It = std::find(Entries.begin(), Entries.end(), Appearance);
    if (It == Entries.end())
    {
        return Appearance;
    }
    return Entries[size_t(std::distance(Entries.begin(), It) % Group->second.NumActive)];
}

UAppearanceBase* UAppearanceSubsystem::GetLocalizedAppearance(UAppearanceBase* Appearance) const
{
    if (!Appearance || !Appearance->LocalizationID.IsValid())
    {
        return Appearance;
    }
    const auto It = LocalizationOverrides.find(Appearance->LocalizationID);
    // An override without a replacement appearance counts as none, and the original is returned.
    return It != LocalizationOverrides.end() && It->second ? It->second : Appearance;
}

const FAppearanceClothingUnitRow* UAppearanceSubsystem::FindItemAppearanceRow(const UItemBaseDataAsset* ClothingItem) const
{
    const auto It = ClothingItem ? ItemAppearanceMap.find(ClothingItem) : ItemAppearanceMap.end();
    // Points to the copy held in the map, not to the row in the table, which is why
    // FindAppearanceUnitRowName has to search both.
    return It != ItemAppearanceMap.end() ? &It->second : nullptr;
}

const FAppearanceClothingUnitRow* UAppearanceSubsystem::FindAppearanceUnitRow(FName RowName) const
{
    const UDataTable* Table = LoadedAppearanceUnitTable;
    // The struct check is what makes the unchecked lookup and the cast below valid.
    if (RowName.IsNone() || !Table || !Table->GetRowStruct() || !Table->GetRowStruct()->IsChildOf(FAppearanceClothingUnitRow::StaticStruct()))
    {
        return nullptr;
    }
    return static_cast<const FAppearanceClothingUnitRow*>(Table->FindRowUnchecked(RowName));
}

// Compares addresses, not contents: a row copied elsewhere by the caller yields NAME_None even if
// its values match.
FName UAppearanceSubsystem::FindAppearanceUnitRowName(const FAppearanceClothingUnitRow* Row) const
{
    if (!Row || !LoadedAppearanceUnitTable)
    {
        return NAME_None;
    }
    for (const FName& Name : LoadedAppearanceUnitTable->GetRowNames())
    {
        if (LoadedAppearanceUnitTable->FindRowUnchecked(Name) == Row)
        {
            return Name;
        }
    }
    // Reached when the row is not in the table itself. It may be the map's copy from
    // FindItemAppearanceRow, whose table name was stored alongside it.
    const auto Copy = Row->Item ? ItemAppearanceMap.find(Row->Item) : ItemAppearanceMap.end();
    return Copy != ItemAppearanceMap.end() && &Copy->second == Row ? ItemAppearanceRowNames.at(Row->Item) : NAME_None;
}

FSoftObjectPath UAppearanceSubsystem::GetGarmentMeshPath(const FAppearanceClothingUnitRow& Row, bool bIgnoreQualityLevel) const
{
    const FSoftObjectPath Own = Row.Mesh.Mesh.ToSoftObjectPath();
    if (!bIgnoreQualityLevel)
    {
        if (std::optional<FSoftObjectPath> Replacement = GetQualityReplacementMesh(Own))
        {
            return *Replacement;
        }
    }
    return Own;
}

void UAppearanceSubsystem::GatherAppearanceMeshes(UAppearanceBase* Appearance, uint32 StorageId, bool bIgnoreQualityLevel,
                                                  std::vector<FSoftObjectPath>& InOutPaths) const
{
    if (!Appearance)
    {
        return;
    }
    // Checks the whole list, including paths the caller had already put in, so repeated calls can
    // collect several appearances without duplicates.
    auto Add = [&InOutPaths](const FSoftObjectPath& Path) {
        if (!Path.IsNull() && std::find(InOutPaths.begin(), InOutPaths.end(), Path) == InOutPaths.end())
        {
            InOutPaths.push_back(Path);
        }
    };
    FGarmentSelection Selection;
    const UAppearanceBase* Dressed = UAppearanceComponent::BuildSelectionFor(this, Appearance, StorageId, nullptr, true, Selection);
    // Takes the body from the appearance that BuildSelectionFor returns, which need not be the one
    // passed in. Without one, the selected garment rows are still gathered.
    if (const UCharacterBodyPreset* Body = Dressed ? Dressed->BodyPreset : nullptr)
    {
        Add(Body->LeaderPoseMesh.ToSoftObjectPath());
        for (const auto& [Type, Mesh] : Body->Meshes)
        {
            Add(Mesh.Mesh.ToSoftObjectPath());
        }
    }
    for (const auto& [Slot, Row] : Selection.Rows)
    {
        if (Row)
        {
            Add(GetGarmentMeshPath(*Row, bIgnoreQualityLevel));
        }
    }
}

std::optional<FSoftObjectPath> UAppearanceSubsystem::GetQualityReplacementMesh(const FSoftObjectPath& MeshPath) const
{
    // Level 0 skips the lookup, so the source mesh stays in use.
    const auto It = CachedQualityLevel != 0 ? MeshReplacementMap.find(MeshPath) : MeshReplacementMap.end();
    if (It == MeshReplacementMap.end())
    {
        return std::nullopt;
    }
    // Falls back to the nearest lower level that has an entry: at level 3 with entries for 1 and
    // 2, level 2 is used. If entries exist only above the current level, there is no replacement.
    for (int32 Level = CachedQualityLevel; Level >= 1; --Level)
    {
        const auto Replacement = It->second.ReplacementMeshes.find(EAppearanceQualityLevelOverride(Level));
        if (Replacement != It->second.ReplacementMeshes.end())
        {
            return Replacement->second.ToSoftObjectPath();
        }
    }
    return std::nullopt;
}
