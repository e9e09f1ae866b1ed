/*
 * Holds the module's configured asset references and interaction ranges, and loads the assets on
 * demand. A getter first tries the asset in memory and, if it is absent, waits for one shared
 * request that covers all the soft references. The first such miss can therefore block for the
 * whole set, while later ones reuse the same request.
 */
#include "VantrelWorldSettings.h"
#include "Content/AssetManager.h"
#include "Content/DataTable.h"
#include "Content/StreamableManager.h"
#include "Content/StringTable.h"
#include "Framework/NiagaraComponent.h"
#include "Harvestables/HarvestablesConfig.h"
#include "Investigation/ObjectInvestigationConfig.h"
#include "LootBags/LootBagsConfig.h"
#include "Object/ClassRegistration.h"
#include "Regions/RegionConfigDataAsset.h"
#include "Regions/RegionMapConfigDataAsset.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "Ward/WardConfig.h"

QS_IMPLEMENT_STRUCT(FChapelChoiceRequiredFacts, "VantrelWorld", [](auto& S) { QS_PROPERTY(S, Facts); })

QS_IMPLEMENT_CLASS(UVantrelWorldSettings, "VantrelWorld", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, ObjectInvestigationConfig);
    QS_CONFIG_PROPERTY(C, WardConfig);
    QS_CONFIG_PROPERTY(C, LootingPopupWidgetClass);
    QS_CONFIG_PROPERTY(C, FocusSoundSourceNiagaraSystem);
    QS_CONFIG_PROPERTY(C, NecrospeakLootContainerNiagaraSystem);
    QS_CONFIG_PROPERTY(C, QuestLootContainerNiagaraSystem);
    QS_CONFIG_PROPERTY(C, SpecialChoicesStringTable);
    QS_CONFIG_PROPERTY(C, RegionsConfigDataTable);
    QS_CONFIG_PROPERTY(C, ValleyRegionsConfigDataTable);
    QS_CONFIG_PROPERTY(C, ValleyRegionConfig);
    QS_CONFIG_PROPERTY(C, LootBagsConfig);
    QS_CONFIG_PROPERTY(C, HarvestablesConfig);
    QS_CONFIG_PROPERTY(C, InteractionRanges);
    QS_CONFIG_PROPERTY(C, InteractionHoldDuration);
    QS_CONFIG_PROPERTY(C, ChapelChoiceRequiredFacts);
})

UVantrelWorldSettings::UVantrelWorldSettings() : InteractionRanges(size_t(EInteractionRange::FartherThanFarthest) + 1, 0.0f) {}

// The constructor gives the list one zero entry per range up to FartherThanFarthest, but the list
// is also a config property and may come out shorter. With three entries, index 3 gives 0 instead
// of reading past the end.
float UVantrelWorldSettings::GetInteractionRangeDistance(EInteractionRange Range) const
{
    const size_t Index = size_t(Range);
    return Index < InteractionRanges.size() ? InteractionRanges[Index] : 0.0f;
}

// Blocks the caller until the whole set has finished loading. The request is made once and its
// handle is kept, so a later call only waits on that handle and returns at once if it is complete.
void UVantrelWorldSettings::WaitForReferences() const
{
    if (!ReferencesLoad)
    {
        // A new soft reference belongs in this list as well as in a getter. If it were left out,
        // Resolve would wait for the request and still find nothing.
        std::vector<FSoftObjectPath> Paths = {ObjectInvestigationConfig.ToSoftObjectPath(),
                                              WardConfig.ToSoftObjectPath(),
                                              LootingPopupWidgetClass.ToSoftObjectPath(),
                                              FocusSoundSourceNiagaraSystem.ToSoftObjectPath(),
                                              NecrospeakLootContainerNiagaraSystem.ToSoftObjectPath(),
                                              QuestLootContainerNiagaraSystem.ToSoftObjectPath(),
                                              SpecialChoicesStringTable.ToSoftObjectPath(),
                                              RegionsConfigDataTable.ToSoftObjectPath(),
                                              ValleyRegionsConfigDataTable.ToSoftObjectPath(),
                                              ValleyRegionConfig.ToSoftObjectPath(),
                                              LootBagsConfig.ToSoftObjectPath(),
                                              HarvestablesConfig.ToSoftObjectPath()};
        // The completion delegate is empty because the result is collected by waiting below, not
        // through a callback.
        ReferencesLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(std::move(Paths), FStreamableDelegate(),
                                                                                FStreamableManager::DefaultAsyncLoadPriority, false, "VantrelWorldSettings");
    }
    ReferencesLoad->WaitUntilComplete();
}

// An unset reference returns null before any loading, so it never causes a wait. The reference is
// read again after the wait and can still be null if its asset failed to load, so callers must
// handle null even for a configured reference.
template <typename T>
T* UVantrelWorldSettings::Resolve(const TSoftObjectPtr<T>& Reference) const
{
    if (Reference.IsNull())
    {
        return nullptr;
    }
    if (T* Loaded = Reference.Get())
    {
        return Loaded;
    }
    WaitForReferences();
    return Reference.Get();
}

// This getter and the ones after it may stall on first use, because a miss on one asset waits for
// all of them. Calling one early moves that cost away from gameplay.
UObjectInvestigationConfig* UVantrelWorldSettings::GetObjectInvestigationConfig() const { return Resolve(ObjectInvestigationConfig); }
UWardConfig* UVantrelWorldSettings::GetWardConfig() const { return Resolve(WardConfig); }
UNiagaraSystem* UVantrelWorldSettings::GetFocusSoundSourceNiagaraSystem() const { return Resolve(FocusSoundSourceNiagaraSystem); }
UNiagaraSystem* UVantrelWorldSettings::GetNecrospeakLootContainerNiagaraSystem() const { return Resolve(NecrospeakLootContainerNiagaraSystem); }
UNiagaraSystem* UVantrelWorldSettings::GetQuestLootContainerNiagaraSystem() const { return Resolve(QuestLootContainerNiagaraSystem); }
UStringTable* UVantrelWorldSettings::GetSpecialChoicesStringTable() const { return Resolve(SpecialChoicesStringTable); }
UDataTable* UVantrelWorldSettings::GetRegionsConfigDataTable() const { return Resolve(RegionsConfigDataTable); }
// Despite its name, this returns a region map data asset and not a data table.
URegionMapConfigDataAsset* UVantrelWorldSettings::GetValleyRegionsConfigDataTable() const { return Resolve(ValleyRegionsConfigDataTable); }
URegionConfigDataAsset* UVantrelWorldSettings::GetValleyRegionConfig() const { return Resolve(ValleyRegionConfig); }
ULootBagsConfig* UVantrelWorldSettings::GetLootBagsConfig() const { return Resolve(LootBagsConfig); }
UHarvestablesConfig* UVantrelWorldSettings::GetHarvestablesConfig() const { return Resolve(HarvestablesConfig); }

// Follows the same three steps as Resolve, written out for a reference that yields a UClass. Null
// means that no class is configured or that it could not be loaded.
UClass* UVantrelWorldSettings::GetLootingPopupWidgetClass() const
{
    if (LootingPopupWidgetClass.IsNull())
    {
        return nullptr;
    }
    if (UClass* Loaded = LootingPopupWidgetClass.Get())
    {
        return Loaded;
    }
    WaitForReferences();
    return LootingPopupWidgetClass.Get();
}
