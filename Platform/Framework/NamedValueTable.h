#pragma once
// The engine's table of named integers: settings that game code raises for a while by name (a town's view ranges)
// and that engine components read by name. One per process; game thread only.
#include "Core/Name.h"

#include <map>
#include <optional>
#include <vector>

class FNamedValueTable
{
public:
    static FNamedValueTable& Get();

    // Adds the value under the name or replaces the one there.
    void Set(FName Name, int32 Value);
    // Answers whether the name had a value.
    bool Remove(FName Name);
    std::optional<int32> Find(FName Name) const;
    // Every entry, sorted by name, for listings and tests.
    std::vector<std::pair<FName, int32>> List() const;
    // Forgets every entry (tests start from an empty table).
    void Reset() { Values.clear(); }

private:
    FNamedValueTable() = default;
    std::map<FName, int32> Values;
};
