#pragma once
// The one open instance of a dialog that exists at most once; empty once it is destroyed.

#include <QPointer>

template <typename TDialog> QPointer<TDialog>& InstanceSlot()
{
    static QPointer<TDialog> instance;
    return instance;
}
