#include "base/program_state.h"

#include <QString>

QString GSPath;
