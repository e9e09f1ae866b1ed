#pragma once
// Single-cast and multicast delegates.
//
// A binding may be tied to an owner: an object (anything with GetDelegateOwner(), which every UObject
// has) or a shared pointer. A binding whose owner is gone is not called; a multicast delegate drops it.
// A multicast broadcast visits the bindings that existed when it started, the most recently added first;
// bindings removed during the broadcast are not called, bindings added during it wait for the next one.
// A multicast binding may be scoped (FScopedDelegateBinding): it is removed when its holder ends, and a scoped
// binding that outlives its delegate does nothing.
#include "Core/CoreTypes.h"
#include "Core/InlineFunction.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

[[noreturn]] void QSFatalUnboundDelegate();

namespace QSDelegateDetail
{
// A member pointer with its object outgrows the function's inline storage, so every object-and-method binding (each
// timer a component sets, each listener it adds) would allocate. The methods bound are few and live for the
// program: each distinct one is kept once here and a binding holds its object and a pointer to it, which fit.
template <typename M>
const M* InternMethod(M Method)
{
    // Never freed: bindings may be called while static objects are being destroyed.
    static std::mutex* const Lock = new std::mutex();
    static std::deque<M>* const Kept = new std::deque<M>();
    const std::lock_guard Guard(*Lock);
    for (const M& Each : *Kept)
    {
        if (Each == Method)
        {
            return &Each;
        }
    }
    return &Kept->emplace_back(Method);
}

// Room inside a binding for a closure of four words (an object, a weak handle and two ids, as a montage-end binding
// holds): std::function keeps only two words inline, so such a binding, made for every use of an action, allocated
// each time.
inline constexpr std::size_t BindingInlineRoom = 32;

// The call of Method on Object, held in as little room as the method allows.
template <typename R, typename... Args>
struct TMethodBinding
{
    template <typename T, typename M, typename... P>
    static auto Make(T* Object, M Method, P... Payload)
    {
        if constexpr (std::is_member_function_pointer_v<M> && sizeof...(P) == 0)
        {
            const M* Kept = InternMethod(Method);
            return [Object, Kept](Args... A) -> R { return std::invoke(*Kept, Object, std::forward<Args>(A)...); };
        }
        else
        {
            return [Object, Method, Payload...](Args... A) -> R { return std::invoke(Method, Object, std::forward<Args>(A)..., Payload...); };
        }
    }
};
} // namespace QSDelegateDetail

class FDelegateHandle
{
public:
    FDelegateHandle() = default;
    static FDelegateHandle Generate();
    bool IsValid() const { return Id != 0; }
    void Reset() { Id = 0; }
    bool operator==(const FDelegateHandle& Other) const { return Id == Other.Id; }
    bool operator!=(const FDelegateHandle& Other) const { return Id != Other.Id; }
    uint64 GetId() const { return Id; }

private:
    uint64 Id = 0;
};

// What a binding is tied to: the owner's address (for removal by owner) and how to tell that it lives.
struct FDelegateOwner
{
    using FIsAliveFn = bool (*)(const void* Object, uint64 Token);

    const void* Object = nullptr;
    FIsAliveFn IsAliveFn = nullptr;
    uint64 Token = 0;
    std::weak_ptr<const void> Shared;
    bool bShared = false;

    // Whether IsAlive can ever answer false.
    bool HasOwnerCheck() const { return bShared || IsAliveFn; }
    bool IsAlive() const
    {
        if (bShared)
        {
            return !Shared.expired();
        }
        return !IsAliveFn || IsAliveFn(Object, Token);
    }
};

// What a scoped binding holds of its multicast delegate: where the delegate is now and how to remove a binding
// from it. The delegate owns it (made on the first scoped binding, moved with the delegate, gone with it); scoped
// bindings hold it weakly, so a broadcast never touches it.
struct FMulticastDelegateLiveness
{
    using FRemoveFn = bool (*)(void* Delegate, FDelegateHandle Handle);

