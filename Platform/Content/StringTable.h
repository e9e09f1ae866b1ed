#pragma once
// String tables: display texts by key, in a namespace, registered under the table's id so that
// FText::FromStringTable(Id, Key) shows them.
//
//   {"Class": "StringTable", "TableId": "Interaction", "Namespace": "Interaction",
//    "Entries": {"DoorLocked": "The door is locked."}}
//
// "TableId" is optional: a table's id is then its path ("/Game/Text/ST_X.ST_X"). Entries are enumerated
// in key order. A table is registered while it is loaded.
#include "Object/Property.h"

#include <map>

class UStringTable : public UObject
{
    QS_CLASS(UStringTable, UObject)
public:
    FName GetStringTableId() const { return TableId; }
    const FString& GetNamespace() const { return Namespace; }
    // The entry's text; false when the table has no such key.
    bool FindEntry(std::string_view Key, FString& OutText) const;
    // Visits the entries in key order while Visit answers true.
    void EnumerateKeysAndSourceStrings(const std::function<bool(const FString& Key, const FString& SourceString)>& Visit) const;
    int32 GetNumEntries() const { return int32(Entries.size()); }

    // Fills the table from a document and registers it under its id.
    bool ImportFromJson(const FJson& Document, FPropertyImportContext& Context);
    void BeginDestroy() override;

private:
    FName TableId;
    FString Namespace;
    std::map<FString, FString> Entries;
};

// The loaded string tables by id. Any thread may look up (texts resolve wherever they are shown).
namespace FStringTableRegistry
{
// The table registered under the id (a table id, or an asset path), or null.
UStringTable* FindStringTable(FName TableId);
void Register(UStringTable* Table);
void Unregister(UStringTable* Table);
} // namespace FStringTableRegistry
