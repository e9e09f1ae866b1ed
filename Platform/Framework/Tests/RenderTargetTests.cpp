// Render targets as pixel buffers: half-precision texels, clears, and canvas lines.
#include "Framework/Canvas.h"
#include "Framework/TextureRenderTarget2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(RenderTarget, KeepsHalfPrecisionTexels)
{
    struct FCase
    {
        float Value;
        float Stored;
    };
    // A half keeps 10 fraction bits, so just above 1 the step is 1/1024: 1.0001 falls back to 1,
    // and 1 + 1/2048 lies midway and goes to the even neighbour 1. Above 2048 the step is 2, so
    // 2049 is a tie too and becomes 2048. The largest finite half is 65504, so 70000 overflows to
    // infinity. The smallest value above zero is 2^-24, and 1e-8 is less than half of it.
    const FCase Cases[] = {
        {1.0f, 1.0f},
        {1.0001f, 1.0f},
        {1.0f + 1.0f / 1024.0f, 1.0f + 1.0f / 1024.0f},
        {1.0f + 1.0f / 2048.0f, 1.0f}, // a tie rounds to even
        {-2.5f, -2.5f},
        {2049.0f, 2048.0f},
        {65504.0f, 65504.0f},
        {70000.0f, INFINITY},
        {1e-8f, 0.0f},
        {std::ldexp(1.0f, -24), std::ldexp(1.0f, -24)},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(QuantizeToHalf(Case.Value), Case.Stored) << Case.Value;
    }
}

TEST(RenderTarget, ClearsAndDrawsLinesThroughACanvas)
{
    auto* Context = NewObject<UObject>();
    EXPECT_EQ(UKismetRenderingLibrary::CreateRenderTarget2D(Context, 0, 1), nullptr);
    EXPECT_EQ(UKismetRenderingLibrary::CreateRenderTarget2D(nullptr, 4, 1), nullptr);
    UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(Context, 6, 3, ETextureRenderTargetFormat::RTF_RGBA16f,
                                                                                   FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_NE(Target, nullptr);
    // Creation already fills with the clear colour. A read past the edge gives zero alpha instead,
    // which tells the two apart.
    EXPECT_EQ(Target->GetTexel(5, 2), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Target->GetTexel(6, 0), FLinearColor(0.0f, 0.0f, 0.0f, 0.0f)); // outside

    UCanvas* Canvas = nullptr;
    FVector2D Size;
    FDrawToRenderTargetContext Draw;
    UKismetRenderingLibrary::BeginDrawCanvasToRenderTarget(Context, Target, Canvas, Size, Draw);
    ASSERT_NE(Canvas, nullptr);
    EXPECT_EQ(Size, FVector2D(6.0, 3.0));
    // A vertical line of thickness 1 at x = 3 over the first row covers column 2 of that row alone.
    const FLinearColor Red(1.0f, 0.0f, 0.0f, 1.0f);
    // The line spans x from 2.5 to 3.5, so the centres of columns 2 and 3 both lie on its edges;
    // the left one is drawn and the right one is not.
    Canvas->K2_DrawLine(FVector2D(3.0, 0.0), FVector2D(3.0, 1.0), 1.0f, Red);
    EXPECT_EQ(Target->GetTexel(2, 0), Red);
    EXPECT_EQ(Target->GetTexel(3, 0), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Target->GetTexel(2, 1), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
    // A horizontal line across the middle row, and lines outside the target, write nothing beyond it.
    const FLinearColor Blue(0.0f, 0.0f, 1.0f, 1.0f);
    Canvas->K2_DrawLine(FVector2D(0.0, 1.5), FVector2D(6.0, 1.5), 1.0f, Blue);
    Canvas->K2_DrawLine(FVector2D(-5.0, -5.0), FVector2D(-4.0, -4.0), 3.0f, Blue);
    // At y = 1.5 the blue line spans 1 to 2, which is exactly row 1, so row 2 must not turn blue.
    for (int32 X = 0; X < 6; ++X)
    {
        EXPECT_EQ(Target->GetTexel(X, 1), Blue) << X;
        EXPECT_NE(Target->GetTexel(X, 2), Blue) << X;
    }
    UKismetRenderingLibrary::EndDrawCanvasToRenderTarget(Context, Draw);
    // A closed canvas draws nothing.
    Canvas->K2_DrawLine(FVector2D(1.0, 2.0), FVector2D(1.0, 3.0), 1.0f, Red);
    // On an open canvas that line would have painted column 0 of row 2, by the same edge rule as
    // the first red line.
    EXPECT_EQ(Target->GetTexel(0, 2), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));

    UKismetRenderingLibrary::ClearRenderTarget2D(Context, Target, FLinearColor(0.25f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(Target->GetTexel(2, 0), FLinearColor(0.25f, 0.5f, 0.0f, 1.0f));
    // Only the explicit clear is counted, not the fill at creation.
    EXPECT_EQ(Target->ClearCount, 1);
}
} // namespace
