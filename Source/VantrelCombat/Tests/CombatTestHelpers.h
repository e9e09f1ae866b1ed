/*
 * Lets a test change one part of a fighter's state and leave the rest as it was. The component
 * hands its state out as whole records through a getter and setter pair, so two generic helpers do
 * the work: one assigns a single field through a member pointer, the other runs a lambda over the
 * copy. The named wrappers below them just bind a record's getter and setter. Beside these stand a
 * seed search for the shared random generator, a write to a reflected property by name, and small
 * tag and vector helpers.
 */
#pragma once
// Small helpers that several combat test files use in the same words. They live in a named namespace so that they
// never merge with a same-named helper of a library the tests link.
#include "Components/CombatComponentBase.h"
#include "Core/Math.h"
#include "Core/Random.h"
#include "Object/Class.h"
#include "Object/Property.h"
#include "Tags/GameplayTagContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <utility>

namespace CombatTestHelpers
{
// A tag by name, as the tests ask for one.
inline FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// One NaN or infinite component is enough to make the whole vector fail.
inline bool IsFinite(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

// A seed whose first draw of the shared generator is the value.
inline uint32 SeedDrawing(int32 Value)
{
    // There is no upper bound: the value must be one that the generator can give as a first draw,
    // or the search does not end.
    for (uint32 Seed = 0;; ++Seed)
    {
        // Each try reseeds the shared generator and uses up its first draw, so the caller must
        // seed again with the returned number before the value comes up next.
        FMath::SRand(Seed);
        if (FMath::Rand() == Value)
        {
            return Seed;
        }
    }
}
// One of a fighter's activity times set, the others kept.
inline void SetActivityTime(UCombatComponentBase& Combat, float FCombatActivityTimes::*Time, float Seconds)
{
    // The setter takes the whole set of times, so the current ones are copied first; a fresh
    // struct would reset the others to their defaults.
    FCombatActivityTimes Times = Combat.GetActivityTimes();
    Times.*Time = Seconds;
    Combat.SetActivityTimes(Times);
}
// One field of one of a fighter's records set, the others kept: the record is copied out and back whole.
template <class TRecord, class TField, class TValue>
void SetRecordField(UCombatComponentBase& Combat, const TRecord& (UCombatComponentBase::*Get)() const, void (UCombatComponentBase::*Set)(const TRecord&),
                    TField TRecord::*Field, TValue&& Value)
{
    // The record type is deduced from the getter, the setter and the field together, so mixing the
    // getter of one record with a field of another does not compile.
    TRecord Record = (Combat.*Get)();
    Record.*Field = std::forward<TValue>(Value);
    (Combat.*Set)(Record);
}
// A reflected property set by its name, as content and configuration set it.
template <class T> void SetProperty(UObject& Object, const char* Name, T Value)
{
    // T is deduced from the argument and decides how the property's memory is addressed, so pass
    // the property's exact type: 1.0f for a float, since 1.0 would address a double.
    const FProperty* Property = Object.GetClass()->FindPropertyByName(FName(Name));
    // A fatal assertion returns from this helper alone; the calling test goes on with the property
    // unset, though it is marked as failed.
    ASSERT_NE(Property, nullptr) << Name;
    *Property->ValuePtr<T>(&Object) = std::move(Value);
}
// A fighter's record edited in place of a copy: copied out, edited, copied back whole.
template <class TRecord, class TEdit>
void EditRecord(UCombatComponentBase& Combat, const TRecord& (UCombatComponentBase::*Get)() const, void (UCombatComponentBase::*Set)(const TRecord&), TEdit&& Edit)
{
    // The lambda works on this copy, and the component sees nothing until the setter runs. If the
    // lambda itself set the same record on the component, the copy would overwrite that change
    // afterwards.
    TRecord Record = (Combat.*Get)();
    Edit(Record);
    (Combat.*Set)(Record);
}
// The value's type is deduced on its own here, so a braced list cannot be passed as it can to the
// setters below.
template <class TField, class TValue> void SetWindow(UCombatComponentBase& Combat, TField FCombatWindows::*Field, TValue&& Value)
{
    SetRecordField(Combat, &UCombatComponentBase::GetWindows, &UCombatComponentBase::SetWindows, Field, std::forward<TValue>(Value));
}
// The identity wrapper keeps the value out of type deduction, so the field alone fixes the type
// and the argument converts to it. That is what allows nullptr or a list such as {A, A} as a value
// in these setters.
template <class TField> void SetCounterLatches(UCombatComponentBase& Combat, TField FCombatCounterLatches::*Field, std::type_identity_t<TField> Value)
{
    SetRecordField(Combat, &UCombatComponentBase::GetCounterLatches, &UCombatComponentBase::SetCounterLatches, Field, std::move(Value));
}
template <class TField> void SetMontageWatch(UCombatComponentBase& Combat, TField FCombatMontageWatch::*Field, std::type_identity_t<TField> Value)
{
    SetRecordField(Combat, &UCombatComponentBase::GetMontageWatch, &UCombatComponentBase::SetMontageWatch, Field, std::move(Value));
}
template <class TField> void SetTicketState(UCombatComponentBase& Combat, TField FCombatTicketState::*Field, std::type_identity_t<TField> Value)
{
    SetRecordField(Combat, &UCombatComponentBase::GetTicketState, &UCombatComponentBase::SetTicketState, Field, std::move(Value));
}
template <class TField> void SetWeaponState(UCombatComponentBase& Combat, TField FCombatWeaponState::*Field, std::type_identity_t<TField> Value)
{
    SetRecordField(Combat, &UCombatComponentBase::GetWeaponState, &UCombatComponentBase::SetWeaponState, Field, std::move(Value));
}
template <class TField> void SetAttackExecution(UCombatComponentBase& Combat, TField FCombatAttackExecution::*Field, std::type_identity_t<TField> Value)
{
    SetRecordField(Combat, &UCombatComponentBase::GetAttackExecution, &UCombatComponentBase::SetAttackExecution, Field, std::move(Value));
}
template <class TField> void SetBodyEffects(UCombatComponentBase& Combat, TField FCombatBodyEffects::*Field, std::type_identity_t<TField> Value)
{
    SetRecordField(Combat, &UCombatComponentBase::GetBodyEffects, &UCombatComponentBase::SetBodyEffects, Field, std::move(Value));
}
template <class TField> void SetModeState(UCombatComponentBase& Combat, TField FCombatModeState::*Field, std::type_identity_t<TField> Value)
{
    SetRecordField(Combat, &UCombatComponentBase::GetModeState, &UCombatComponentBase::SetModeState, Field, std::move(Value));
}
template <class TField> void SetDefenceMemory(UCombatComponentBase& Combat, TField FCombatDefenceMemory::*Field, std::type_identity_t<TField> Value)
{
    SetRecordField(Combat, &UCombatComponentBase::GetDefenceMemory, &UCombatComponentBase::SetDefenceMemory, Field, std::move(Value));
}
// These suit changes that assignment cannot express, such as clearing or appending to a list in
// the record. The lambda runs once, before the call returns, so it may capture the test's locals
// by reference.
template <class TEdit> void EditCounterLatches(UCombatComponentBase& Combat, TEdit&& Edit) { EditRecord(Combat, &UCombatComponentBase::GetCounterLatches, &UCombatComponentBase::SetCounterLatches, Edit); }
template <class TEdit> void EditMontageWatch(UCombatComponentBase& Combat, TEdit&& Edit) { EditRecord(Combat, &UCombatComponentBase::GetMontageWatch, &UCombatComponentBase::SetMontageWatch, Edit); }
template <class TEdit> void EditTicketState(UCombatComponentBase& Combat, TEdit&& Edit) { EditRecord(Combat, &UCombatComponentBase::GetTicketState, &UCombatComponentBase::SetTicketState, Edit); }
template <class TEdit> void EditWeaponState(UCombatComponentBase& Combat, TEdit&& Edit) { EditRecord(Combat, &UCombatComponentBase::GetWeaponState, &UCombatComponentBase::SetWeaponState, Edit); }
template <class TEdit> void EditAttackExecution(UCombatComponentBase& Combat, TEdit&& Edit) { EditRecord(Combat, &UCombatComponentBase::GetAttackExecution, &UCombatComponentBase::SetAttackExecution, Edit); }
template <class TEdit> void EditBodyEffects(UCombatComponentBase& Combat, TEdit&& Edit) { EditRecord(Combat, &UCombatComponentBase::GetBodyEffects, &UCombatComponentBase::SetBodyEffects, Edit); }
template <class TEdit> void EditModeState(UCombatComponentBase& Combat, TEdit&& Edit) { EditRecord(Combat, &UCombatComponentBase::GetModeState, &UCombatComponentBase::SetModeState, Edit); }
template <class TEdit> void EditDefenceMemory(UCombatComponentBase& Combat, TEdit&& Edit) { EditRecord(Combat, &UCombatComponentBase::GetDefenceMemory, &UCombatComponentBase::SetDefenceMemory, Edit); }
} // namespace CombatTestHelpers
