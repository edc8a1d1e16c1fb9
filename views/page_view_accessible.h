#pragma once
// What the desktop's accessibility interface learns of the page view: a canvas named by the
// page it shows, whose children are the fields on that page, in painting order, each named by
// its kind and its text ("Textfeld: Alles Gute"), placed where it is drawn and carrying its
// selected and focused states, so that a screen reader can say what is selected. One interface
// for every field kind; installed by the first page view.

class TPagePreview;

void InstallPageViewAccessibility();

// Called when the view has painted (every change of the fields or the selection repaints it):
// a reader hears of fields come and gone and of the focus moved to another field.
void PageViewPainted(TPagePreview* view);