    void* Delegate = nullptr;
    FRemoveFn RemoveFn = nullptr;
};

// A binding of a multicast delegate that its holder owns: removed from the delegate when the holder resets it,
// assigns it another binding or is destroyed, so an owner that binds in begin play needs no removal in end play.
// Move-only: a moved binding stays bound and the one it came from holds nothing. Removing a binding the delegate no
// longer has, or one whose delegate is gone, does nothing. Game thread only, as the delegate itself.
class FScopedDelegateBinding
{
public:
    FScopedDelegateBinding() = default;
    FScopedDelegateBinding(std::weak_ptr<FMulticastDelegateLiveness> InDelegate, FDelegateHandle InHandle)
        : Delegate(std::move(InDelegate)), Handle(InHandle)
    {
    }
    FScopedDelegateBinding(const FScopedDelegateBinding&) = delete;
    FScopedDelegateBinding& operator=(const FScopedDelegateBinding&) = delete;
    FScopedDelegateBinding(FScopedDelegateBinding&& Other) noexcept
        : Delegate(std::move(Other.Delegate)), Handle(Other.Handle)
    {
        Other.Handle.Reset();
    }
    FScopedDelegateBinding& operator=(FScopedDelegateBinding&& Other) noexcept
    {
        if (this != &Other)
        {
            Reset();
            Delegate = std::move(Other.Delegate);
            Handle = Other.Handle;
            Other.Handle.Reset();
        }
        return *this;
    }
    ~FScopedDelegateBinding() { Reset(); }

    // Removes the binding from its delegate if both still exist; holds nothing afterwards.
    void Reset()
    {
        if (const std::shared_ptr<FMulticastDelegateLiveness> Living = Delegate.lock(); Living && Handle.IsValid())
        {
            Living->RemoveFn(Living->Delegate, Handle);
        }
        Delegate.reset();
        Handle.Reset();
    }

    // Holds a binding whose delegate still lives (the delegate may have dropped it since: an owner gone, Clear()).
    bool IsBound() const { return Handle.IsValid() && !Delegate.expired(); }
    FDelegateHandle GetHandle() const { return Handle; }

private:
    std::weak_ptr<FMulticastDelegateLiveness> Delegate;
    FDelegateHandle Handle;
};

template <typename Signature>
class TDelegate;

template <typename R, typename... Args>
class TDelegate<R(Args...)>
{
public:
    using FFunction = TInlineFunction<R(Args...), QSDelegateDetail::BindingInlineRoom, FInlineFunctionNoHeapHook, true>;

    TDelegate() = default;

    template <typename F>
    static TDelegate CreateLambda(F&& Lambda)
    {
        TDelegate D;
        D.Function = std::forward<F>(Lambda);
        return D;
    }
    static TDelegate CreateStatic(R (*Fn)(Args...))
    {
        TDelegate D;
        D.Function = Fn;
        return D;
    }
    // Not tied to the object's life: the caller guarantees the object outlives the binding.
    template <typename T, typename M, typename... P>
    static TDelegate CreateRaw(T* Object, M Method, P... Payload)
    {
        TDelegate D;
        D.Function = QSDelegateDetail::TMethodBinding<R, Args...>::Make(Object, Method, Payload...);
        D.Owner.Object = Object;
        return D;
    }
    // Tied to an object: skipped once the object is destroyed.
    template <typename T, typename M, typename... P>
    static TDelegate CreateUObject(T* Object, M Method, P... Payload)
    {
        TDelegate D = CreateRaw(Object, Method, Payload...);
        D.Owner = Object->GetDelegateOwner();
        return D;
    }
    template <typename T, typename F>
    static TDelegate CreateWeakLambda(T* Object, F&& Lambda)
    {
        TDelegate D;
        D.Function = std::forward<F>(Lambda);
        D.Owner = Object->GetDelegateOwner();
        return D;
    }
    template <typename T, typename M, typename... P>
    static TDelegate CreateSP(const std::shared_ptr<T>& Object, M Method, P... Payload)
    {
        TDelegate D;
        T* Raw = Object.get();
        D.Function = QSDelegateDetail::TMethodBinding<R, Args...>::Make(Raw, Method, Payload...);
        D.Owner.Object = Raw;
        D.Owner.Shared = std::static_pointer_cast<const void>(Object);
        D.Owner.bShared = true;
        return D;
    }

