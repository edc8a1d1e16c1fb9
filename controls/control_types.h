#pragma once
// Small value types shared by the controls and the windows built on them.

// Horizontal placement of a caption.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// The Qt horizontal alignment flag of a placement.
int AlignmentFlags(TAlignment alignment);
// Which side of a check box its caption lies on: taLeftJustify or taRightJustify.
using TLeftRight = TAlignment;

// Vertical placement of a caption.
enum TLabelLayout { tlTop, tlCenter, tlBottom };

// The cut of a bevel: none, sunken, raised, or a blank band of the bevel's width.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

enum class TBorderStyle { bsNone, bsSingle };
