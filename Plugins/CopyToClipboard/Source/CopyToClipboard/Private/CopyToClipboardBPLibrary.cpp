/*
 * Hands the text unchanged to the platform's clipboard function and registers the module and its
 * library class.
 */
#include "CopyToClipboardBPLibrary.h"
#include "Core/ModuleManager.h"
#include "Core/PlatformApplicationMisc.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, CopyToClipboard)
QS_IMPLEMENT_CLASS(UCopyToClipboardBPLibrary, "CopyToClipboard")

void UCopyToClipboardBPLibrary::CopyToClipboard(const FString& Text) { FPlatformApplicationMisc::ClipboardCopy(Text); }
