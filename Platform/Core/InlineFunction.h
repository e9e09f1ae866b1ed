#pragma once
// TInlineFunction<R(Args...), Capacity>: an owning, move-only callable that keeps a callable of up to Capacity bytes
// inside itself, so a queue of short closures that is drained every frame allocates nothing once it is warm. A
// larger callable (or one that may throw when moved) lives on the heap as std::function's would, and
// FOnHeap::OnHeap() is called for it (a hook for counting such fallbacks).
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

struct FInlineFunctionNoHeapHook
{
    static void OnHeap() {}
};

template <typename FSignature, std::size_t Capacity = 48, typename FOnHeap = FInlineFunctionNoHeapHook>
class TInlineFunction;

template <typename R, typename... Args, std::size_t Capacity, typename FOnHeap>
class TInlineFunction<R(Args...), Capacity, FOnHeap>
{
public:
    TInlineFunction() = default;

    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, TInlineFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
    TInlineFunction(F&& Callable)
    {
        using FStored = std::decay_t<F>;
        if constexpr (FitsInside<FStored>())
        {
            ::new (static_cast<void*>(Storage)) FStored(std::forward<F>(Callable));
            Ops = &InlineOps<FStored>;
        }
        else
        {
            FOnHeap::OnHeap();
            *reinterpret_cast<FStored**>(Storage) = new FStored(std::forward<F>(Callable));
            Ops = &HeapOps<FStored>;
        }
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
    TInlineFunction(const TInlineFunction&) = delete;
    TInlineFunction& operator=(const TInlineFunction&) = delete;
    ~TInlineFunction() { Reset(); }

    explicit operator bool() const { return Ops != nullptr; }
    R operator()(Args... Arguments) { return Ops->Invoke(Storage, std::forward<Args>(Arguments)...); }

    void Reset()
    {
        if (Ops)
        {
            Ops->Destroy(Storage);
            Ops = nullptr;
        }
    }

private:
    struct FOps
    {
        R (*Invoke)(void*, Args&&...);
        // Moves the callable from the first storage into the second and leaves the first empty of it.
        void (*Relocate)(void*, void*);
        void (*Destroy)(void*);
    };

    template <typename F>
    static constexpr bool FitsInside()
    {
        return sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;
    }

    template <typename F>
    static constexpr FOps InlineOps{
        [](void* Self, Args&&... Arguments) -> R { return std::invoke(*static_cast<F*>(Self), std::forward<Args>(Arguments)...); },
        [](void* From, void* To) {
            ::new (To) F(std::move(*static_cast<F*>(From)));
            static_cast<F*>(From)->~F();
        },
        [](void* Self) { static_cast<F*>(Self)->~F(); },
    };

    template <typename F>
    static constexpr FOps HeapOps{
        [](void* Self, Args&&... Arguments) -> R { return std::invoke(**static_cast<F**>(Self), std::forward<Args>(Arguments)...); },
        [](void* From, void* To) { *static_cast<F**>(To) = *static_cast<F**>(From); },
        [](void* Self) { delete *static_cast<F**>(Self); },
    };

    void TakeFrom(TInlineFunction& Other)
    {
        if (Other.Ops)
        {
            Other.Ops->Relocate(Other.Storage, Storage);
            Ops = Other.Ops;
            Other.Ops = nullptr;
        }
    }

    static_assert(Capacity >= sizeof(void*));
    alignas(std::max_align_t) unsigned char Storage[Capacity];
    const FOps* Ops = nullptr;
};
