#pragma once
// Something that can forbid saving for a while (combat while the player fights). Registered with the save service.
#include "Core/CoreTypes.h"
#include "Core/StringUtils.h"

class ISaveBlocker
{
public:
    virtual ~ISaveBlocker() = default;
    // Saving is refused while this answers true.
    virtual bool IsBlockingSave() const = 0;
    // Why, for the refused save's log line; may be empty.
    virtual FString GetSaveBlockDescription() const = 0;
};
