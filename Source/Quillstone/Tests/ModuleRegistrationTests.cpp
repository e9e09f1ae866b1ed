/*
 * Checks what the game's modules set up by themselves: which modules are registered, the project
 * name, the content archive key delegate, and the shared names and tags. The module test loads
 * every listed module and unloads them again at its end. The key test feeds settings text to the
 * configuration cache and runs the delegate after each change, so the delegate has to read the
 * setting anew on every call.
 */
#include "Core/ConfigCache.h"
#include "Core/CoreDelegates.h"
#include "Core/Log.h"
#include "Core/ModuleManager.h"
#include "QuillstoneNames.h"
#include "VantrelSystemNames.h"
#include "VantrelPlayerTags.h"

#include <gtest/gtest.h>

TEST(GameModules, AreRegisteredByNameBeforeTheEngineStartsAndMadeOnlyWhenLoaded)
{
    struct FRow
    {
        const char* Name;
        bool bGameModule;
    };
    const FRow Rows[] = {
        {"OstraUtils", false},          {"OstraDebugUtils", false}, {"OstraDebugService", false}, {"OstraSequencerUtils", false},
        {"OstraFramegenInitModule", false}, {"OstraPSOUsageMask", false}, {"VantrelSystem", true},     {"VantrelDebug", true},
        {"VantrelNanitePrefetch", false}, {"VantrelPGOCollector", false}, {"Quillstone", true},
    };
    FModuleManager& Manager = FModuleManager::Get();
    // Goes through all the rows before the first load, so loading one module cannot disturb the
    // "not loaded" answer of another. It also means that nothing run earlier in the process may
    // leave one of these modules loaded.
    for (const FRow& Row : Rows)
    {
        EXPECT_TRUE(Manager.IsModuleRegistered(Row.Name)) << Row.Name;
        EXPECT_FALSE(Manager.IsModuleLoaded(Row.Name)) << Row.Name;
    }
    for (const FRow& Row : Rows)
    {
        IModuleInterface* Module = Manager.LoadModule(Row.Name);
        ASSERT_NE(Module, nullptr) << Row.Name;
        EXPECT_EQ(Module->IsGameModule(), Row.bGameModule) << Row.Name;
        EXPECT_TRUE(Module->SupportsDynamicReloading()) << Row.Name;
        EXPECT_TRUE(Module->SupportsAutomaticShutdown()) << Row.Name;
    }
    // Leaves the modules unloaded, as the check at the top needs when the tests are repeated in
    // one process.
    Manager.UnloadAllModules();
}

TEST(PrimaryGameModule, NamesTheProjectAtStaticInitialisation) { EXPECT_EQ(FCoreDelegates::ProjectName(), "Quillstone"); }

TEST(PrimaryGameModule, TakesTheContentArchiveKeyFromItsSetting)
{
    std::array<uint8, 32> Key{};
    auto& Delegate = FCoreDelegates::GetContentArchiveKeyDelegate();
    ASSERT_TRUE(Delegate.IsBound());
    FConfigCache::Get().SetFileText("Crypto", "[/Script/CryptoKeys.CryptoKeysSettings]\nEncryptionKey=\n");
    EXPECT_FALSE(Delegate.Execute(Key)); // our content is not encrypted
    // 32 bytes 0x00..0x1f in base64.
    FConfigCache::Get().SetFileText("Crypto", "[/Script/CryptoKeys.CryptoKeysSettings]\nEncryptionKey=AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\n");
    ASSERT_TRUE(Delegate.Execute(Key));
    for (size_t I = 0; I < Key.size(); ++I)
    {
        EXPECT_EQ(Key[I], uint8(I));
    }
    // Capturing starts after the first two settings, so the count of 2 below covers just the two
    // malformed keys, one message each.
    FLogCapture Capture;
    FConfigCache::Get().SetFileText("Crypto", "[/Script/CryptoKeys.CryptoKeysSettings]\nEncryptionKey=AAEC\n");
    // Valid base64 but too short: four characters carry three bytes, not 32.
    EXPECT_FALSE(Delegate.Execute(Key));
    FConfigCache::Get().SetFileText("Crypto", "[/Script/CryptoKeys.CryptoKeysSettings]\nEncryptionKey=not*base64\n");
    EXPECT_FALSE(Delegate.Execute(Key));
    EXPECT_EQ(Capture.Count("content-archive key"), 2);
}

TEST(StartupNames, CompareIgnoringCaseAndKeepTheirSpaces)
{
    // Compared as FName, which ignores case. The next lines compare the text instead, so that the
    // spaces inside the names are checked.
    EXPECT_EQ(QuillstoneNames::PinIn, FName("in"));
    EXPECT_EQ(QuillstoneNames::PinVideoStarted.ToString(), "Video Started");
    EXPECT_EQ(QuillstoneNames::ActorToPickUp.ToString(), "Actor To Pick Up");
    EXPECT_EQ(QuillstoneNames::FollowSplinePathTask.ToString(), "UBTTask_FollowSplinePath");
    EXPECT_EQ(VantrelSystemNames::Undefined, "<undefined>");
}

TEST(StartupNames, TheSystemModulesTagCopiesHoldTheSharedTags)
{
    EXPECT_EQ(VantrelSystemTags::MoveFast, TAG_Player_Input_MoveFast.GetTag());
    EXPECT_EQ(VantrelSystemTags::BlockTraversal.GetTagName(), FName("Player.Input.BlockTraversal"));
    EXPECT_TRUE(VantrelSystemTags::BlockSprinting.IsValid());
}
