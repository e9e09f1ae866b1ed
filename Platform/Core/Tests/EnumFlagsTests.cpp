// Sets of enumeration bits and tables indexed by an enumeration: the stored byte is the raw mask it replaces.
#include "Core/EnumArray.h"
#include "Core/EnumFlags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
enum class ETestReason : uint8_t
{
    None = 0,
    Low = 1,
    High = 128,
    Both = 129,
};
enum class ETestSlot : uint8_t
{
    First,
    Second,
    Max,
};
} // namespace

TEST(EnumFlagsTest, StoresTheRawMaskByteAndAnswersMultiBitFlagsOnlyWhenWhole)
{
    using FReasons = TEnumFlags<ETestReason>;
    static_assert(sizeof(FReasons) == 1);
    FReasons Reasons{ETestReason::High, ETestReason::Low};
    uint8_t Byte = 0;
    std::memcpy(&Byte, &Reasons, 1);
    EXPECT_EQ(Byte, 129);
    EXPECT_TRUE(Reasons.Has(ETestReason::Both));
    Reasons.Remove(ETestReason::Low);
    EXPECT_FALSE(Reasons.Has(ETestReason::Both));
    EXPECT_TRUE(Reasons.HasAny(ETestReason::Both));
    EXPECT_TRUE(Reasons.Has(ETestReason::None)) << "the empty flag is in every set";
    EXPECT_EQ(Reasons, FReasons(ETestReason::High));
    EXPECT_TRUE(Reasons.Set(ETestReason::High, false).IsEmpty());
    // Bits no enumerator names survive a round trip through a save.
    EXPECT_EQ(FReasons::FromBits(0x46).GetBits(), 0x46);
}

TEST(EnumArrayTest, HasOneSlotPerEnumeratorBeforeTheLastAndRefusesRawNumbersPastIt)
{
    TEnumArray<float, ETestSlot> Table;
    static_assert(TEnumArray<float, ETestSlot>::Num == 2);
    Table[ETestSlot::Second] = 2.0f;
    EXPECT_EQ(Table[ETestSlot::First], 0.0f);
    EXPECT_EQ(Table[ETestSlot::Second], 2.0f);
    EXPECT_TRUE(Table.IsValidIndex(1));
    EXPECT_FALSE(Table.IsValidIndex(2));
}
