// The UI groups' extra texture LOD bias and the virtual-texture pool lookup with the console pools' switch.
#include "Core/ConsoleManager.h"
#include "Render/TextureGroups.h"
#include "Render/VirtualTexturePools.h"

#include <gtest/gtest.h>

namespace
{
class TexturesAndPoolsTest : public testing::Test
{
protected:
    // Restores the process-wide variables, so the order in which tests run does not matter.
    void TearDown() override
    {
        for (const char* Name : {"r.UITextureLODBias", "ov.StreamableUITextureLODBias", "ov.VT.UseConsolePools"})
        {
            FConsoleManager::Get().FindVariable(Name)->ResetToDefault();
        }
    }
    // A failed assertion here returns from this helper only; the calling test records the failure
    // and carries on.
    static void Set(const char* Name, const char* Value) { ASSERT_TRUE(FConsoleManager::Get().FindVariable(Name)->Set(Value, EConsoleSetBy::Console)); }
};
} // namespace

TEST_F(TexturesAndPoolsTest, StreamableUITexturesAddBothBiasesAndUITexturesOnlyTheUIOne)
{
    Set("r.UITextureLODBias", "1");
    Set("ov.StreamableUITextureLODBias", "2");
    // The streamable group gets 1 + 2 = 3, the UI group just the 1.
    EXPECT_EQ(TextureGroups::GetExtraLODBias(ETextureGroup::TEXTUREGROUP_Project09), 3);
    EXPECT_EQ(TextureGroups::GetExtraLODBias(ETextureGroup::TEXTUREGROUP_UI), 1);
    EXPECT_EQ(TextureGroups::GetExtraLODBias(ETextureGroup::TEXTUREGROUP_World), 0);
    // Added to the texture's own bias, then held to its mips.
    EXPECT_EQ(TextureGroups::ComputeLODBias(ETextureGroup::TEXTUREGROUP_Project09, 1, 10), 4);
    // Own bias 1 plus 3 makes 4, but three mips allow at most 2. In the next line -5 + 1 = -4 is
    // raised to 0.
    EXPECT_EQ(TextureGroups::ComputeLODBias(ETextureGroup::TEXTUREGROUP_Project09, 1, 3), 2);
    EXPECT_EQ(TextureGroups::ComputeLODBias(ETextureGroup::TEXTUREGROUP_UI, -5, 10), 0);
    EXPECT_EQ(TextureGroups::ComputeLODBias(ETextureGroup::TEXTUREGROUP_World, 2, 10), 2);
}

TEST_F(TexturesAndPoolsTest, APoolIsFoundTransientFirstThenInTheSwitchedListLastEntryFirstWithItsFallbacks)
{
    FVirtualTexturePoolConfig Config;
    Config.DefaultSizeInMegabyte = 48;
    // Each entry lists formats, smallest tile size, largest tile size (0 for no limit) and
    // megabytes. The two entries without formats carry different sizes, 16 and 24, so the result
    // shows which one served as the fallback.
    Config.Pools = {{{}, 0, 0, 16}, {{1, 2}, 0, 0, 20}, {{1, 2}, 128, 256, 30}, {{}, 0, 0, 24}};
    Config.ConsolePools = {};
    Config.TransientPools = {{{7}, 0, 0, 8}};

    EXPECT_EQ(Config.FindPoolConfig({1, 2}, 128).SizeInMegabyte, 30) << "the last match wins";
    // 512 exceeds the 256 limit of the 30 MB entry, so the search moves on to the 20 MB one, which
    // has no upper limit.
    EXPECT_EQ(Config.FindPoolConfig({1, 2}, 512).SizeInMegabyte, 20) << "above the last one's tile sizes";
    EXPECT_EQ(Config.FindPoolConfig({2, 1}, 128).SizeInMegabyte, 24) << "formats in another order: the first fallback met, from the end";
    EXPECT_EQ(Config.FindPoolConfig({7}, 64).SizeInMegabyte, 8) << "a transient pool first";

    Set("ov.VT.UseConsolePools", "1");
    const FVirtualTextureSpacePoolConfig Default = Config.FindPoolConfig({1, 2}, 128);
    EXPECT_EQ(Default.SizeInMegabyte, 48) << "an empty console list: the default entry";
    EXPECT_TRUE(Default.Formats.empty());
    EXPECT_EQ(Config.FindPoolConfig({7}, 64).SizeInMegabyte, 8) << "transient pools still match";
    // The entry without formats has size 0 and so cannot be a fallback; formats {3} therefore end
    // at the default 48.
    Config.ConsolePools = {{{1, 2}, 0, 0, 40}, {{}, 0, 0, 0}};
    EXPECT_EQ(Config.FindPoolConfig({1, 2}, 128).SizeInMegabyte, 40);
    EXPECT_EQ(Config.FindPoolConfig({3}, 128).SizeInMegabyte, 48) << "a fallback needs a size";
}
