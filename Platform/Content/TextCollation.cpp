/*
 * A case-folded comparison decides first; texts it ties, such as "Ab" and "ab", fall to exact
 * spelling.
 */
#include "Content/TextCollation.h"
#include "Core/StringUtils.h"

int QS::CompareTextsByCulture(const FText& A, const FText& B)
{
    const FString Left = A.ToString();
    const FString Right = B.ToString();
    if (const int Folded = QS::CompareIgnoreCase(Left, Right))
    {
        return Folded;
    }
    return Left.compare(Right);
}
