/*
 * Keeps the values in a map keyed by name, with one value per name; List sorts a copy by the
 * names' text and does not rely on the map's order.
 */
#include "Framework/NamedValueTable.h"

#include <algorithm>

FNamedValueTable& FNamedValueTable::Get()
{
    // Never deleted, so the table stays usable while other statics are destroyed at exit.
    static FNamedValueTable* Table = new FNamedValueTable;
    return *Table;
}

void FNamedValueTable::Set(FName Name, int32 Value) { Values[Name] = Value; }

bool FNamedValueTable::Remove(FName Name) { return Values.erase(Name) > 0; }

std::optional<int32> FNamedValueTable::Find(FName Name) const
{
    const auto It = Values.find(Name);
    return It != Values.end() ? std::optional<int32>(It->second) : std::nullopt;
}

std::vector<std::pair<FName, int32>> FNamedValueTable::List() const
{
    std::vector<std::pair<FName, int32>> Entries(Values.begin(), Values.end());
    std::sort(Entries.begin(), Entries.end(), [](const auto& A, const auto& B) { return A.first.LexicalLess(B.first); });
    return Entries;
}
