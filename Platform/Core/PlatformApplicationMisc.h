#pragma once
// The application layer's system services. The clipboard is a record kept in the process (there is no
// desktop): what was copied last is what a paste reads, and tests can make it busy, as when another
// application holds it open. Any thread.
#include "Core/CoreTypes.h"

namespace FPlatformApplicationMisc
{
// Replaces the clipboard's text (an empty text empties it). Nothing changes while the clipboard is busy.
void ClipboardCopy(std::string_view Text);
// The clipboard's text; empty while the clipboard is busy or holds no text.
void ClipboardPaste(FString& OutText);

// The stand-in's controls: another application holding the clipboard open, and how many copies were made.
void SetClipboardBusy(bool bBusy);
int32 GetClipboardCopyCount();
// Empties the clipboard and clears the controls (between tests).
void ResetClipboard();
} // namespace FPlatformApplicationMisc
