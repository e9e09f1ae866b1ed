// The game AI module's tags: each constant carries its name and registers under this module without a plug-in.
#include "VantrelAITags.h"

#include "NativeTagTable.h"

#include <gtest/gtest.h>

namespace
{
TEST(VantrelAITagsTest, EachConstantIsTheModulesNativeTagOfItsName)
{
    const FNativeTagRow Rows[] = {
        {&TAG_AI_Behavior_NPCBehavior, "AI.Behavior.NPCBehavior"},
        {&TAG_AI_Behavior_PopulationExtension, "AI.Behavior.PopulationExtension"},
        {&TAG_AI_NPCBehavior, "AI.NPCBehavior"},
        {&TAG_AI_NPCBehavior_Event, "AI.NPCBehavior.Event"},
        {&TAG_AI_NPCBehavior_Event_Done, "AI.NPCBehavior.Event.Done"},
    };
    ExpectNativeTagTable(Rows, "VantrelAI", "");
    EXPECT_TRUE(TAG_AI_NPCBehavior_Event_Done.GetTag().MatchesTag(TAG_AI_NPCBehavior));
    EXPECT_FALSE(TAG_AI_Behavior_NPCBehavior.GetTag().MatchesTag(TAG_AI_NPCBehavior));
}
} // namespace
