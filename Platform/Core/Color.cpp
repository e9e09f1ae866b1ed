/*
 * Compares two linear colours channel by channel within an inclusive tolerance and prints one as
 * text; a NaN channel makes the comparison false.
 */
#include "Core/Color.h"

#include <cmath>
#include <ostream>

bool FLinearColor::Equals(const FLinearColor& C, float Tolerance) const
{
    return std::abs(R - C.R) <= Tolerance && std::abs(G - C.G) <= Tolerance && std::abs(B - C.B) <= Tolerance && std::abs(A - C.A) <= Tolerance;
}

std::ostream& operator<<(std::ostream& Stream, const FLinearColor& Color)
{
    return Stream << "(R=" << Color.R << ",G=" << Color.G << ",B=" << Color.B << ",A=" << Color.A << ")";
}
