#pragma once
// A uniform grid's placement of one child: its cell (row and column, from 0) and its alignment in the cell (by
// default at the cell's top left; Fill takes the whole cell).
#include "UI/AlignedSlot.h"

class UUniformGridSlot : public UAlignedSlot
{
    QS_CLASS(UUniformGridSlot, UAlignedSlot)
public:
    UUniformGridSlot();
    // Negative values count as 0.
    void SetRow(int32 InRow);
    int32 GetRow() const { return Row; }
    void SetColumn(int32 InColumn);
    int32 GetColumn() const { return Column; }

private:
    int32 Row = 0;
    int32 Column = 0;
};
