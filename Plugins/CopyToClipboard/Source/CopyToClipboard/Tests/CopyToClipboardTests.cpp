/*
 * Checks the module's registration and reads the clipboard back through the platform layer, as the
 * library itself only writes.
 */
#include "CopyToClipboardBPLibrary.h"
#include "Core/ModuleManager.h"
#include "Core/PlatformApplicationMisc.h"

#include <gtest/gtest.h>

TEST(CopyToClipboard, PutsTheTextOnTheClipboardAndAnEmptyTextEmptiesIt)
{
    EXPECT_TRUE(FModuleManager::Get().IsModuleRegistered("CopyToClipboard"));
    FPlatformApplicationMisc::ResetClipboard();
    FString Pasted;
    UCopyToClipboardBPLibrary::CopyToClipboard("Wolf pelt \xC3\x97 3");
    FPlatformApplicationMisc::ClipboardPaste(Pasted);
    EXPECT_EQ(Pasted, "Wolf pelt \xC3\x97 3");
    UCopyToClipboardBPLibrary::CopyToClipboard("");
    // Pasted still holds the earlier text here, so an empty result shows that the paste overwrote
    // it.
    FPlatformApplicationMisc::ClipboardPaste(Pasted);
    EXPECT_EQ(Pasted, "");
    FPlatformApplicationMisc::ResetClipboard();
}
