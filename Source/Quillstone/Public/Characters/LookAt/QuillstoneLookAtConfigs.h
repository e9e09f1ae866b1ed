#pragma once
// Data assets configuring characters' look-at behaviour.
#include "Object/Object.h"

class UQuillstoneLookAtTurnConfig : public UObject
{
    QS_CLASS(UQuillstoneLookAtTurnConfig, UObject)
};

class UQuillstoneLookAtTargetTransientTrackingConfig : public UObject
{
    QS_CLASS(UQuillstoneLookAtTargetTransientTrackingConfig, UObject)
};

class UQuillstoneRandomLookAtConfig : public UObject
{
    QS_CLASS(UQuillstoneRandomLookAtConfig, UObject)
};

class UQuillstonePasserbyLookAtConfig : public UObject
{
    QS_CLASS(UQuillstonePasserbyLookAtConfig, UObject)
};
