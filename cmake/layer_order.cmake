# One static library per folder. The order is the order of the layers: each library
# links the one before it (and so everything above it). A folder becomes a library
# as soon as it holds its first .cpp file; sources are picked up by glob, so adding a
# file needs no edit here.
#
# The tree shows the order: platform/ and dialogs/ only group their layers, and a folder sits
# inside another only where it may include it (shapes/catalogue, document/frames, ...).
set(GAT_LAYERS
  platform/filer
  platform/gdiplus
  platform/gdi
  platform/system
  base
  blends
  pictures
  fills
  shapes
  shapes/catalogue
  printing
  document
  document/frames
  document/graphicfonts
  services
  controls
  views
  dialogs/printing
  dialogs/pictures
  dialogs/layout
  app
)

# Reaches the order allows but the design forbids, as "layer>layer it never reaches": the
# controls are the program's own widgets and know nothing of the document.
set(GAT_NEVER_REACHES
  controls>document
  controls>document/frames
  controls>document/graphicfonts
  controls>services
)

# Layers that never reach Qt Widgets, neither by an include nor by a link: the platform layer,
# the base, the pictures, fills, shapes, the document, printing and the document's services
# work without a window (tests, the painting thread, the fuzz targets, the benchmarks). The
# window helpers of the program live in controls/.
set(GAT_NO_WIDGETS
  platform/filer
  platform/gdiplus
  platform/gdi
  platform/system
  base
  blends
  pictures
  fills
  shapes
  shapes/catalogue
  printing
  document
  document/frames
  document/graphicfonts
  services
)
