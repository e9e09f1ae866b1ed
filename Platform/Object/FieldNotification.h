#pragma once
// Published fields: an object that publishes some of its fields reports each real change of one, by the field's name,
// so that what shows the field (a view, a binding in a layout) updates without polling it. The object holds an
// FFieldNotifier and calls BroadcastFieldValueChanged after it changed a published field. Game thread only.
#include "Core/Delegate.h"
#include "Core/Name.h"

#include <utility>
#include <vector>

class UObject;

class FFieldNotifier
{
public:
    using FFieldValueChanged = TMulticastDelegate<void(UObject* Object, FName Field)>;

    // Hears the changes of one field.
    FDelegateHandle AddFieldValueChangedDelegate(FName Field, FFieldValueChanged::FDelegate Delegate)
    {
        for (auto& [Name, Event] : Fields)
        {
            if (Name == Field)
            {
                return Event.Add(std::move(Delegate));
            }
        }
        Fields.emplace_back(Field, FFieldValueChanged());
        return Fields.back().second.Add(std::move(Delegate));
    }
    // Removes the binding of the handle, whichever field it hears; false for an unknown handle.
    bool RemoveFieldValueChangedDelegate(FDelegateHandle Handle)
    {
        for (auto& [Name, Event] : Fields)
        {
            if (Event.Remove(Handle))
            {
                return true;
            }
        }
        return false;
    }
    // Tells those who hear the field that Object's value of it changed.
    void BroadcastFieldValueChanged(UObject* Object, FName Field)
    {
        for (auto& [Name, Event] : Fields)
        {
            if (Name == Field)
            {
                Event.Broadcast(Object, Field);
                return;
            }
        }
    }

private:
    // Few fields are published per object: a short list beats a map.
    std::vector<std::pair<FName, FFieldValueChanged>> Fields;
};
