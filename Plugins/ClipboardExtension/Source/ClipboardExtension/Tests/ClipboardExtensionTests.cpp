/*
 * Checks the module's registration and a copy-and-read round trip, including an empty text and a
 * clipboard that is busy.
 */
#include "ClipboardExtensionBPLibrary.h"
#include "Core/ModuleManager.h"
#include "Core/PlatformApplicationMisc.h"

#include <gtest/gtest.h>

TEST(ClipboardExtension, ReadsBackWhatWasCopiedAndNothingWhileAnotherApplicationHoldsTheClipboard)
{
    EXPECT_TRUE(FModuleManager::Get().IsModuleRegistered("ClipboardExtension"));
    // Clears text left by earlier tests, so the first read can expect an empty result.
    FPlatformApplicationMisc::ResetClipboard();
    EXPECT_EQ(UClipboardExtensionBPLibrary::GetClipboard(), "");
    UClipboardExtensionBPLibrary::CopyToClipboard("(X=1,Y=2)");
    EXPECT_EQ(UClipboardExtensionBPLibrary::GetClipboard(), "(X=1,Y=2)");
    FPlatformApplicationMisc::SetClipboardBusy(true);
    EXPECT_EQ(UClipboardExtensionBPLibrary::GetClipboard(), "");
    // The busy flag outlives this call, so it is lifted before the next copy.
    FPlatformApplicationMisc::SetClipboardBusy(false);
    UClipboardExtensionBPLibrary::CopyToClipboard("");
    EXPECT_EQ(UClipboardExtensionBPLibrary::GetClipboard(), "");
    FPlatformApplicationMisc::ResetClipboard();
}
