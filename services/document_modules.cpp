/*
 * Runs the registration steps for picture formats, the picture pool, fills, shapes, frame fields
 * and graphic fonts in one fixed order, returning no result.
 */
#include "services/document_modules.h"

#include "document/frames/feld_rahmen.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "fills/fills_startup.h"
#include "pictures/mem_bilder.h"
#include "pictures/zbf_image_plugin.h"
#include "shapes/catalogue/shape_catalogue.h"

void RegisterDocumentModules()
{
    RegisterZbfImagePlugin();
    RegisterPicturePoolStartup();
    RegisterFillsStartup();
    RegisterShapeCatalogue();
    RegisterFrameFieldStartup();
    RegisterGraphicFontsStartup();
}
