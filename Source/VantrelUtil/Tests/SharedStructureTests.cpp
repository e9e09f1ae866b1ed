/*
 * Checks shared structures from two sides: the values a default-constructed C++ object holds, and
 * what the reflection system reports when the structure is looked up by name. The two can differ,
 * because a C++ member is not necessarily a reflected property.
 */
#include "Object/Class.h"
#include "VantrelBlueprintFunctionLibrary.h"
#include "VantrelStringTableLoader.h"
#include "VantrelUtilTypes.h"

#include <gtest/gtest.h>

TEST(SharedStructures, CollisionFinderGridParamsAreReflectedWithTheirDefaults)
{
    const FCollisionFinderGridParams Params;
    EXPECT_FLOAT_EQ(Params.InitialZOffset, 0.0f);
    EXPECT_FLOAT_EQ(Params.HorizontalPositionOffset, 100.0f);
    EXPECT_FLOAT_EQ(Params.VerticalLevelsOffset, 25.0f);
    EXPECT_EQ(Params.HorizontalPositionLevels, 3);
    EXPECT_EQ(Params.AdditionalVerticalLevels, 0);
    EXPECT_FLOAT_EQ(Params.RotationAngleStep, 15.0f);
    const UScriptStruct* Struct = UScriptStruct::FindStruct("/Script/VantrelUtil.CollisionFinderGridParams");
    ASSERT_NE(Struct, nullptr);
    std::vector<FString> Names;
    for (const FProperty* Property : Struct->GetAllProperties())
    {
        Names.push_back(Property->GetName());
    }
    // Comparing vectors fixes the order of the properties as well as their names, so reordering
    // them fails here.
    EXPECT_EQ(Names, (std::vector<FString>{"InitialZOffset", "HorizontalPositionOffset", "VerticalLevelsOffset", "HorizontalPositionLevels",
                                            "AdditionalVerticalLevels", "RotationAngleStep"}));
}

// The two fields of the spawn data exist in C++ and start at 0, but reflection must list no
// properties for the structure.
TEST(SharedStructures, TheOpaqueAndBindingStructuresAreReflectedWithoutMembers)
{
    const FCharacterToSpawnData Data;
    EXPECT_EQ(Data.First, 0u);
    EXPECT_EQ(Data.Second, 0u);
    for (const char* Name : {"CharacterToSpawnData", "QSActorsBindingData"})
    {
        // Finds the structure by its short name, whereas the test above uses the full script path.
        const UScriptStruct* Struct = UScriptStruct::FindStruct(Name);
        ASSERT_NE(Struct, nullptr) << Name;
        EXPECT_TRUE(Struct->GetAllProperties().empty()) << Name;
    }
    EXPECT_NE(UScriptStruct::FindStruct("LoadedStringTable"), nullptr);
}
