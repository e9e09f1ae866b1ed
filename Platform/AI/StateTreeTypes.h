#pragma once
// State-tree tasks as far as the game's tasks go: a task is a value with virtual enter and exit operations, given
// its instance data by the tree that runs it (no tree runs here yet; callers call the operations directly).
#include "Core/Name.h"

#include <map>
#include <optional>

enum class EStateTreeRunStatus : uint8
{
    Running,
    Stopped,
    Succeeded,
    Failed,
};

// Named values that content gives a task instance; each kept as its text.
class FInstancedPropertyBag
{
public:
    void SetValue(FName Name, FString Value) { Values[Name] = std::move(Value); }
    std::optional<FString> FindValue(FName Name) const
    {
        auto It = Values.find(Name);
        return It != Values.end() ? std::optional<FString>(It->second) : std::nullopt;
    }
    int32 Num() const { return int32(Values.size()); }

private:
    std::map<FName, FString> Values;
};

struct FStateTreeTaskBase
{
    virtual ~FStateTreeTaskBase() = default;
};
