/*
 * Looks up three string tables named in the Game config and keeps them on a game instance
 * subsystem. Initialize reads the default settings object and passes each soft pointer through
 * FindLoaded, which pairs the table with its id.
 */
#include "VantrelStringTableLoader.h"
#include "Content/StringTable.h"
#include "Object/ClassRegistration.h"
#include "VantrelStringTableSettings.h"

QS_IMPLEMENT_CLASS(UVantrelStringTableSettings, "VantrelUtil", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, InteractionStringTable);
    QS_CONFIG_PROPERTY(C, TraversalStringTable);
    QS_CONFIG_PROPERTY(C, ToastStringTable);
})

QS_IMPLEMENT_STRUCT(FLoadedStringTable, "VantrelUtil", [](auto& S) { QS_PROPERTY(S, StringTable, EPropertyFlags::Transient); })

QS_IMPLEMENT_CLASS(UVantrelStringTableLoader, "VantrelUtil", [](auto& C) {
    QS_PROPERTY(C, InteractionStringTable, EPropertyFlags::Transient);
    QS_PROPERTY(C, TraversalStringTable, EPropertyFlags::Transient);
    QS_PROPERTY(C, ToastStringTable, EPropertyFlags::Transient);
})

namespace
{
FLoadedStringTable FindLoaded(const TSoftObjectPtr<UStringTable>& Setting)
{
    FLoadedStringTable Loaded;
    // An unset setting and one that yields no table end the same way: a default-constructed
    // result, with no error raised. Users have to check StringTable before relying on it.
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
    // The base class is initialized before any table is stored.
    UGameInstanceSubsystem::Initialize(Collection);
    const UVantrelStringTableSettings* Settings = GetDefault<UVantrelStringTableSettings>();
    InteractionStringTable = FindLoaded(Settings->InteractionStringTable);
    TraversalStringTable = FindLoaded(Settings->TraversalStringTable);
    ToastStringTable = FindLoaded(Settings->ToastStringTable);
}
