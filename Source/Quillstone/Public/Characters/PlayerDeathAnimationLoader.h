#pragma once
// The player's death animations by form, weapon and swing direction; keeps those of the player's current form loaded.
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"
#include "VantrelCombatTypes.h"

#include <map>
#include <memory>

class FStreamableHandle;
class UAnimSequenceBase;
class URandomAnimationLoader;

class UPlayerDeathAnimationLoader : public UDataAsset
{
    QS_CLASS(UPlayerDeathAnimationLoader, UDataAsset)
public:
    using FSoftAnimationMap = std::map<EWeaponSwingDirection, TSoftObjectPtr<UAnimSequenceBase>>;
    using FAnimationMap = std::map<EWeaponSwingDirection, UAnimSequenceBase*>;

    ~UPlayerDeathAnimationLoader() override;

    // Requests the death animations of the form (0 human, 1 vampire; the human ones load in either form). Any other
    // form changes nothing. Back in human form the vampire ones are dropped, also those still loading.
    void PrepareForForm(uint8 Form);
    bool IsClawLoadPending() const;

    // Human form, sword.
    URandomAnimationLoader* HumanSwordDeathAnimations = nullptr;
    // Vampire form, sword.
    URandomAnimationLoader* VampireSwordDeathAnimations = nullptr;
    // Vampire form, a regular claw hit by its swing direction.
    FSoftAnimationMap VampireClawDeathAnimationsRegularPtrs;
    // Used when no other animation is available.
    UAnimSequenceBase* FallbackAnimation = nullptr;
    // Vampire form, a heavy claw hit by its swing direction.
    FSoftAnimationMap VampireClawDeathAnimationsHeavyPtrs;
    // Run time: the loaded counterparts of the two claw maps.
    FAnimationMap VampireClawDeathAnimationsRegular;
    FAnimationMap VampireClawDeathAnimationsHeavy;

private:
    std::shared_ptr<FStreamableHandle> RequestClawMap(const FSoftAnimationMap& Source, FAnimationMap UPlayerDeathAnimationLoader::*Target);
    void CancelClawLoads();

    std::shared_ptr<FStreamableHandle> RegularClawHandle;
    std::shared_ptr<FStreamableHandle> HeavyClawHandle;
};
