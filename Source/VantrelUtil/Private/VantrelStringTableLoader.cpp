#include "VantrelStringTableLoader.h"
#include "Content/StringTable.h"
#include "Object/ClassRegistration.h"
#include "VantrelStringTableSettings.h"

QS_IMPLEMENT_CLASS(UVantrelStringTableSettings, "VantrelUtil", [](auto& C) {
    C.Config("Game");
    C.ConfigProperty("InteractionStringTable", &UVantrelStringTableSettings::InteractionStringTable);
    C.ConfigProperty("TraversalStringTable", &UVantrelStringTableSettings::TraversalStringTable);
    C.ConfigProperty("ToastStringTable", &UVantrelStringTableSettings::ToastStringTable);
})

QS_IMPLEMENT_STRUCT(FLoadedStringTable, "VantrelUtil", [](auto& S) { S.Property("StringTable", &FLoadedStringTable::StringTable, EPropertyFlags::Transient); })

QS_IMPLEMENT_CLASS(UVantrelStringTableLoader, "VantrelUtil", [](auto& C) {
    C.Property("InteractionStringTable", &UVantrelStringTableLoader::InteractionStringTable, EPropertyFlags::Transient);
    C.Property("TraversalStringTable", &UVantrelStringTableLoader::TraversalStringTable, EPropertyFlags::Transient);
    C.Property("ToastStringTable", &UVantrelStringTableLoader::ToastStringTable, EPropertyFlags::Transient);
})

namespace
{
FLoadedStringTable FindLoaded(const TSoftObjectPtr<UStringTable>& Setting)
{
    FLoadedStringTable Loaded;
    if (UStringTable* Table = Setting.IsNull() ? nullptr : Setting.Get())
    {
        Loaded.StringTable = Table;
        Loaded.TableId = Table->GetStringTableId();
    }
    return Loaded;
}
} // namespace

void UVantrelStringTableLoader::Initialize(FSubsystemCollectionBase& Collection)
{
    UGameInstanceSubsystem::Initialize(Collection);
    const UVantrelStringTableSettings* Settings = GetDefault<UVantrelStringTableSettings>();
    InteractionStringTable = FindLoaded(Settings->InteractionStringTable);
    TraversalStringTable = FindLoaded(Settings->TraversalStringTable);
    ToastStringTable = FindLoaded(Settings->ToastStringTable);
}
