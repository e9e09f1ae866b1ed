#pragma once
// Keeps the configured string tables for the life of the game instance, so that code anywhere builds texts from
// their keys: FText::FromStringTable(Loader->GetInteractionStringTable().TableId, "DefaultInteractionPrompt").
#include "Framework/Subsystems.h"

class UStringTable;

// A configured table as the game instance found it: none and an empty id when it was not in memory.
struct FLoadedStringTable
{
    QS_STRUCT(FLoadedStringTable)

    UStringTable* StringTable = nullptr;
    FName TableId;
};

class UVantrelStringTableLoader : public UGameInstanceSubsystem
{
    QS_CLASS(UVantrelStringTableLoader, UGameInstanceSubsystem)
public:
    // Finds the configured tables among those in memory; nothing is loaded and nothing reported.
    void Initialize(FSubsystemCollectionBase& Collection) override;

    const FLoadedStringTable& GetInteractionStringTable() const { return InteractionStringTable; }
    const FLoadedStringTable& GetTraversalStringTable() const { return TraversalStringTable; }
    const FLoadedStringTable& GetToastStringTable() const { return ToastStringTable; }

private:
    FLoadedStringTable InteractionStringTable;
    FLoadedStringTable TraversalStringTable;
    FLoadedStringTable ToastStringTable;
};
