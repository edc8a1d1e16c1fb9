// The pattern pages' groups of the fill dialog: where they are made (once, with the dialog)
// and where they are loaded (step 8 of every run, in this order: flowers, polygons and stars,
// circles, rays, stripes, threads, gingham, tartan, then the six tile shapes). Each group is a
// TFuellungPages entered with AddPages; see the seam described in dlg_fuellung.h.
#include "dialogs/dlg_fuellung.h"

void TDlgFuellung::CreatePatternPages() { }

void TDlgFuellung::LoadPatternPages()
{
    for (const std::unique_ptr<TFuellungPages>& pages : m_pages)
        pages->Load();
}
