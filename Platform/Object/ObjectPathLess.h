#pragma once
// Orders objects by path name, so that a container keyed by loaded assets lists them alike in every run (their
// addresses differ between runs). Null comes first; objects of one path (a destroyed one beside its successor) by address.
#include "Object/Object.h"

#include <functional>

struct FObjectPathLess
{
    bool operator()(const UObject* A, const UObject* B) const
    {
        if (A == B || !B)
        {
            return false;
        }
        if (!A)
        {
            return true;
        }
        const int Order = A->GetPathName().compare(B->GetPathName());
        return Order != 0 ? Order < 0 : std::less<const UObject*>()(A, B);
    }
};
