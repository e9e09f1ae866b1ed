/*
 * Holds a class pointer that is checked against T when it is set, so that reads need no check of
 * their own.
 */
#pragma once
// A class restricted to T and its subclasses; assigning another class leaves it null.
#include "Object/Object.h"

template <typename T>
class TSubclassOf
{
public:
    TSubclassOf() = default;
    TSubclassOf(std::nullptr_t) {}
    // A null class skips IsChildOf and is stored as null, the same as a class that fails the test.
    TSubclassOf(UClass* InClass) : Class(InClass && InClass->IsChildOf(T::StaticClass()) ? InClass : nullptr) {}
    // U derives from T, so whatever Other holds already fits and needs no run-time check.
    template <typename U>
        requires std::is_base_of_v<T, U>
    TSubclassOf(const TSubclassOf<U>& Other) : Class(Other.Get())
    {
    }

    UClass* Get() const { return Class; }
    UClass* operator*() const { return Class; }
    UClass* operator->() const { return Class; }
    operator UClass*() const { return Class; }
    explicit operator bool() const { return Class != nullptr; }
    // The cast relies on the constructor's check that Class derives from T.
    const T* GetDefaultObject() const { return Class ? static_cast<const T*>(Class->GetDefaultObject()) : nullptr; }
    bool operator==(const TSubclassOf& Other) const { return Class == Other.Class; }

private:
    UClass* Class = nullptr;
};
