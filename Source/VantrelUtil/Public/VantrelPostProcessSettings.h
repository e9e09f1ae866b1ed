#pragma once
// Which look the player shows for which of its gameplay tags (configuration file "Game",
// section [/Script/VantrelUtil.VantrelPostProcessSettings]).
#include "Object/DeveloperSettings.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <set>

class UVantrelPostProcessConfig;

class UVantrelPostProcessSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelPostProcessSettings, UDeveloperSettings)
public:
    // The tags watched on the player and the look each shows; looks load when their tag appears.
    std::map<FGameplayTag, TSoftObjectPtr<UVantrelPostProcessConfig>> PostProcessesForPlayerTags;
    // Tags of looks that content playing videos uses; not read by the post-process subsystem.
    std::set<FGameplayTag> PlayVideoPostProcesses;
    // While the player carries any of these, no look is shown.
    std::set<FGameplayTag> FadeOutPostProcessesTags;
};
