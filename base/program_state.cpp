#include "base/program_state.h"

#include <QString>

QString GSPath;

namespace {
// Numbers are never given twice in a run, whichever document takes them.
TLayoutState LastIssuedState = 0;
TLayoutChanges OwnChanges;
TLayoutChanges* ActiveChanges = &OwnChanges;
}

void TLayoutChanges::MarkChanged()
{
    m_current = ++LastIssuedState;
}

TLayoutChanges& ActiveLayoutChanges()
{
    return *ActiveChanges;
}

void SetActiveLayoutChanges(TLayoutChanges* changes)
{
    ActiveChanges = changes ? changes : &OwnChanges;
}
