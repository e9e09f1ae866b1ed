#pragma once
// The player's traversal: turns the ledge results into vaults, climbs and ledge catches. The player character
// finds it among its components.
#include "Characters/Components/QuillstoneTraversalComponent.h"

class UQSPlayerTraversalComponent : public UQuillstoneTraversalComponent
{
    QS_CLASS(UQSPlayerTraversalComponent, UQuillstoneTraversalComponent)
public:
    // The first of the ledge-catching, climbing and vaulting results that is valid and either held or of a kind its
    // condition does not disable; each copied under its kind's lock. Game thread.
    bool GetCurrentLedgeResult(FQuillstoneLedgeTestResult& OutResult);
};
