#pragma once
// The world module's project-wide configuration (configuration file "Game", read into the class default object).
//
// The soft references resolve through their getters: an object already in memory is answered at once; otherwise
// the first getter to need a load starts one asynchronous load of all twelve references through the streamable
// manager, keeps its handle and waits for it, and every getter then answers its object when it is of the expected
// class, else none (also for a missing asset or an unset reference). Game thread only.
#include "Focusable/FocusableTypes.h"
#include "GameSystem/ChapelSystemInterface.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "FactsDB.h"

#include <map>
#include <memory>
#include <vector>

class FStreamableHandle;
class UDataTable;
class UHarvestablesConfig;
class ULootBagsConfig;
class UNiagaraSystem;
class UObjectInvestigationConfig;
class UQSActivatableWidget;
class URegionConfigDataAsset;
class URegionMapConfigDataAsset;
class UStringTable;
class UWardConfig;

// The facts a chapel dialogue choice requires, every one of them.
struct FChapelChoiceRequiredFacts
{
    QS_STRUCT(FChapelChoiceRequiredFacts)
    std::vector<FFactTemplate> Facts;
    bool operator==(const FChapelChoiceRequiredFacts&) const = default;
};

class UVantrelWorldSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelWorldSettings, UDeveloperSettings)
public:
    UVantrelWorldSettings();

    TSoftObjectPtr<UObjectInvestigationConfig> ObjectInvestigationConfig;
    TSoftObjectPtr<UWardConfig> WardConfig;
    // The looting popup that loot containers open.
    TSoftClassPtr<UQSActivatableWidget> LootingPopupWidgetClass;
    // The effect that focusables with a focus sound play while in focus.
    TSoftObjectPtr<UNiagaraSystem> FocusSoundSourceNiagaraSystem;
    TSoftObjectPtr<UNiagaraSystem> NecrospeakLootContainerNiagaraSystem;
    TSoftObjectPtr<UNiagaraSystem> QuestLootContainerNiagaraSystem;
    // The texts of special dialogue choices.
    TSoftObjectPtr<UStringTable> SpecialChoicesStringTable;
    TSoftObjectPtr<UDataTable> RegionsConfigDataTable;
    TSoftObjectPtr<URegionMapConfigDataAsset> ValleyRegionsConfigDataTable;
    TSoftObjectPtr<URegionConfigDataAsset> ValleyRegionConfig;
    TSoftObjectPtr<ULootBagsConfig> LootBagsConfig;
    TSoftObjectPtr<UHarvestablesConfig> HarvestablesConfig;

    // The interaction distance of each range class in centimetres, indexed by EInteractionRange (six entries; the
    // last, FartherThanFarthest, is also the radius the player's activator searches). 0 puts an interactable of that
    // class out of reach.
    std::vector<float> InteractionRanges;
    // Seconds the player holds the input for a hold interaction (one that costs game time, a world ability's hold).
    float InteractionHoldDuration = 0.5f;
    std::map<EChapelDialogueResult, FChapelChoiceRequiredFacts> ChapelChoiceRequiredFacts;

    // The distance of the range class; 0 for a class the configuration gives no entry.
    float GetInteractionRangeDistance(EInteractionRange Range) const;
    // The distance of FartherThanFarthest.
    float GetLargestInteractionRange() const { return GetInteractionRangeDistance(EInteractionRange::FartherThanFarthest); }

    UObjectInvestigationConfig* GetObjectInvestigationConfig() const;
    UWardConfig* GetWardConfig() const;
    UClass* GetLootingPopupWidgetClass() const;
    UNiagaraSystem* GetFocusSoundSourceNiagaraSystem() const;
    UNiagaraSystem* GetNecrospeakLootContainerNiagaraSystem() const;
    UNiagaraSystem* GetQuestLootContainerNiagaraSystem() const;
    UStringTable* GetSpecialChoicesStringTable() const;
    UDataTable* GetRegionsConfigDataTable() const;
    URegionMapConfigDataAsset* GetValleyRegionsConfigDataTable() const;
    URegionConfigDataAsset* GetValleyRegionConfig() const;
    ULootBagsConfig* GetLootBagsConfig() const;
    UHarvestablesConfig* GetHarvestablesConfig() const;

    // The one load of all references, once a getter needed it (inspection and tests).
    const std::shared_ptr<FStreamableHandle>& GetReferencesLoad() const { return ReferencesLoad; }
    // Lets the load go, so that the next getter loads again: what it brought in goes with the engine that held it
    // (a test's engine; the game has one).
    void ReleaseReferences() const { ReferencesLoad.reset(); }

private:
    template <typename T>
    T* Resolve(const TSoftObjectPtr<T>& Reference) const;
    // Starts the load of all references the first time and waits for it.
    void WaitForReferences() const;

    mutable std::shared_ptr<FStreamableHandle> ReferencesLoad;
};
