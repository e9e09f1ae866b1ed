#pragma once
// A reference to an object that does not keep it alive and turns null the moment the object is
// destroyed (garbage-marked); a new object at the same address never revives it.
#include "Object/Object.h"

#include <functional>

struct FWeakObjectHandle
{
    int32 Index = -1;
    int32 Serial = 0;
    bool operator==(const FWeakObjectHandle&) const = default;
};

namespace QSPrivate
{
FWeakObjectHandle MakeWeakHandle(const UObject* Object);
UObject* ResolveWeakHandle(const FWeakObjectHandle& Handle, bool bEvenIfGarbage);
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

    T* Get(bool bEvenIfGarbage = false) const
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
