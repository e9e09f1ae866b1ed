/*
 * Keeps table rows as separately allocated blocks that the reflected row structure builds, copies
 * and destroys, and fills them from JSON documents. Rows owns the blocks and gives the order,
 * while RowIndex maps a name to a position in Rows, so the two must change together. RowStruct has
 * to stay the same while rows exist, because it also knows how to destroy them. Typed lookups
 * check the structure first and then cast the raw block.
 */
#include "Content/DataTable.h"
#include "Content/ContentLoader.h"
#include "Object/ClassRegistration.h"

#include <new>
#include <nlohmann/json.hpp>

QS_IMPLEMENT_STRUCT(FTableRowBase, "Engine")
QS_IMPLEMENT_CLASS(UDataTable, "Engine")
QS_IMPLEMENT_STRUCT(FDataTableRowHandle, "Engine", [](auto& S) {
    QS_PROPERTY(S, DataTable);
    QS_PROPERTY(S, RowName);
})

namespace
{
bool ImportDataTable(UObject* Asset, const FJson& Document, FPropertyImportContext& Context)
{
    return static_cast<UDataTable*>(Asset)->ImportFromJson(Document, Context);
}

// The initializer runs the registration before main or on loading the module; the comma expression
// only gives it a value to store.
[[maybe_unused]] const bool GDataTableImporterRegistered = (FContentLoader::RegisterDocumentImporter(UDataTable::StaticClass(), &ImportDataTable), true);
} // namespace

UDataTable::~UDataTable() { EmptyTable(); }

void* UDataTable::NewRow() const
{
    // The block is allocated with the structure's alignment, and FreeRow must pass the same
    // alignment back to the matching delete.
    void* Memory = ::operator new(RowStruct->GetStructureSize(), std::align_val_t(RowStruct->GetOps().Alignment));
    RowStruct->InitializeStruct(Memory);
    return Memory;
}

void UDataTable::FreeRow(void* Memory) const
{
    RowStruct->DestroyStruct(Memory);
    ::operator delete(Memory, std::align_val_t(RowStruct->GetOps().Alignment));
}

void UDataTable::EmptyTable()
{
    // With no rows the loop never touches RowStruct, so emptying also works on a table that has no
    // structure yet.
    for (const FRow& Row : Rows)
    {
        FreeRow(Row.Memory);
    }
    Rows.clear();
    RowIndex.clear();
}

void UDataTable::SetRowStruct(const UScriptStruct* Struct)
{
    // Old rows must be destroyed by the structure that built them, so this comes before RowStruct
    // changes.
    EmptyTable();
    RowStruct = Struct;
}

bool UDataTable::CheckRowType(const UScriptStruct* Wanted, std::string_view ContextString) const
{
    if (RowStruct && RowStruct->IsChildOf(Wanted))
    {
        return true;
    }
    // A string_view need not end in a zero, hence the length passed for "%.*s".
    QS_LOG(LogContent, Error, "%.*s: table %s holds rows of %s, not %s", int(ContextString.size()), ContextString.data(), GetPathName().c_str(),
           RowStruct ? RowStruct->GetName().c_str() : "no structure", Wanted->GetName().c_str());
    return false;
}

void* UDataTable::FindRowUnchecked(FName RowName) const
{
    const auto It = RowIndex.find(RowName);
    // The index holds positions, which stay right when Rows grows. Row pointers handed out survive
    // growth too, since each row has its own block.
    return It == RowIndex.end() ? nullptr : Rows[It->second].Memory;
}

void* UDataTable::FindRowChecked(FName RowName, std::string_view ContextString, bool bWarnIfRowMissing) const
{
    void* Row = FindRowUnchecked(RowName);
    if (!Row && bWarnIfRowMissing)
    {
        QS_LOG(LogContent, Warning, "%.*s: table %s has no row %s", int(ContextString.size()), ContextString.data(), GetPathName().c_str(),
               RowName.ToString().c_str());
    }
    return Row;
}

