/*
 * Connects loaded string tables with the texts that refer to them. A JSON document fills a
 * UStringTable, which is then entered in a process-wide map from id to table; FText looks keys up
 * in that map through a resolver installed during static initialization. Registering, finding and
 * unregistering normalize the id in the same way, so two spellings of a path meet in one slot.
 * Lookups share the map's mutex and changes hold it alone. A table leaves the map when its
 * destruction begins.
 */
#include "Content/StringTable.h"
#include "Content/ContentLoader.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <nlohmann/json.hpp>
#include <shared_mutex>
#include <unordered_map>

QS_IMPLEMENT_CLASS(UStringTable, "Engine")

namespace
{
struct FTables
{
    std::shared_mutex Mutex;
    std::unordered_map<FName, UStringTable*> ById;
};

FTables& Tables()
{
    // Allocated on first use and not deleted, so a lookup or an Unregister that runs during static
    // destruction still finds a live map and mutex.
    static FTables* Instance = new FTables;
    return *Instance;
}

// Ids that are paths are kept in their full form ("/Game/T/ST_X" and "/Game/T/ST_X.ST_X" are one table).
FName NormalizeId(FName Id)
{
    const FString Text = Id.ToString();
    // A leading slash marks a path: "/Game/T/ST_X" is expanded, while "Interaction" is returned as
    // it is.
    if (!Text.empty() && Text[0] == '/')
    {
        return FName(FSoftObjectPath(Text).ToString());
    }
    return Id;
}

bool ResolveEntry(FName TableId, const FString& Key, FString& OutText)
{
    FTables& T = Tables();
    std::shared_lock Lock(T.Mutex);
    const auto It = T.ById.find(NormalizeId(TableId));
    // The text is copied out under the shared lock, so a table being destroyed on another thread
    // waits in Unregister until the copy is done.
    return It != T.ById.end() && IsValid(It->second) && It->second->FindEntry(Key, OutText);
}

bool ImportStringTable(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    return static_cast<UStringTable*>(Asset)->ImportFromJson(Document, Context);
}

// The comma expression makes both calls during static initialization; the constant exists to run
// them.
[[maybe_unused]] const bool GInstalled = (FText::SetStringTableResolver(&ResolveEntry),
                                          FContentLoader::RegisterDocumentImporter(UStringTable::StaticClass(), &ImportStringTable), true);
} // namespace

UStringTable* FStringTableRegistry::FindStringTable(FName TableId)
{
    FTables& T = Tables();
    std::shared_lock Lock(T.Mutex);
    const auto It = T.ById.find(NormalizeId(TableId));
    return It == T.ById.end() || !IsValid(It->second) ? nullptr : It->second;
}

void FStringTableRegistry::Register(UStringTable* Table)
{
    if (!Table || Table->GetStringTableId().IsNone())
    {
        return;
    }
    FTables& T = Tables();
    std::unique_lock Lock(T.Mutex);
    // A later table with the same id takes the slot over from the earlier one.
    T.ById[NormalizeId(Table->GetStringTableId())] = Table;
}

void FStringTableRegistry::Unregister(UStringTable* Table)
{
    if (!Table)
    {
        return;
    }
    FTables& T = Tables();
    std::unique_lock Lock(T.Mutex);
    const auto It = T.ById.find(NormalizeId(Table->GetStringTableId()));
    // The pointer is compared as well as the id: a table whose slot was taken over must not remove
    // its successor.
    if (It != T.ById.end() && It->second == Table)
    {
        T.ById.erase(It);
    }
}

bool UStringTable::FindEntry(std::string_view Key, FString& OutText) const
{
    const auto It = Entries.find(FString(Key));
    if (It == Entries.end())
    {
        return false;
    }
    OutText = It->second;
    return true;
}

void UStringTable::EnumerateKeysAndSourceStrings(const std::function<bool(const FString&, const FString&)>& Visit) const
{
    for (const auto& [Key, Text] : Entries)
    {
        if (!Visit(Key, Text))
        {
            return;
        }
    }
}

bool UStringTable::ImportFromJson(const FJson& Document, FPropertyImportContext& Context)
{
    // The path is the default id, replaced if a "TableId" member turns up at whatever position.
    FName Id(FSoftObjectPath(this).ToString());
    for (const auto& [Member, Value] : Document.items())
    {
        // Skipped here because the last branch would refuse it as an unknown member.
        if (Member == "Class")
        {
            continue;
        }
        if (Member == "TableId" || Member == "Namespace")
        {
            if (!Value.is_string())
            {
                Context.Error = Member + " is a text";
                return false;
            }
            if (Member == "TableId")
                Id = FName(Value.get<std::string>());
            else
                Namespace = Value.get<std::string>();
        }
        else if (Member == "Entries")
        {
            if (!Value.is_object())
            {
                Context.Error = "\"Entries\" is an object of key and text";
                return false;
            }
            for (const auto& [Key, Text] : Value.items())
            {
                if (!Text.is_string())
                {
                    Context.Error = "entry " + Key + " is not a text";
                    return false;
                }
                Entries[Key] = Text.get<std::string>();
            }
        }
        else
        {
            Context.Error = "a string table has no member " + Member;
            return false;
        }
    }
    if (Id.IsNone())
    {
        Context.Error = "the table id is empty";
        return false;
    }
    // Register reads TableId, so it is set first. Both steps follow the member checks, so a
    // refused document does not enter the registry.
    TableId = Id;
    FStringTableRegistry::Register(this);
    return true;
}

void UStringTable::BeginDestroy()
{
    FStringTableRegistry::Unregister(this);
    UObject::BeginDestroy();
}
