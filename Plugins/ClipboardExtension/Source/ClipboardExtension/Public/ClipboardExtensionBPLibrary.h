#pragma once
// Lets scripts write text to, and read text from, the system clipboard.
#include "Object/BlueprintFunctionLibrary.h"

class UClipboardExtensionBPLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UClipboardExtensionBPLibrary, UBlueprintFunctionLibrary)
public:
    // Replaces the clipboard's text (an empty text empties it).
    static void CopyToClipboard(const FString& text);
    // The clipboard's text; empty when the clipboard cannot be opened or holds no text.
    static FString GetClipboard();
};
