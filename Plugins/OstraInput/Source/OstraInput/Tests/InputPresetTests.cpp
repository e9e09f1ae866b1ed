// Preset inheritance and the key profile's answer by device.
#include "OstraInputPreset.h"
#include "OstraKeyProfile.h"
#include "Input/InputMappingContext.h"

#include <gtest/gtest.h>

namespace
{
using FPresetMap = std::map<FName, FOstraPresetMappingSettings>;

// Entries are written one after another, so a name given twice keeps its last key.
FPresetMap PresetKeys(std::initializer_list<std::pair<const char*, const char*>> Entries)
{
    FPresetMap Map;
    for (const auto& [Name, Key] : Entries)
    {
        Map[Name].Key = FKey(Key);
    }
    return Map;
}

// Reduces each setting to its key's name, so that whole maps can be compared and a failure prints
// readable names.
std::map<FName, FName> KeyNames(const FPresetMap& Map)
{
    std::map<FName, FName> Names;
    for (const auto& [Name, Setting] : Map)
    {
        Names[Name] = Setting.Key.GetFName();
    }
    return Names;
}
} // namespace

TEST(InputPresetTest, AChildOverridesItsAncestorsAndKeepsWhatOutputHeld)
{
    auto* Parent = NewObject<UOstraInputPreset>();
    Parent->PresetMapping = PresetKeys({{"A", "Q"}, {"B", "E"}});
    auto* Child = NewObject<UOstraInputPreset>();
    Child->Parent = Parent;
    Child->PresetMapping = PresetKeys({{"A", "F"}});

    // B and C are filled in beforehand. The parent's keys go in under the child's: B turns from Z
    // to the parent's E, A ends as the child's F rather than Q, and C, which neither preset names,
    // keeps R.
    FPresetMap Output = PresetKeys({{"C", "R"}, {"B", "Z"}});
    ASSERT_TRUE(Child->GetBuiltPresetMapping(Output));
    EXPECT_EQ(KeyNames(Output), (std::map<FName, FName>{{"A", "F"}, {"B", "E"}, {"C", "R"}}));
}

TEST(InputPresetTest, ALoopingParentChainBuildsNothing)
{
    auto* Self = NewObject<UOstraInputPreset>();
    Self->Parent = Self;
    Self->PresetMapping = PresetKeys({{"A", "Q"}});
    auto* First = NewObject<UOstraInputPreset>();
    auto* Second = NewObject<UOstraInputPreset>();
    auto* Third = NewObject<UOstraInputPreset>();
    First->Parent = Second;
    Second->Parent = Third;
    // First leads into the loop between Second and Third but is not part of it. A check that looks
    // only for a return to the starting preset would catch Self and run forever here.
    Third->Parent = Second;
    First->PresetMapping = PresetKeys({{"A", "Q"}});

    for (const UOstraInputPreset* Preset : {Self, First})
    {
        // The entry put in beforehand makes a partial write visible: a failed build must not add A
        // or drop C.
        FPresetMap Output = PresetKeys({{"C", "R"}});
        EXPECT_FALSE(Preset->GetBuiltPresetMapping(Output));
        EXPECT_EQ(KeyNames(Output), (std::map<FName, FName>{{"C", "R"}})) << "Output is left untouched";
    }
}

TEST(InputPresetTest, TheKeyProfileAnswersNoKeysForAMappingThatIsNotPlayerMappable)
{
    auto* Profile = NewObject<UOstraKeyProfile>();
    // A default mapping carries no player-mappable settings. Although it has a key, the profile
    // must answer 0 and leave the list empty instead of handing that key back.
    FEnhancedActionKeyMapping Mapping;
    Mapping.Key = EKeys::SpaceBar;
    std::vector<FKey> Keys;
    EXPECT_EQ(Profile->GetPlayerMappedKeysForRebuildControlMappings(Mapping, Keys), 0);
    EXPECT_TRUE(Keys.empty());
}
