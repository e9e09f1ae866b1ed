/*
 * Pins the number of entries in the three UI sound enums and the values of a few names, so an edit
 * that would renumber them fails here.
 */
#include "UISystem/Audio/VantrelUIAudio.h"

#include <gtest/gtest.h>

// The sound table's rows name these values, so a shifted value silently plays another sound.
TEST(UIAudioEnums, MatchTheSoundTablesValues)
{
    EXPECT_EQ(StaticEnum<EUIAudioCategory>()->NumEnums(), 36);
    EXPECT_EQ(StaticEnum<EUIAudioWidgetAction>()->NumEnums(), 9);
    EXPECT_EQ(StaticEnum<EUIAudioWidgetType>()->NumEnums(), 114);
    // Counts alone miss a shift: adding an entry before Page and dropping a later one keeps 114
    // but moves Page to 110.
    const std::pair<const char*, int64> Anchors[] = {
        {"Open", 2}, {"InventoryConsumeItem", 45}, {"DialogueSelectUnimportantLine", 80}, {"DialogueSelectPayMoneyLine", 85},
        {"Controller_Disconnected", 97}, {"Page", 109}, {"Vampirism", 113},
    };
    for (const auto& [Name, Value] : Anchors)
    {
        EXPECT_EQ(StaticEnum<EUIAudioWidgetType>()->GetValueByName(Name), Value) << Name;
    }
    EXPECT_EQ(StaticEnum<EUIAudioCategory>()->GetValueByName("NUM_PAGES"), 35);
}
