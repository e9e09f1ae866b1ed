#pragma once
// An owner of a community table that registers with the community system (a population area, a spawner, a
// community volume): its table becomes one community entry per row.
#include "CommunityEntry.h"

#include <functional>
#include <memory>

class UDataTable;

// What a source tells of one row it visits; the defaults are a row without index or explicit ids.
struct FCommunitySourceRowData
{
    uint16 RowIndex = 65535;
    uint32 FirstRowId = 0;
    uint32 SecondRowId = 0;
    bool bFirstRowIdInUse = false;
    bool bSecondRowIdInUse = false;
};

class ICommunityDataSource
{
public:
    virtual ~ICommunityDataSource() = default;
    // The object the source registers as (its id is looked up by it); never null.
    virtual UObject* GetDataSourceObject() const = 0;
    // The community table; null when it has none.
    virtual const UDataTable* GetCommunityTable() const = 0;
    // The object the entries name as their owner.
    virtual UObject* GetEntryOwner() const { return GetDataSourceObject(); }
    // The source's extension object for the row; null for none.
    virtual UObject* MakeExtensionInstance(const FCommunityRow& Row) { return nullptr; }
    // Whether the entries' dead come back through the respawn service (population areas keep their own).
    virtual bool TakesPartInRespawning() const { return true; }
    // The per-row data of the VisitedIndex-th row (counting visited rows from 0).
    virtual FCommunitySourceRowData GetRowData(int32 VisitedIndex) const { return {}; }
    // The community system made and kept the entry.
    virtual void OnEntryCreated(FCommunityEntry& Entry) {}
};

// Makes one entry per row of the source's table, in table order, and hands each to Keep (which takes it or lets it
// be destroyed); nothing for a source without a table or with a table of another row structure.
void VisitCommunityEntries(ICommunityDataSource& Source, const std::function<void(std::unique_ptr<FCommunityEntry>)>& Keep);

// A community table registered on its own: the table is the source object.
class FCommunityTableSource : public ICommunityDataSource
{
public:
    explicit FCommunityTableSource(UDataTable* InTable) : Table(InTable) {}
    UObject* GetDataSourceObject() const override;
    const UDataTable* GetCommunityTable() const override;

private:
    UDataTable* Table = nullptr;
};
