#pragma once
// TInlineFunction<R(Args...), Capacity>: an owning callable that keeps a callable of up to Capacity bytes inside
// itself, so a queue of short closures that is drained every frame allocates nothing once it is warm. A larger
// callable (or one that may throw when moved) lives on the heap as std::function's would, and FOnHeap::OnHeap() is
// called for it (a hook for counting such fallbacks). Move-only, unless bCopyable (then it holds only copyable
// callables and copies them as std::function does). Calling an empty one throws std::bad_function_call.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

struct FInlineFunctionNoHeapHook
{
    static void OnHeap() {}
};

namespace QSInlineFunctionDetail
{
template <typename T>
inline constexpr bool IsStdFunction = false;
template <typename S>
inline constexpr bool IsStdFunction<std::function<S>> = true;
} // namespace QSInlineFunctionDetail

template <typename FSignature, std::size_t Capacity = 48, typename FOnHeap = FInlineFunctionNoHeapHook, bool bCopyable = false>
class TInlineFunction;

template <typename R, typename... Args, std::size_t Capacity, typename FOnHeap, bool bCopyable>
class TInlineFunction<R(Args...), Capacity, FOnHeap, bCopyable>
{
public:
    TInlineFunction() = default;
    TInlineFunction(std::nullptr_t) {}

    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, TInlineFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...> &&
                 (!bCopyable || std::is_copy_constructible_v<std::decay_t<F>>))
    TInlineFunction(F&& Callable)
    {
        using FStored = std::decay_t<F>;
        // A null pointer or an empty std::function makes an empty one, as std::function does.
        if constexpr (std::is_pointer_v<FStored> || std::is_member_pointer_v<FStored> || QSInlineFunctionDetail::IsStdFunction<FStored>)
        {
            if (!Callable)
            {
                return;
            }
        }
        if constexpr (FitsInside<FStored>())
        {
            ::new (static_cast<void*>(Storage)) FStored(std::forward<F>(Callable));
            SetOps(&InlineOps<FStored>);
        }
        else
        {
            FOnHeap::OnHeap();
            *reinterpret_cast<FStored**>(Storage) = new FStored(std::forward<F>(Callable));
            SetOps(&HeapOps<FStored>);
        }
    }

    TInlineFunction(const TInlineFunction& Other)
        requires bCopyable
    {
        if (Other.Ops)
        {
            Other.Ops->Copy(Other.Storage, Storage);
            SetOps(Other.Ops);
        }
    }
    TInlineFunction& operator=(const TInlineFunction& Other)
        requires bCopyable
    {
        if (this != &Other)
        {
            TInlineFunction Copy(Other);
            Reset();
            TakeFrom(Copy);
        }
        return *this;
    }
    TInlineFunction(TInlineFunction&& Other) noexcept { TakeFrom(Other); }
    TInlineFunction& operator=(TInlineFunction&& Other) noexcept
    {
        if (this != &Other)
        {
            Reset();
            TakeFrom(Other);
        }
        return *this;
    }
    ~TInlineFunction() { Reset(); }

    explicit operator bool() const { return Ops != nullptr; }
    friend bool operator==(const TInlineFunction& Function, std::nullptr_t) { return Function.Ops == nullptr; }

    R operator()(Args... Arguments) const
    {
        if (!Invoke)
        {
            throw std::bad_function_call();
        }
        return Invoke(const_cast<unsigned char*>(Storage), std::forward<Args>(Arguments)...);
    }

    void Reset()
    {
        if (Ops)
        {
            Ops->Destroy(Storage);
            SetOps(nullptr);
        }
    }

private:
    using FCopy = void (*)(const void*, void*);
    struct FOps
    {
        R (*Invoke)(void*, Args&&...);
        // Moves the callable from the first storage into the second and leaves the first empty of it.
        void (*Relocate)(void*, void*);
        void (*Destroy)(void*);
        // Copies the callable from the first storage into the second (copyable ones only).
        FCopy Copy;
    };

    template <typename F>
    static constexpr bool FitsInside()
    {
        return sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;
    }

    template <typename F>
    static void CopyInline(const void* From, void* To)
    {
        ::new (To) F(*static_cast<const F*>(From));
    }
    template <typename F>
    static void CopyHeap(const void* From, void* To)
    {
        *static_cast<F**>(To) = new F(**static_cast<F* const*>(From));
    }
    template <typename F, bool bInline>
    static constexpr FCopy CopyOf()
    {
        if constexpr (!bCopyable)
        {
            return nullptr;
        }
        else if constexpr (bInline)
        {
            return &CopyInline<F>;
        }
        else
        {
            return &CopyHeap<F>;
        }
    }

    template <typename F>
    static constexpr FOps InlineOps{
        [](void* Self, Args&&... Arguments) -> R { return std::invoke(*static_cast<F*>(Self), std::forward<Args>(Arguments)...); },
        [](void* From, void* To) {
            ::new (To) F(std::move(*static_cast<F*>(From)));
            static_cast<F*>(From)->~F();
        },
        [](void* Self) { static_cast<F*>(Self)->~F(); },
        CopyOf<F, true>(),
    };

    template <typename F>
    static constexpr FOps HeapOps{
        [](void* Self, Args&&... Arguments) -> R { return std::invoke(**static_cast<F**>(Self), std::forward<Args>(Arguments)...); },
        [](void* From, void* To) { *static_cast<F**>(To) = *static_cast<F**>(From); },
        [](void* Self) { delete *static_cast<F**>(Self); },
        CopyOf<F, false>(),
    };

    void TakeFrom(TInlineFunction& Other)
    {
        if (Other.Ops)
        {
            Other.Ops->Relocate(Other.Storage, Storage);
            SetOps(Other.Ops);
            Other.SetOps(nullptr);
        }
    }

    using FInvoke = R (*)(void*, Args&&...);
    void SetOps(const FOps* InOps)
    {
        Ops = InOps;
        Invoke = InOps ? InOps->Invoke : nullptr;
    }

    static_assert(Capacity >= sizeof(void*));
    alignas(std::max_align_t) unsigned char Storage[Capacity];
    const FOps* Ops = nullptr;
    // The table's Invoke kept beside it, so that a call loads its target from here alone, as std::function's does:
    // a send over many listeners makes no dependent load before each call. It sits in what aligning Storage
    // leaves over, for the capacities in use.
    FInvoke Invoke = nullptr;
};

static_assert(sizeof(TInlineFunction<void(), 32>) == 48 && sizeof(TInlineFunction<void(), 48>) == 64 && sizeof(TInlineFunction<void(), 64>) == 80,
              "the kept call target fits in the alignment's room: queues and listener lists keep their sizes");
