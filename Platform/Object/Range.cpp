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
QS_IMPLEMENT_STRUCT(FInt32RangeBound, "CoreUObject", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FInt32Range, "CoreUObject", [](auto& S) {
    QS_PROPERTY(S, LowerBound);
    QS_PROPERTY(S, UpperBound);
})
QS_IMPLEMENT_STRUCT(FFloatInterval, "CoreUObject", [](auto& S) {
    QS_PROPERTY(S, Min);
    QS_PROPERTY(S, Max);
})

namespace
{
template <typename TBound, typename TValue>
bool BoundsContain(const TBound& Lower, const TBound& Upper, TValue Element)
{
    switch (Lower.Type)
    {
    case ERangeBoundTypes::Inclusive:
        if (Element < Lower.Value)
            return false;
        break;
    case ERangeBoundTypes::Exclusive:
        if (Element <= Lower.Value)
            return false;
        break;
    case ERangeBoundTypes::Open:
        break;
    }
    switch (Upper.Type)
    {
    case ERangeBoundTypes::Inclusive:
        return Element <= Upper.Value;
    case ERangeBoundTypes::Exclusive:
        return Element < Upper.Value;
    case ERangeBoundTypes::Open:
        return true;
    }
    return true;
}
} // namespace

bool FFloatRange::Contains(float Element) const { return BoundsContain(LowerBound, UpperBound, Element); }

bool FInt32Range::Contains(int32 Element) const { return BoundsContain(LowerBound, UpperBound, Element); }
