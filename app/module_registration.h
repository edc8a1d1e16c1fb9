#pragma once

// Lets every library of the program enter its start-up steps; call once before RunStartup().
void RegisterProgramModules();
// The part of it that reading and painting documents needs: every field, fill and pattern
// kind, the picture pool and the graphic fonts, without dialogs. The fuzz targets start the
// same way.
void RegisterDocumentModules();
