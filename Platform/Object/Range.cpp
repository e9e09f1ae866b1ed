#include "Object/Range.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FFloatRangeBound, "CoreUObject", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FFloatRange, "CoreUObject", [](auto& S) {
    QS_PROPERTY(S, LowerBound);
    QS_PROPERTY(S, UpperBound);
})
QS_IMPLEMENT_STRUCT(FFloatInterval, "CoreUObject", [](auto& S) {
    QS_PROPERTY(S, Min);
    QS_PROPERTY(S, Max);
})

bool FFloatRange::Contains(float Element) const
{
    switch (LowerBound.Type)
    {
    case ERangeBoundTypes::Inclusive:
        if (Element < LowerBound.Value)
            return false;
        break;
    case ERangeBoundTypes::Exclusive:
        if (Element <= LowerBound.Value)
            return false;
        break;
    case ERangeBoundTypes::Open:
        break;
    }
    switch (UpperBound.Type)
    {
    case ERangeBoundTypes::Inclusive:
        return Element <= UpperBound.Value;
    case ERangeBoundTypes::Exclusive:
        return Element < UpperBound.Value;
    case ERangeBoundTypes::Open:
        return true;
    }
    return true;
}
