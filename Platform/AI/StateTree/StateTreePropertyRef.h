#pragma once
// A reference from a node's instance data to one property of the running tree: a tree parameter or a property of
// another node's instance data, chosen by the tree's bindings (a binding whose target is a reference makes it refer
// instead of copying). Resolution never converts: the address is answered only for the bound property's own type
// (for a structure, the structure or one it derives from); otherwise, unbound, or while the bound node's instance
// data does not exist, it is null.
#include "Object/ObjectMacros.h"
#include "Object/Property.h"

class FStateTreeExecutionContext;

struct FStateTreePropertyRef
{
    QS_STRUCT(FStateTreePropertyRef)

    // The bound property's value and type, or nulls. Defined with the execution context, whose header every node
    // that resolves references includes.
    void* GetMutableValue(const FStateTreeExecutionContext& Context, const FPropertyType*& OutType) const;
    // What was bound (null when unbound or the tree did not link the binding).
    const FPropertyType* GetPropertyType(const FStateTreeExecutionContext& Context) const;

    template <typename T>
    T* GetMutablePtr(const FStateTreeExecutionContext& Context) const;

    // The tree's reference entry, written by its link into the node's default instance data.
    int32 RefIndex = INDEX_NONE;

private:
    friend class FStateTreeExecutionContext;
    // The rest of GetMutablePtr, out of the caller's way.
    template <typename T>
    [[gnu::noinline]] T* ResolveMutablePtr(const FStateTreeExecutionContext& Context) const;
    // What the run resolved when it made the instance data holding the reference, for a value that stays in place
    // while that data lives. Kept for the reference's own address and the run's instance block: a copy (or its bytes
    // copied elsewhere), or a context over other instance data, resolves through the context again.
    mutable const FStateTreePropertyRef* ResolvedFor = nullptr;
    mutable const uint8* ResolvedBlock = nullptr;
    mutable void* ResolvedValue = nullptr;
    mutable const FPropertyType* ResolvedType = nullptr;
};

// The same with the expected type named once.
template <typename T>
struct TStateTreePropertyRef : FStateTreePropertyRef
{
    using FValueType = T;
    T* GetMutablePtr(const FStateTreeExecutionContext& Context) const { return FStateTreePropertyRef::GetMutablePtr<T>(Context); }
};
