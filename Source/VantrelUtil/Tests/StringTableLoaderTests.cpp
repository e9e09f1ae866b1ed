/*
 * Checks what the string table loader holds once a game instance runs, and how its settings are
 * read from configuration. The fixtures change the settings' class defaults before the engine
 * starts, and the tests then look at the result through Loader(). A configured table is expected
 * in the loader when it was already in memory at that moment, whether a fixture or the engine's
 * start-up packages put it there. The last test needs no engine and works on the settings and the
 * configuration cache alone.
 */
#include "Content/ContentLoader.h"
#include "Core/ConfigCache.h"
#include "Framework/GameInstance.h"
#include "VantrelStringTableLoader.h"
#include "VantrelStringTableSettings.h"
#include "VantrelUtilTestTypes.h"

#include <gtest/gtest.h>

namespace
{
class StringTableLoaderTest : public FUtilEngineTest
{
protected:
    // FUtilEngineTest::SetUp calls this after the content root is set, so Configure may already
    // load assets from the test content.
    void BeforeEngineStart() override
    {
        UVantrelStringTableSettings* Settings = ChangeDefaults<UVantrelStringTableSettings>();
        // The reload comes before Configure so that it cannot overwrite the values a fixture sets
        // there.
        Settings->ReloadConfig();
        Configure(*Settings);
    }
    virtual void Configure(UVantrelStringTableSettings&) {}

    // Dereferences without a check, so it may be used only once SetUp has started the game
    // instance.
    const UVantrelStringTableLoader& Loader() const { return *GameInstance()->GetSubsystem<UVantrelStringTableLoader>(); }
};

class StringTableLoaderWithTablesTest : public StringTableLoaderTest
{
protected:
    void Configure(UVantrelStringTableSettings& Settings) override
    {
        // The interaction table is in memory when the game instance starts; the toast table is not.
        Interaction = FContentLoader::LoadObject<UStringTable>(FSoftObjectPath("/Game/Text/ST_Interaction"));
        // The load above names the package, while this path names the object inside it; both lead
        // to the same table, as the pointer comparison in the test confirms.
        Settings.InteractionStringTable = TSoftObjectPtr<UStringTable>(FSoftObjectPath("/Game/Text/ST_Interaction.ST_Interaction"));
        Settings.ToastStringTable = TSoftObjectPtr<UStringTable>(FSoftObjectPath("/Game/Text/ST_Toasts.ST_Toasts"));
    }
    UStringTable* Interaction = nullptr;
};

// The engine's start-up packages bring the interaction table into memory before the game instance starts; a
// package that cannot be loaded is reported and the engine starts all the same.
class StringTableLoaderStartupPackagesTest : public StringTableLoaderTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The package that cannot be loaded is listed first, so finding the second one shows that
        // the failure did not end the list.
        return {{"Engine", "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Empty\n"
                           "[Engine.StartupPackages]\n+Package=/Game/Text/ST_Missing\n+Package=/Game/Text/ST_Interaction\n"}};
    }
    void Configure(UVantrelStringTableSettings& Settings) override
    {
        // Sets the path without loading anything, which leaves the start-up packages as the source
        // of the table in memory.
        Settings.InteractionStringTable = TSoftObjectPtr<UStringTable>(FSoftObjectPath("/Game/Text/ST_Interaction.ST_Interaction"));
    }
};
} // namespace

TEST_F(StringTableLoaderStartupPackagesTest, FindsATableThatTheEngineLoadedAtStartUp)
{
    const FLoadedStringTable& Loaded = Loader().GetInteractionStringTable();
    ASSERT_NE(Loaded.StringTable, nullptr);
    // The id is the table's own and differs from the asset name ST_Interaction; texts are looked
    // up by this id.
    EXPECT_EQ(Loaded.TableId, FName("UtilTestInteraction"));
    EXPECT_EQ(FText::FromStringTable(Loaded.TableId, "DefaultInteractionPrompt").ToString(), "Interact");
}

TEST_F(StringTableLoaderTest, WithoutSettingsTheThreeTablesStayEmpty)
{
    // The base fixture's Configure changes nothing, so no table path is set beyond what the
    // configuration gives.
    for (const FLoadedStringTable* Table : {&Loader().GetInteractionStringTable(), &Loader().GetTraversalStringTable(), &Loader().GetToastStringTable()})
    {
        EXPECT_EQ(Table->StringTable, nullptr);
        EXPECT_TRUE(Table->TableId.IsNone());
    }
}

TEST_F(StringTableLoaderWithTablesTest, KeepsTheConfiguredTablesInMemoryAndLoadsNoOthers)
{
    // Stops here if the preload failed; otherwise two null pointers would pass the comparison
    // below.
    ASSERT_NE(Interaction, nullptr);
    const FLoadedStringTable& Loaded = Loader().GetInteractionStringTable();
    EXPECT_EQ(Loaded.StringTable, Interaction);
    EXPECT_EQ(Loaded.TableId, FName("UtilTestInteraction"));
    EXPECT_EQ(FText::FromStringTable(Loaded.TableId, "DefaultInteractionPrompt").ToString(), "Interact");

    // The toast table was not in memory: it stays empty and is not loaded.
    EXPECT_EQ(Loader().GetToastStringTable().StringTable, nullptr);
    EXPECT_TRUE(Loader().GetToastStringTable().TableId.IsNone());
    // ResolveObject looks the object up in memory without loading it, so the check does not
    // disturb what it measures.
    EXPECT_EQ(FSoftObjectPath("/Game/Text/ST_Toasts.ST_Toasts").ResolveObject(), nullptr);
    EXPECT_EQ(Loader().GetTraversalStringTable().StringTable, nullptr);
}

TEST(StringTableSettings, ReadTheirSectionOfTheGameConfiguration)
{
    // One path is bare and one is quoted, and both must read as the same kind of value. The toast
    // key is left out so that its setting stays null.
    FConfigCache::Get().SetFileText("Game", "[/Script/VantrelUtil.VantrelStringTableSettings]\n"
                                            "InteractionStringTable=/Game/Text/ST_Interaction.ST_Interaction\n"
                                            "TraversalStringTable=\"/Game/Text/ST_Traversal.ST_Traversal\"\n");
    UVantrelStringTableSettings* Settings = GetMutableDefault<UVantrelStringTableSettings>();
    Settings->LoadConfig();
    EXPECT_EQ(Settings->InteractionStringTable.ToString(), "/Game/Text/ST_Interaction.ST_Interaction");
    EXPECT_EQ(Settings->TraversalStringTable.ToString(), "/Game/Text/ST_Traversal.ST_Traversal");
    EXPECT_TRUE(Settings->ToastStringTable.IsNull());
    // The default object and the configuration cache are shared by the whole process, so both are
    // put back for the tests that follow.
    Settings->InteractionStringTable.Reset();
    Settings->TraversalStringTable.Reset();
    FConfigCache::Get().Reset();
}
