#pragma once
// Which of a base's virtual hooks each type derived from it overrides, recorded once as the type registers (through
// the base's RecordDerivedClass or RecordDerivedStruct), so that a run calls only the hooks that do something.
#include "Core/CoreTypes.h"

#include <mutex>
#include <type_traits>
#include <unordered_map>

// Whether T keeps FBase's Member as it is. Naming another member, or none reachable from here, counts as an override.
#define QS_KEEPS_BASE_HOOK(T, FBase, Member) (requires { requires std::is_same_v<decltype(&T::Member), decltype(&FBase::Member)>; })

// One base's record: type → the bits of the hooks it overrides. Any thread.
template <typename TType, typename THooks = uint8>
class TTypeHookRecord
{
public:
    // Adds to the type's record, so that a derived type whose objects report the type as theirs keeps its bits
    // whichever of the two registers first.
    void Record(const TType* Type, THooks Hooks)
    {
        const std::lock_guard Lock(Mutex);
        HooksOf[Type] |= Hooks;
    }
    // The type's own record, or Unknown.
    THooks Find(const TType* Type, THooks Unknown) const
    {
        return FindNearest(Type, Unknown, [](const TType*) -> const TType* { return nullptr; });
    }
    // The record of the type or of its nearest recorded parent (Parent walks up), or Unknown.
    template <typename FParent>
    THooks FindNearest(const TType* Type, THooks Unknown, FParent&& Parent) const
    {
        const std::lock_guard Lock(Mutex);
        for (; Type; Type = Parent(Type))
        {
            if (const auto Found = HooksOf.find(Type); Found != HooksOf.end())
            {
                return Found->second;
            }
        }
        return Unknown;
    }

private:
    mutable std::mutex Mutex;
    std::unordered_map<const TType*, THooks> HooksOf;
};
