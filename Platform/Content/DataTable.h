#pragma once
// Data tables: rows of one reflected structure, named and kept in the order the table lists them.
//
//   {"Class": "DataTable", "RowStruct": "CombatReward",
//    "Rows": [{"RowName": "Wolf", "XP": 10}, {"RowName": "Bear", "XP": 40}]}
//
// Rows are real structure values, made with the structure's own construction and copy. Row structures
// usually derive from FTableRowBase.
#include "Content/ContentLog.h"
#include "Object/Property.h"

#include <unordered_map>

// The base of row structures.
struct FTableRowBase
{
    QS_STRUCT(FTableRowBase)
};

class UDataTable : public UObject
{
    QS_CLASS(UDataTable, UObject)
public:
    UDataTable() = default;
    ~UDataTable() override;

    const UScriptStruct* GetRowStruct() const { return RowStruct; }
    // Empties the table and makes it hold rows of this structure (tables made at run time).
    void SetRowStruct(const UScriptStruct* Struct);

    // The row, when the table holds it and its structure is T or derives from it. A missing row is
    // reported (with ContextString, naming the caller) when bWarnIfRowMissing; a wrong T always.
    template <typename T>
    T* FindRow(FName RowName, std::string_view ContextString, bool bWarnIfRowMissing = true) const
    {
        if (!CheckRowType(T::StaticStruct(), ContextString))
        {
            return nullptr;
        }
        return static_cast<T*>(FindRowChecked(RowName, ContextString, bWarnIfRowMissing));
    }
    // The row's storage whatever its structure; null when the table does not hold it.
    void* FindRowUnchecked(FName RowName) const;

    // Row names in table order.
    std::vector<FName> GetRowNames() const;
    int32 GetNumRows() const { return int32(Rows.size()); }
    template <typename T>
    void GetAllRows(std::string_view ContextString, std::vector<T*>& OutRows) const
    {
        OutRows.clear();
        if (!CheckRowType(T::StaticStruct(), ContextString))
        {
            return;
        }
        OutRows.reserve(Rows.size());
        for (const FRow& Row : Rows)
        {
            OutRows.push_back(static_cast<T*>(Row.Memory));
        }
    }
    // Visits every row in table order.
    template <typename T, typename F>
    void ForeachRow(std::string_view ContextString, F&& Visit) const
    {
        if (!CheckRowType(T::StaticStruct(), ContextString))
        {
            return;
        }
        for (const FRow& Row : Rows)
        {
            Visit(Row.Name, *static_cast<const T*>(Row.Memory));
        }
    }

    // Adds a copy of the row, or replaces the row of that name (it keeps its place).
    template <typename T>
    bool AddRow(FName RowName, const T& Row)
    {
        return AddRowFrom(RowName, T::StaticStruct(), &Row);
    }
    bool AddRowFrom(FName RowName, const UScriptStruct* Struct, const void* Source);
    void EmptyTable();

    // Fills the table from a document's "RowStruct" and "Rows".
    bool ImportFromJson(const FJson& Document, FPropertyImportContext& Context);

private:
    struct FRow
    {
        FName Name;
        void* Memory;
    };
    bool CheckRowType(const UScriptStruct* Wanted, std::string_view ContextString) const;
    void* FindRowChecked(FName RowName, std::string_view ContextString, bool bWarnIfRowMissing) const;
    void* NewRow() const;
    void FreeRow(void* Memory) const;

    const UScriptStruct* RowStruct = nullptr;
    std::vector<FRow> Rows;
    std::unordered_map<FName, size_t> RowIndex;
};

// A reference to one row of one table.
struct FDataTableRowHandle
{
    QS_STRUCT(FDataTableRowHandle)

    UDataTable* DataTable = nullptr;
    FName RowName;

    // Names no table and no row.
    bool IsNull() const { return DataTable == nullptr && RowName.IsNone(); }
    template <typename T>
    T* GetRow(std::string_view ContextString) const
    {
        if (!DataTable)
        {
            if (!RowName.IsNone())
            {
                QS_LOG(LogContent, Warning, "%.*s: row handle %s names no table", int(ContextString.size()), ContextString.data(),
                       RowName.ToString().c_str());
            }
            return nullptr;
        }
        return DataTable->FindRow<T>(RowName, ContextString);
    }
    bool operator==(const FDataTableRowHandle& Other) const { return DataTable == Other.DataTable && RowName == Other.RowName; }
};
