// A flag set reflected as a property reads and writes exactly as the raw mask it replaced.
#include "Object/EnumFlagsProperty.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace
{
enum class EPropertyTestFlag : uint8
{
    Low = 0x1,
    High = 0x80,
};
using FPropertyTestFlags = TEnumFlags<EPropertyTestFlag>;
} // namespace

TEST(EnumFlagsPropertyTest, ReadsAndWritesAsTheUnderlyingInteger)
{
    const FPropertyType& Flags = PropertyTypeOf<FPropertyTestFlags>();
    const FPropertyType& Byte = PropertyTypeOf<uint8>();
    EXPECT_EQ(Flags.GetTypeName(), Byte.GetTypeName());
    EXPECT_EQ(Flags.GetValueSize(), 1u);

    const FPropertyTestFlags Set{EPropertyTestFlag::Low, EPropertyTestFlag::High};
    const uint8 Raw = 0x81;
    FString FlagsText, ByteText;
    Flags.ExportText(FlagsText, &Set);
    Byte.ExportText(ByteText, &Raw);
    EXPECT_EQ(FlagsText, ByteText);
    nlohmann::json FlagsJson, ByteJson;
    Flags.ExportJson(FlagsJson, &Set);
    Byte.ExportJson(ByteJson, &Raw);
    EXPECT_EQ(FlagsJson, ByteJson);

    FPropertyTestFlags Read;
    FPropertyImportContext Context;
    ASSERT_TRUE(Flags.ImportText(FlagsText, &Read, Context)) << Context.Error;
    EXPECT_EQ(Read, Set);
    Read = {};
    ASSERT_TRUE(Flags.ImportJson(FlagsJson, &Read, Context)) << Context.Error;
    EXPECT_EQ(Read, Set);

    // A value the integer refuses is refused, and the flags keep what they held.
    EXPECT_FALSE(Flags.ImportText("300", &Read, Context));
    EXPECT_FALSE(Flags.ImportText("many", &Read, Context));
    EXPECT_EQ(Read, Set);
}