    template <typename F>
    void BindLambda(F&& Lambda) { *this = CreateLambda(std::forward<F>(Lambda)); }
    void BindStatic(R (*Fn)(Args...)) { *this = CreateStatic(Fn); }
    template <typename T, typename M, typename... P>
    void BindRaw(T* Object, M Method, P... Payload) { *this = CreateRaw(Object, Method, Payload...); }
    template <typename T, typename M, typename... P>
    void BindUObject(T* Object, M Method, P... Payload) { *this = CreateUObject(Object, Method, Payload...); }
    template <typename T, typename F>
    void BindWeakLambda(T* Object, F&& Lambda) { *this = CreateWeakLambda(Object, std::forward<F>(Lambda)); }
    template <typename T, typename M, typename... P>
    void BindSP(const std::shared_ptr<T>& Object, M Method, P... Payload) { *this = CreateSP(Object, Method, Payload...); }

    void Unbind()
    {
        Function = nullptr;
        Owner = FDelegateOwner();
    }

    // Bound, and its owner (if any) still lives.
    bool IsBound() const { return Function != nullptr && Owner.IsAlive(); }
    bool IsBoundToObject(const void* Object) const { return Function != nullptr && Object && Owner.Object == Object; }
    const void* GetObject() const { return Owner.Object; }

    R Execute(Args... A) const
    {
        if (!IsBound())
        {
            QSFatalUnboundDelegate();
        }
        return Function(std::forward<Args>(A)...);
    }

    // Calls the binding when it is bound; answers whether it was.
    bool ExecuteIfBound(Args... A) const
        requires std::is_void_v<R>
    {
        if (!IsBound())
        {
            return false;
        }
        Function(std::forward<Args>(A)...);
        return true;
    }

    explicit operator bool() const { return IsBound(); }

    // For containers that keep many bindings and call them often: the callable and what it is tied to, so that
    // the owner test can be skipped for bindings that have none (see HasOwnerCheck).
    const FFunction& GetFunction() const { return Function; }
    const FDelegateOwner& GetOwner() const { return Owner; }

private:
    FFunction Function;
    FDelegateOwner Owner;
};

template <typename Signature>
class TMulticastDelegate;

template <typename... Args>
class TMulticastDelegate<void(Args...)>
{
public:
    using FDelegate = TDelegate<void(Args...)>;

    TMulticastDelegate() = default;
    // Copying a delegate copies its bindings (with the same handles); used by containers of events.
    TMulticastDelegate(const TMulticastDelegate& Other) { CopyFrom(Other); }
    TMulticastDelegate& operator=(const TMulticastDelegate& Other)
    {
        if (this != &Other)
        {
            Clear();
            CopyFrom(Other);
        }
        return *this;
    }
    // A moved delegate takes its scoped bindings along; a copy has none of its own.
    TMulticastDelegate(TMulticastDelegate&& Other) noexcept
        : Entries(std::move(Other.Entries)), Spare(std::move(Other.Spare)), BroadcastDepth(Other.BroadcastDepth),
          Liveness(std::move(Other.Liveness))
    {
        Other.Entries.clear();
        Other.BroadcastDepth = 0;
        if (Liveness)
        {
            Liveness->Delegate = this;
        }
    }
    TMulticastDelegate& operator=(TMulticastDelegate&& Other) noexcept
    {
        if (this != &Other)
        {
            Entries = std::move(Other.Entries);
            Spare = std::move(Other.Spare);
            BroadcastDepth = Other.BroadcastDepth;
            Liveness = std::move(Other.Liveness);
            Other.Entries.clear();
            Other.BroadcastDepth = 0;
            if (Liveness)
            {
                Liveness->Delegate = this;
            }
        }
        return *this;
    }

