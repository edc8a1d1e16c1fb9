#pragma once

// The start-up steps that reading and painting documents needs: every field, fill and pattern
// kind, the picture pool and the graphic fonts, without dialogs. The program starts them first;
// the fuzz targets and benchmarks start the same way.
void RegisterDocumentModules();