std::vector<FName> UDataTable::GetRowNames() const
{
    std::vector<FName> Names;
    Names.reserve(Rows.size());
    for (const FRow& Row : Rows)
    {
        Names.push_back(Row.Name);
    }
    return Names;
}

bool UDataTable::AddRowFrom(FName RowName, const UScriptStruct* Struct, const void* Source)
{
    // The source must be of the table's structure or one derived from it; copying from a mere base
    // would read members the source does not have.
    if (RowName.IsNone() || !RowStruct || !Struct || !Struct->IsChildOf(RowStruct) || !Source)
    {
        QS_LOG(LogContent, Error, "%s: AddRow: row %s must be a named %s", GetPathName().c_str(), RowName.ToString().c_str(),
               RowStruct ? RowStruct->GetName().c_str() : "row of a table with a row structure");
        return false;
    }
    // A row of a derived structure keeps only the members of the table's structure.
    if (void* Existing = FindRowUnchecked(RowName))
    {
        // The copy goes into the existing block, so pointers to this row stay valid and see the
        // new values.
        RowStruct->CopyScriptStruct(Existing, Source);
        return true;
    }
    void* Memory = NewRow();
    RowStruct->CopyScriptStruct(Memory, Source);
    // Taken before the push, Rows.size() is the position the new row will get: 0 for the first, 1
    // for the second.
    RowIndex.emplace(RowName, Rows.size());
    Rows.push_back({RowName, Memory});
    return true;
}

bool UDataTable::ImportFromJson(const FJson& Document, FPropertyImportContext& Context)
{
    // Members and structure are checked before the table is touched, so a document refused up to
    // SetRowStruct leaves the old rows in place.
    for (const auto& [Member, Value] : Document.items())
    {
        if (Member != "Class" && Member != "RowStruct" && Member != "Rows")
        {
            Context.Error = "a data table has no member " + Member;
            return false;
        }
    }
    const auto StructIt = Document.find("RowStruct");
    if (StructIt == Document.end() || !StructIt->is_string())
    {
        Context.Error = "a data table names its \"RowStruct\"";
        return false;
    }
    const UScriptStruct* Struct = UScriptStruct::FindStruct(StructIt->get<std::string>());
    if (!Struct)
    {
        Context.Error = "unknown row structure " + StructIt->get<std::string>();
        return false;
    }
    SetRowStruct(Struct);
    const auto RowsIt = Document.find("Rows");
    if (RowsIt == Document.end())
    {
        // A document without "Rows" is a valid empty table.
        return true;
    }
    if (!RowsIt->is_array())
    {
        Context.Error = "\"Rows\" is an array of rows, each with its \"RowName\"";
        return false;
    }
    Rows.reserve(RowsIt->size());
    for (const FJson& RowJson : *RowsIt)
    {
        // A row that is not an object gets the end iterator, so it fails the same test as an
        // object without a name.
        const auto NameIt = RowJson.is_object() ? RowJson.find("RowName") : RowJson.end();
        if (NameIt == RowJson.end() || !NameIt->is_string() || NameIt->get_ref<const std::string&>().empty())
        {
            Context.Error = "every row is an object with its \"RowName\": " + RowJson.dump();
            return false;
        }
        const FName RowName(NameIt->get<std::string>());
        if (RowIndex.contains(RowName))
        {
            Context.Error = "row " + RowName.ToString() + " is listed twice";
            return false;
        }
        // The name is removed from a copy, because it belongs to the table and is not a member of
        // the row structure.
        FJson Members = RowJson;
        Members.erase("RowName");
        void* Memory = NewRow();
        if (!ImportPropertiesFromJson(Struct, Memory, Members, Context))
        {
            // The block is not in Rows yet, so EmptyTable would not free it; it has to be freed
            // here.
            FreeRow(Memory);
            Context.Error = "row " + RowName.ToString() + ": " + Context.Error;
            return false;
        }
        RowIndex.emplace(RowName, Rows.size());
        Rows.push_back({RowName, Memory});
    }
    return true;
}