    FDelegateHandle Add(FDelegate Delegate)
    {
        if (!Delegate.IsBound())
        {
            return FDelegateHandle();
        }
        const FDelegateHandle Handle = FDelegateHandle::Generate();
        AddEntry(Handle, std::move(Delegate));
        return Handle;
    }
    template <typename F>
    FDelegateHandle AddLambda(F&& Lambda) { return Add(FDelegate::CreateLambda(std::forward<F>(Lambda))); }
    FDelegateHandle AddStatic(void (*Fn)(Args...)) { return Add(FDelegate::CreateStatic(Fn)); }
    template <typename T, typename M, typename... P>
    FDelegateHandle AddRaw(T* Object, M Method, P... Payload) { return Add(FDelegate::CreateRaw(Object, Method, Payload...)); }
    template <typename T, typename M, typename... P>
    FDelegateHandle AddUObject(T* Object, M Method, P... Payload) { return Add(FDelegate::CreateUObject(Object, Method, Payload...)); }
    template <typename T, typename F>
    FDelegateHandle AddWeakLambda(T* Object, F&& Lambda) { return Add(FDelegate::CreateWeakLambda(Object, std::forward<F>(Lambda))); }
    template <typename T, typename M, typename... P>
    FDelegateHandle AddSP(const std::shared_ptr<T>& Object, M Method, P... Payload) { return Add(FDelegate::CreateSP(Object, Method, Payload...)); }

    // The same bindings, held by a scoped binding that removes its binding when it ends (see FScopedDelegateBinding).
    FScopedDelegateBinding AddScoped(FDelegate Delegate) { return Scope(Add(std::move(Delegate))); }
    template <typename F>
    FScopedDelegateBinding AddScopedLambda(F&& Lambda) { return Scope(AddLambda(std::forward<F>(Lambda))); }
    template <typename T, typename M, typename... P>
    FScopedDelegateBinding AddScopedUObject(T* Object, M Method, P... Payload) { return Scope(AddUObject(Object, Method, Payload...)); }
    template <typename T, typename F>
    FScopedDelegateBinding AddScopedWeakLambda(T* Object, F&& Lambda) { return Scope(AddWeakLambda(Object, std::forward<F>(Lambda))); }

    // Removes the binding of the handle; a null or unknown handle removes nothing.
    bool Remove(FDelegateHandle Handle)
    {
        if (!Handle.IsValid())
        {
            return false;
        }
        for (auto& Entry : Entries)
        {
            if (Entry && !Entry->bRemoved && Entry->Handle == Handle)
            {
                RemoveEntry(*Entry);
                Compact();
                return true;
            }
        }
        return false;
    }

    // Removes every binding tied to the object; answers how many.
    int32 RemoveAll(const void* Object)
    {
        int32 Count = 0;
        for (auto& Entry : Entries)
        {
            if (Entry && !Entry->bRemoved && Entry->Delegate.IsBoundToObject(Object))
            {
                RemoveEntry(*Entry);
                ++Count;
            }
        }
        Compact();
        return Count;
    }

    void Clear()
    {
        for (auto& Entry : Entries)
        {
            if (Entry)
            {
                RemoveEntry(*Entry);
            }
        }
        Compact();
    }

    bool IsBound() const
    {
        for (const auto& Entry : Entries)
        {
            if (Entry && !Entry->bRemoved && Entry->Delegate.IsBound())
            {
                return true;
            }
        }
        return false;
    }
    bool IsBoundToObject(const void* Object) const
    {
        for (const auto& Entry : Entries)
        {
            if (Entry && !Entry->bRemoved && Entry->Delegate.IsBoundToObject(Object))
            {
                return true;
            }
        }
        return false;
    }
    int32 Num() const
    {
        int32 Count = 0;
        for (const auto& Entry : Entries)
        {
            Count += (Entry && !Entry->bRemoved) ? 1 : 0;
        }
        return Count;
    }

