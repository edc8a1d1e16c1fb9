#pragma once

#include "services/document_modules.h"

// Lets every library of the program enter its start-up steps; call once before RunStartup().
void RegisterProgramModules();
