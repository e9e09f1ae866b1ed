/*
 * Gives classes, structures and enumerations the static accessors through which their descriptors
 * are found. The class and struct macros add type aliases and declare a StaticClass or
 * StaticStruct whose body must be supplied elsewhere. QS_ENUM is complete in itself: it expands
 * its entry list as the scoped enum, as a plain int64 enum whose values fill a table, and as text
 * for the names, and hands table and text to MakeEnum on first use. The for-each macros walk that
 * list, and StaticEnum finds the generated function from the enum type alone.
 */
#pragma once
// Registration without a code generator: classes, structures and enumerations describe themselves
// through these macros, and their .cpp registers the properties that content, configuration and saves
// address by name.
//
//   class UMyThing : public UObject
//   {
//       QS_CLASS(UMyThing, UObject)
//   public:
//       int32 Count = 0;
//   };
//   // in the .cpp:
//   QS_IMPLEMENT_CLASS(UMyThing, "MyModule", [](auto& C) { QS_PROPERTY(C, Count); });
//
//   QS_ENUM(EDayPhase, uint8, None, Day, Night)   // declares the enum and its name table
#include "Core/CoreTypes.h"

class UClass;
class UScriptStruct;
class UEnum;

// Goes first in a class body and leaves the access at public, so the members that follow are
// public until the class says otherwise. Super must name the direct parent. The friend line opens
// the private members, constructors included, to QSClassAccess.
#define QS_CLASS(Type, Parent)                                                                                        \
public:                                                                                                                \
    using Super = Parent;                                                                                              \
    using ThisClass = Type;                                                                                            \
    static UClass* StaticClass();                                                                                      \
                                                                                                                       \
private:                                                                                                               \
    friend struct QSClassAccess;                                                                                       \
                                                                                                                       \
public:

// An interface's C++ side; UType is its class descriptor type (a UInterface subclass).
#define QS_INTERFACE(UType)                                                                                            \
public:                                                                                                                \
    using UClassType = UType;                                                                                          \
                                                                                                                       \
public:

// StructSuper is void here to say that there is no reflected parent; QS_DERIVED_STRUCT declares
// the same three members but names one.
#define QS_STRUCT(Type)                                                                                                \
public:                                                                                                                \
    static UScriptStruct* StaticStruct();                                                                              \
    using ThisStruct = Type;                                                                                           \
    using StructSuper = void;

// A reflected structure that extends another reflected structure.
#define QS_DERIVED_STRUCT(Type, Parent)                                                                                \
public:                                                                                                                \
    static UScriptStruct* StaticStruct();                                                                              \
    using ThisStruct = Type;                                                                                           \
    using StructSuper = Parent;

// --- for-each over macro arguments (up to 1024) -----------------------------------------------------------------
#define QS_PP_PARENS ()
// Each level scans its argument four times through the level below, so five levels give 4 * 4 * 4
// * 4 * 4 = 1024 innermost scans. Every scan lets one more postponed QS_PP_FOR_EACH_HELPER step
// expand, which is what bounds the length of a list.
#define QS_PP_EXPAND(...) QS_PP_EXPAND4(QS_PP_EXPAND4(QS_PP_EXPAND4(QS_PP_EXPAND4(__VA_ARGS__))))
#define QS_PP_EXPAND4(...) QS_PP_EXPAND3(QS_PP_EXPAND3(QS_PP_EXPAND3(QS_PP_EXPAND3(__VA_ARGS__))))
#define QS_PP_EXPAND3(...) QS_PP_EXPAND2(QS_PP_EXPAND2(QS_PP_EXPAND2(QS_PP_EXPAND2(__VA_ARGS__))))
#define QS_PP_EXPAND2(...) QS_PP_EXPAND1(QS_PP_EXPAND1(QS_PP_EXPAND1(QS_PP_EXPAND1(__VA_ARGS__))))
#define QS_PP_EXPAND1(...) QS_PP_EXPAND0(QS_PP_EXPAND0(QS_PP_EXPAND0(QS_PP_EXPAND0(__VA_ARGS__))))
#define QS_PP_EXPAND0(...) __VA_ARGS__
// With no arguments __VA_OPT__ leaves nothing at all, so Macro is not called once with an empty
// argument.
#define QS_PP_FOR_EACH(Macro, ...) __VA_OPT__(QS_PP_EXPAND(QS_PP_FOR_EACH_HELPER(Macro, __VA_ARGS__)))
// The preprocessor does not expand a macro inside its own expansion, so the recursion is
// postponed. For (M, A, B) the first scan gives M(A) and then QS_PP_FOR_EACH_AGAIN () (M, B). The
// name was not followed by a bracket when it was scanned, so only the next scan turns it into
// QS_PP_FOR_EACH_HELPER(M, B).
#define QS_PP_FOR_EACH_HELPER(Macro, A1, ...) Macro(A1) __VA_OPT__(QS_PP_FOR_EACH_AGAIN QS_PP_PARENS(Macro, __VA_ARGS__))
#define QS_PP_FOR_EACH_AGAIN() QS_PP_FOR_EACH_HELPER

namespace QSPrivate
{
// Lets "Name = 3" stand as an expression whose value is the enumerator's.
struct FEnumValueCapture
{
    int64 Value;
    explicit constexpr FEnumValueCapture(int64 V) : Value(V) {}
    // Takes the initializer of an entry and drops it. Returning the object itself keeps Value at
    // what the constructor got from the enumerator.
    template <typename T>
    constexpr const FEnumValueCapture& operator=(const T&) const
    {
        return *this;
    }
};
// Values and the comma-separated Entries text describe the same entries in the same order, Count
// of them. Entries still holds the initializers, such as "None, Day = 3, Night".
UEnum* MakeEnum(const char* Name, const char* Entries, const int64* Values, int32 Count);
} // namespace QSPrivate

// For the entry "Day = 3" this becomes ((FEnumValueCapture)Raw::Day = 3).Value. The cast binds
// tighter than the assignment, so Raw::Day is captured first and the 3 is ignored; a plain "Day"
// works without the assignment. The trailing comma separates the elements of the Values array.
#define QS_PP_ENUM_VALUE(Entry) ((QSPrivate::FEnumValueCapture)Raw::Entry).Value,

// Declares a scoped enumeration at namespace scope together with its name table.
#define QS_ENUM(Name, Underlying, ...)                                                                                 \
    enum class Name : Underlying                                                                                       \
    {                                                                                                                  \
        __VA_ARGS__                                                                                                    \
    };                                                                                                                 \
    inline UEnum* QSStaticEnum(Name*)                                                                                  \
    {                                                                                                                  \
        struct FMeta                                                                                                   \
        {                                                                                                              \
            enum Raw : int64                                                                                           \
            {                                                                                                          \
                __VA_ARGS__                                                                                            \
            };                                                                                                         \
        };                                                                                                             \
        using Raw = FMeta::Raw;                                                                                        \
        static const int64 Values[] = {QS_PP_FOR_EACH(QS_PP_ENUM_VALUE, __VA_ARGS__)};                                 \
        static UEnum* Enum = QSPrivate::MakeEnum(#Name, #__VA_ARGS__, Values, int32(sizeof(Values) / sizeof(Values[0])));\
        return Enum;                                                                                                   \
    }

template <typename E>
UEnum* StaticEnum()
{
    // The null pointer only carries the type. Argument-dependent lookup finds the QSStaticEnum
    // overload in the namespace where the enum was declared, so an enum of any namespace works
    // without qualification.
    return QSStaticEnum(static_cast<E*>(nullptr));
}
