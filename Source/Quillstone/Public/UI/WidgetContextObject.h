#pragma once
// A carrier that lets script hand a typed, polymorphic parameter record to a widget and get it back, checked by type.
#include "Core/Name.h"
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

#include <memory>

// The base of every widget context record; its kind is its type name.
struct FWidgetContextParams
{
    QS_STRUCT(FWidgetContextParams)
    virtual ~FWidgetContextParams() = default;
    // The record has a kind (its type name is not the empty name).
    virtual bool IsValid() const { return !GetTypeName().IsNone(); }
    virtual FName GetTypeName() const { return NAME_None; }
    virtual FString ToString() const;
};

struct FDemoWidgetContextParams : FWidgetContextParams
{
    QS_DERIVED_STRUCT(FDemoWidgetContextParams, FWidgetContextParams)
    FGameplayTag AdditionalTag;
    FName AdditionalName;

    // The kind of the readable-entry screens' records, whose shape this one shares.
    FName GetTypeName() const override;
    FString ToString() const override;
};

class UWidgetContextObject : public UObject
{
    QS_CLASS(UWidgetContextObject, UObject)
public:
    // Replaces the record with a new one holding the tag and the name of Params.
    void SetContext(const FDemoWidgetContextParams& Params);
    // When the record is of OutParams' kind, copies its tag and name there and answers true; otherwise leaves
    // OutParams alone and answers false.
    bool GetContext(FDemoWidgetContextParams& OutParams) const;
    // A new context object (in the transient package) holding a record made from InParams.
    static UWidgetContextObject* MakeDemoWidgetContext(const FDemoWidgetContextParams& InParams);
    // The record as a fresh FDemoWidgetContextParams, and whether there was one of that kind.
    bool GetDemoWidgetParams(FDemoWidgetContextParams& OutParams) const;

    std::shared_ptr<FWidgetContextParams> Context;
};
