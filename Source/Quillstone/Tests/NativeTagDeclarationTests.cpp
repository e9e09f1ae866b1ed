#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <vector>

// The AI plug-in declares its vocabulary once; a game module that needs one of its names uses that declaration
// instead of declaring the name again. This binary links every game module, so it sees them all.
TEST(GameNativeTags, EveryAINameIsDeclaredOnceAcrossTheGamesModules)
{
    std::map<std::string_view, std::vector<std::string_view>> ModulesByName;
    for (const FNativeGameplayTag* Native : FNativeGameplayTag::GetRegisteredNativeTags())
    {
        const std::string_view Name = Native->GetTagNameText();
        if (Name.starts_with("OstraAI."))
        {
            ModulesByName[Name].push_back(Native->GetModuleName());
        }
    }
    ASSERT_FALSE(ModulesByName.empty());
    for (const auto& [Name, Modules] : ModulesByName)
    {
        std::string Declarers;
        for (const std::string_view Module : Modules)
        {
            Declarers += std::string(Declarers.empty() ? "" : ", ") + std::string(Module);
        }
        EXPECT_EQ(Modules.size(), 1u) << Name << " is declared by " << Declarers;
    }
}
