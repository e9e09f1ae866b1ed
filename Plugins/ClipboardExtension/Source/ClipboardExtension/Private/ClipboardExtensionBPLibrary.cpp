/*
 * Passes text straight to and from the platform clipboard functions and keeps no copy, so a read
 * reflects the clipboard as it is at that moment.
 */
#include "ClipboardExtensionBPLibrary.h"
#include "Core/ModuleManager.h"
#include "Core/PlatformApplicationMisc.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, ClipboardExtension)
QS_IMPLEMENT_CLASS(UClipboardExtensionBPLibrary, "ClipboardExtension")

void UClipboardExtensionBPLibrary::CopyToClipboard(const FString& text) { FPlatformApplicationMisc::ClipboardCopy(text); }

FString UClipboardExtensionBPLibrary::GetClipboard()
{
    FString Text;
    FPlatformApplicationMisc::ClipboardPaste(Text);
    return Text;
}
