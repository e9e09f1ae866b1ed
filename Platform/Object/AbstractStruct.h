#pragma once
// QS_IMPLEMENT_ABSTRACT_STRUCT: registers a reflected structure that is a polymorphic base with pure virtual
// operations. No value of it is ever made (an instanced structure asked to hold one stays empty); its derived
// structures are registered with QS_IMPLEMENT_STRUCT as usual.
#include "Object/ClassRegistration.h"

#define QS_IMPLEMENT_ABSTRACT_STRUCT(Type, Module, ...)                                                                \
    template <>                                                                                                        \
    UScriptStruct::FOps QSPrivate::MakeStructOps<Type>()                                                               \
    {                                                                                                                  \
        UScriptStruct::FOps Ops;                                                                                       \
        Ops.Size = sizeof(Type);                                                                                       \
        Ops.Alignment = alignof(Type);                                                                                 \
        Ops.Destruct = [](void* Memory) { static_cast<Type*>(Memory)->~Type(); };                                      \
        Ops.Copy = [](void* Dest, const void* Src) { *static_cast<Type*>(Dest) = *static_cast<const Type*>(Src); };    \
        return Ops;                                                                                                    \
    }                                                                                                                  \
    QS_IMPLEMENT_STRUCT(Type, Module __VA_OPT__(, ) __VA_ARGS__)
