#pragma once
// A reference to an object that does not keep it alive and turns null the moment the object is
// destroyed (garbage-marked); a new object at the same address never revives it.
#include "Object/Object.h"

#include <array>
#include <atomic>
#include <functional>

struct FWeakObjectHandle
{
    int32 Index = -1;
    int32 Serial = 0;
    bool operator==(const FWeakObjectHandle&) const = default;
};

namespace QSPrivate
{
// Every object's slot: its address and the serial that a weak handle must match. Slots never move (blocks are
// allocated once and kept), so handles resolve inline and without a lock; the object system owns the table.
struct FObjectSlot
{
    std::atomic<UObject*> Object{nullptr};
    std::atomic<int32> Serial{1};
};
inline constexpr int32 ObjectSlotBlockBits = 14;
inline constexpr int32 ObjectSlotBlockSize = 1 << ObjectSlotBlockBits;
inline constexpr int32 MaxObjectSlotBlocks = 1024;
extern std::array<std::atomic<FObjectSlot*>, MaxObjectSlotBlocks> GObjectSlotBlocks;

inline FObjectSlot* FindObjectSlot(int32 Index)
{
    if (Index < 0 || Index >= MaxObjectSlotBlocks * ObjectSlotBlockSize)
    {
        return nullptr;
    }
    FObjectSlot* Block = GObjectSlotBlocks[size_t(Index >> ObjectSlotBlockBits)].load(std::memory_order_acquire);
    return Block ? &Block[Index & (ObjectSlotBlockSize - 1)] : nullptr;
}

FWeakObjectHandle MakeWeakHandle(const UObject* Object);

// Inline at every use: a call costs as much as the resolution itself. A holder that keeps the slot itself (rather
// than the index) resolves from it.
[[gnu::always_inline]] inline UObject* ResolveWeakSlot(const FObjectSlot& Slot, int32 Serial, bool bEvenIfGarbage)
{
    if (Slot.Serial.load(std::memory_order_acquire) != Serial)
    {
        return nullptr;
    }
    UObject* Object = Slot.Object.load(std::memory_order_acquire);
    if (!Object || (!bEvenIfGarbage && Object->IsGarbage()))
    {
        return nullptr;
    }
    return Object;
}

[[gnu::always_inline]] inline UObject* ResolveWeakHandle(const FWeakObjectHandle& Handle, bool bEvenIfGarbage)
{
    const FObjectSlot* S = FindObjectSlot(Handle.Index);
    return S ? ResolveWeakSlot(*S, Handle.Serial, bEvenIfGarbage) : nullptr;
}
} // namespace QSPrivate

// Works with declared-only classes: every object's UObject part sits at its own address (checked when
// objects are made), so the conversions below are address-preserving.
template <typename T = UObject>
class TWeakObjectPtr
{
public:
    TWeakObjectPtr() = default;
    TWeakObjectPtr(std::nullptr_t) {}
    TWeakObjectPtr(const T* Object) : Handle(QSPrivate::MakeWeakHandle(static_cast<const UObject*>(static_cast<const void*>(Object)))) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : Handle(Other.GetHandle())
    {
    }

    [[gnu::always_inline]] T* Get(bool bEvenIfGarbage = false) const
    {
        // A pointer never set costs no call: many are held null.
        return Handle.Index < 0 ? nullptr : static_cast<T*>(static_cast<void*>(QSPrivate::ResolveWeakHandle(Handle, bEvenIfGarbage)));
    }
    bool IsValid() const { return Get() != nullptr; }
    // Was set once and its object is gone.
    bool IsStale() const { return Handle.Index >= 0 && !IsValid(); }
    bool IsExplicitlyNull() const { return Handle.Index < 0; }
    void Reset() { Handle = FWeakObjectHandle(); }
    explicit operator bool() const { return IsValid(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    const FWeakObjectHandle& GetHandle() const { return Handle; }

    bool operator==(const TWeakObjectPtr& Other) const { return Handle == Other.Handle; }
    bool operator==(const T* Object) const { return Handle == TWeakObjectPtr(Object).Handle; }

private:
    FWeakObjectHandle Handle;
};

template <typename T>
struct std::hash<TWeakObjectPtr<T>>
{
    size_t operator()(const TWeakObjectPtr<T>& Ptr) const noexcept
    {
        return size_t(uint32(Ptr.GetHandle().Index)) * 0x9E3779B97F4A7C15ull ^ size_t(uint32(Ptr.GetHandle().Serial));
    }
};
