#pragma once
// How the music service turns its gameplay tags into sound-engine states: the explicit, volume and biome states, the
// macro states (several states each), the biome masks with their threshold, and the combat music by faction.
#include "Content/DataAsset.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UAkStateValue;
class UBiomesMaskAsset;

// The sound-engine states that make one macro music state, set in order.
struct FOstraAudioArrayOfStates
{
    QS_STRUCT(FOstraAudioArrayOfStates)
    std::vector<UAkStateValue*> States;
};

class UAudioMusicDataAsset : public UDataAsset
{
    QS_CLASS(UAudioMusicDataAsset, UDataAsset)
public:
    std::map<FGameplayTag, UAkStateValue*> ExplicitMusicStates;
    // Applied when the service starts.
    FGameplayTag DefaultMacroMusicState;
    std::map<FGameplayTag, FOstraAudioArrayOfStates> MacroMusicStates;
    // From an actor tag of a music volume ("Audio.Logic.…") to its music tag.
    std::map<FName, FGameplayTag> VolumeTagsToGameplayMusicTags;
    std::map<FGameplayTag, UAkStateValue*> VolumeMusicStates;
    // The biome music tag where no mask reaches the threshold.
    FGameplayTag NoBiomeMaskState;
    // The least strength (0 to 1) at which a biome mask counts.
    float BiomeMaskThreshold = 0.0f;
    std::map<UBiomesMaskAsset*, FGameplayTag> BiomeMaskToMusicTag;
    std::map<FGameplayTag, UAkStateValue*> BiomeMusicStates;
    std::map<FGameplayTag, UAkStateValue*> CombatMusicNPCOverride;
    std::map<FGameplayTag, UAkStateValue*> CombatFactionMusicStates;
    UAkStateValue* NoFactionCombatState = nullptr;
    // Explicit states a loaded save does not bring back.
    std::vector<FGameplayTag> ExplicitStackTagsIgnored;
};
