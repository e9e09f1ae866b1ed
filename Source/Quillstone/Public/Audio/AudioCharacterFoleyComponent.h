#pragma once
// Keeps the clothing foley switches of a humanoid's root audio in step with what it wears. On every rebuild of the
// appearance's garment map: the nothing-worn defaults (clothing, then footwear), then the footwear, then what changes
// the voice-over, then the priority clothing or, without any, every other garment in map order. A later switch of a
// group replaces an earlier one, so priority clothing decides its groups and otherwise the last garment does.
#include "Appearance/AppearanceTypes.h"
#include "Framework/ActorComponent.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <vector>


class UAkSwitchValue;
class UAppearanceComponent;
class UAudioCharacterAppearanceDataAsset;
class UOVAudioComponent;

class UAudioCharacterFoleyComponent : public UActorComponent
{
    QS_CLASS(UAudioCharacterFoleyComponent, UActorComponent)
public:
    UAudioCharacterFoleyComponent() { bWantsInitializeComponent = true; }

    // Binds to a humanoid owner's garment map and applies what it wears at spawn; any other owner gets nothing.
    void InitializeComponent() override;
    void EndPlay(EEndPlayReason Reason) override;

    void OnAppereanceGarmentMapRebuilt(UAppearanceComponent* AppereanceComponent);
    void ApplyUnequipDefaults();
    // What a rebuild sets after the defaults, in order (a missing switch of a row's extras is left to the setter).
    static std::vector<UAkSwitchValue*> GetGarmentSwitches(const UAudioCharacterAppearanceDataAsset& Data,
                                                           const std::map<EAppearanceSlot, const FAppearanceClothingUnitRow*>& Garments);

    UAudioCharacterAppearanceDataAsset* AppearanceData = nullptr;
    // The owner's root audio, taken once at initialisation.
    TWeakObjectPtr<UOVAudioComponent> FoleyAudioTarget;

private:
    TWeakObjectPtr<UAppearanceComponent> BoundAppearance;
    FDelegateHandle GarmentMapHandle;
};
