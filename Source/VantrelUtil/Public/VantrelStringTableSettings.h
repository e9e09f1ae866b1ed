#pragma once
// The string tables that native code builds texts from (configuration file "Game",
// section [/Script/VantrelUtil.VantrelStringTableSettings]).
#include "Content/StringTable.h"
#include "Object/DeveloperSettings.h"

class UVantrelStringTableSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelStringTableSettings, UDeveloperSettings)
public:
    // Prompts of interactions ("DefaultInteractionPrompt", ...).
    TSoftObjectPtr<UStringTable> InteractionStringTable;
    // Texts of traversal actions.
    TSoftObjectPtr<UStringTable> TraversalStringTable;
    // Texts of toast messages.
    TSoftObjectPtr<UStringTable> ToastStringTable;
};