    // The test for no bindings is inline, so that broadcasting to nobody costs the caller a comparison.
    void Broadcast(Args... A) const
    {
        if (!Entries.empty())
        {
            BroadcastToBindings(A...);
        }
    }

private:
    FScopedDelegateBinding Scope(FDelegateHandle Handle)
    {
        if (!Handle.IsValid())
        {
            return FScopedDelegateBinding();
        }
        if (!Liveness)
        {
            Liveness = std::make_shared<FMulticastDelegateLiveness>();
            Liveness->Delegate = this;
            Liveness->RemoveFn = [](void* Delegate, FDelegateHandle Removed) { return static_cast<TMulticastDelegate*>(Delegate)->Remove(Removed); };
        }
        return FScopedDelegateBinding(Liveness, Handle);
    }

    void BroadcastToBindings(Args... A) const
    {
        auto* Self = const_cast<TMulticastDelegate*>(this);
        ++Self->BroadcastDepth;
        for (size_t Index = Entries.size(); Index-- > 0;)
        {
            FEntry* Entry = Entries[Index].get();
            if (!Entry || Entry->bRemoved)
            {
                continue;
            }
            if (!Entry->Delegate.IsBound())
            {
                Self->RemoveEntry(*Entry);
                continue;
            }
            Entry->Delegate.Execute(A...);
        }
        --Self->BroadcastDepth;
        Self->Compact();
    }

    struct FEntry
    {
        FDelegateHandle Handle;
        FDelegate Delegate;
        bool bRemoved = false;
    };

    void RemoveEntry(FEntry& Entry)
    {
        Entry.bRemoved = true;
        if (BroadcastDepth == 0)
        {
            Entry.Delegate.Unbind();
        }
    }

    // Entries are only erased outside a broadcast, so the one running keeps valid entries. A few removed ones are
    // kept for the next Add: a binding made and removed again on every use of something allocates nothing once warm.
    void Compact()
    {
        if (BroadcastDepth > 0)
        {
            return;
        }
        size_t Kept = 0;
        for (std::unique_ptr<FEntry>& Entry : Entries)
        {
            if (Entry && !Entry->bRemoved)
            {
                Entries[Kept++].swap(Entry);
            }
            else if (Entry && Spare.size() < MaxSpareEntries)
            {
                Entry->Delegate.Unbind();
                Spare.push_back(std::move(Entry));
            }
        }
        Entries.resize(Kept);
    }

    // Takes a spare entry when there is one, so that adding and copying allocate nothing once warm.
    template <typename D>
    void AddEntry(FDelegateHandle Handle, D&& Delegate)
    {
        std::unique_ptr<FEntry> Entry;
        if (Spare.empty())
        {
            Entry = std::make_unique<FEntry>();
        }
        else
        {
            Entry = std::move(Spare.back());
            Spare.pop_back();
            Entry->bRemoved = false;
        }
        Entry->Handle = Handle;
        Entry->Delegate = std::forward<D>(Delegate);
        Entries.push_back(std::move(Entry));
    }

    void CopyFrom(const TMulticastDelegate& Other)
    {
        for (const auto& Entry : Other.Entries)
        {
            if (Entry && !Entry->bRemoved)
            {
                AddEntry(Entry->Handle, Entry->Delegate);
            }
        }
    }

    static constexpr size_t MaxSpareEntries = 4;

    std::vector<std::unique_ptr<FEntry>> Entries;
    std::vector<std::unique_ptr<FEntry>> Spare;
    int32 BroadcastDepth = 0;
    std::shared_ptr<FMulticastDelegateLiveness> Liveness;
};
