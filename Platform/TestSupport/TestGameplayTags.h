#pragma once
// Gameplay tags a test names: registered through a configuration file of their own, as the project's tag list
// would; they stay known for the rest of the process. Call before the engine starts when services read them then
// (the engine's start clears the configuration, not the tags).
#include "Core/ConfigCache.h"
#include "Tags/GameplayTagsManager.h"

#include <initializer_list>

inline void RegisterTestGameplayTags(const char* ConfigBase, std::initializer_list<const char*> Names)
{
    FString Text = "[/Script/GameplayTags.GameplayTagsSettings]\n";
    for (const char* Name : Names)
    {
        Text += FString("+GameplayTagList=(Tag=\"") + Name + "\")\n";
    }
    FConfigCache::Get().SetFileText(ConfigBase, Text);
    UGameplayTagsManager::Get().AddTagsFromConfig(ConfigBase);
}
