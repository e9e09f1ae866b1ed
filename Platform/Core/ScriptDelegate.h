#pragma once
// Script delegates: a binding is an object and the name of one of its functions, the identity script code
// gives its events. AddUnique keeps one binding per (object, function name); removal is by the pair or by
// object. A broadcast calls the bindings in the order they were added, over a snapshot (bindings added
// meanwhile wait for the next broadcast; removed ones are not called); a binding whose object is gone is
// skipped and dropped.
#include "Core/Delegate.h"
#include "Core/Name.h"

#include <algorithm>

template <typename Signature>
class TScriptDelegate;

template <typename... Args>
class TScriptDelegate<void(Args...)>
{
public:
    TScriptDelegate() = default;
    // Binds Object's Method under FunctionName (the name script code knows the function by).
    template <typename T>
    static TScriptDelegate Create(T* Object, FName FunctionName, void (T::*Method)(Args...))
    {
        TScriptDelegate D;
        if (!Object)
        {
            return D;
        }
        D.Owner = Object->GetDelegateOwner();
        D.Name = FunctionName;
        D.Function = [Object, Method](Args... A) { (Object->*Method)(std::forward<Args>(A)...); };
        return D;
    }
    bool IsBound() const { return Function != nullptr && Owner.IsAlive(); }
    // A binding whose object is gone matches nothing, also not a new object at the same address.
    bool IsBoundTo(const void* Object, FName FunctionName) const
    {
        return Object && Owner.Object == Object && Name == FunctionName && Owner.IsAlive();
    }
    const void* GetObject() const { return Owner.Object; }
    FName GetFunctionName() const { return Name; }
    bool ExecuteIfBound(Args... A) const
    {
        if (!IsBound())
        {
            return false;
        }
        Function(std::forward<Args>(A)...);
        return true;
    }

private:
    FDelegateOwner Owner;
    FName Name;
    std::function<void(Args...)> Function;
};

template <typename Signature>
class TScriptMulticastDelegate;

template <typename... Args>
class TScriptMulticastDelegate<void(Args...)>
{
public:
    using FDelegate = TScriptDelegate<void(Args...)>;

    void Add(FDelegate Delegate)
    {
        if (Delegate.IsBound())
        {
            Bindings.push_back(std::make_shared<FDelegate>(std::move(Delegate)));
        }
    }
    // Adds the binding unless the same object and function name are bound already.
    void AddUnique(FDelegate Delegate)
    {
        if (!Contains(Delegate.GetObject(), Delegate.GetFunctionName()))
        {
            Add(std::move(Delegate));
        }
    }
    bool Contains(const void* Object, FName FunctionName) const
    {
        return std::any_of(Bindings.begin(), Bindings.end(), [&](const auto& B) { return B->IsBoundTo(Object, FunctionName); });
    }
    void Remove(const void* Object, FName FunctionName)
    {
        std::erase_if(Bindings, [&](const auto& B) { return B->IsBoundTo(Object, FunctionName); });
    }
    void RemoveAll(const void* Object)
    {
        std::erase_if(Bindings, [&](const auto& B) { return Object && B->GetObject() == Object; });
    }
    void Clear() { Bindings.clear(); }
    bool IsBound() const
    {
        return std::any_of(Bindings.begin(), Bindings.end(), [](const auto& B) { return B->IsBound(); });
    }
    // Live bindings.
    int32 Num() const { return int32(std::count_if(Bindings.begin(), Bindings.end(), [](const auto& B) { return B->IsBound(); })); }

    void Broadcast(Args... A) const
    {
        const std::vector<std::shared_ptr<FDelegate>> Snapshot = Bindings;
        for (const auto& Binding : Snapshot)
        {
            // Skipped when removed meanwhile.
            if (std::find(Bindings.begin(), Bindings.end(), Binding) != Bindings.end())
            {
                Binding->ExecuteIfBound(A...);
            }
        }
        std::erase_if(const_cast<TScriptMulticastDelegate*>(this)->Bindings, [](const auto& B) { return !B->IsBound(); });
    }

private:
    std::vector<std::shared_ptr<FDelegate>> Bindings;
};
