#pragma once
// What the save and load window's entry widgets implement (the designer's entry scripts).
#include "Object/Object.h"

struct FUISaveInfo;
class UWidget;

class USaveButtonInterface : public UInterface
{
    QS_CLASS(USaveButtonInterface, UInterface)
};

class ISaveButtonInterface
{
    QS_INTERFACE(USaveButtonInterface)
    virtual ~ISaveButtonInterface() = default;

    virtual void Initialize() = 0;
    // Shows the save's record.
    virtual void SetSave(const FUISaveInfo& SaveInfo) = 0;
    // The entry widget itself.
    virtual UWidget* GetUWidget() = 0;
};
