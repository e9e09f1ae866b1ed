#pragma once
// Lets scripts put text on the system clipboard.
#include "Object/BlueprintFunctionLibrary.h"

class UCopyToClipboardBPLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UCopyToClipboardBPLibrary, UBlueprintFunctionLibrary)
public:
    // Replaces the clipboard's text (an empty text empties it).
    static void CopyToClipboard(const FString& Text);
};
