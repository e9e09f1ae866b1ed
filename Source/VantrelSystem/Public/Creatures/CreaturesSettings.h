#pragma once
// Where the creatures' data lives (configuration file "Game").
#include "Content/DataTable.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UCreaturesSettings : public UDeveloperSettings
{
    QS_CLASS(UCreaturesSettings, UDeveloperSettings)
public:
    // The row names of the creatures table, in the table's order (empty without a table).
    static std::vector<FName> GetCreatureTypes();

    // Rows of FCreatureEntry by creature type.
    TSoftObjectPtr<UDataTable> CreaturesTable;
    // The curve table of the escape-chance presets.
    TSoftObjectPtr<UObject> CreaturesEscapeChanceTable;
};
