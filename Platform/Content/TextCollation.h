#pragma once
// Ordering display texts as the current culture collates them, for lists the player reads in alphabetical order.
// The bundled languages are all written in scripts whose texts sort well enough by their characters with letter case
// folded, so the collation is ordinal over the UTF-8 bytes with ASCII case folded; texts that differ only in case
// then keep the ordinal order of their spellings, so that the order is total.
#include "Core/Text.h"

namespace QS
{
// Negative, zero or positive as A sorts before, with or after B in the current culture.
int CompareTextsByCulture(const FText& A, const FText& B);
inline bool TextSortsBefore(const FText& A, const FText& B) { return CompareTextsByCulture(A, B) < 0; }
} // namespace QS
