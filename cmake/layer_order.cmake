# One static library per folder. The order is the order of the layers: each library
# links the one before it (and so everything above it). A folder becomes a library
# as soon as it holds its first .cpp file; sources are picked up by glob, so adding a
# file needs no edit here.
set(GAT_LAYERS
  platform/filer
  platform/gdiplus
  platform/gdi
  platform/system
  base
  fills/blends
  pictures
  fills
  shapes
  shapes/catalogue
  printing
  document
  pictures/frames
  pictures/graphicfonts
  controls
  printing/views
  printing/dialogs
  pictures/dialogs
  dialogs
  app
)
