#pragma once
// A fixed table with one slot per enumerator, indexed by the enumeration and sized by its last value (Last, the
// enumerator past the final slot, such as an enumeration's Max), so that adding an enumerator grows the table and
// a slot is never named by a bare number. Raw numbers from content go through IsValidIndex first.
#include <array>
#include <cstddef>
#include <type_traits>

template <typename T, typename E, E Last = E::Max>
    requires std::is_enum_v<E>
class TEnumArray
{
public:
    static constexpr std::size_t Num = std::size_t(Last);

    static constexpr bool IsValidIndex(std::underlying_type_t<E> Number) { return std::size_t(Number) < Num; }

    constexpr T& operator[](E Index) { return Values[std::size_t(Index)]; }
    constexpr const T& operator[](E Index) const { return Values[std::size_t(Index)]; }

    constexpr auto begin() { return Values.begin(); }
    constexpr auto end() { return Values.end(); }
    constexpr auto begin() const { return Values.begin(); }
    constexpr auto end() const { return Values.end(); }

private:
    std::array<T, Num> Values{};
};
