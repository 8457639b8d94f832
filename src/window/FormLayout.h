// The main window's layout, for both toolkits: one table of its controls
// (name, kind, container, rectangle at 96 dpi, anchoring, text, font, Tab
// place), the rule that places them for a client size, and the rule that
// picks the scale the window is laid out at on a screen.
//
// Units: a toolkit works in its own units (Qt's device-independent pixels,
// Win32's device pixels). A LayoutScale turns pixels of the 96-dpi layout
// into those units: a layout DPI over the DPI at which one unit is one
// pixel (Win32: 96; Qt: the screen's DPI, so that the window at the
// system's scale is the 96-dpi layout in Qt's units). Rounding is MulDiv's:
// halves away from zero.
//
// Rectangles are in the part's container: the form's client area for the
// three panels, a panel for what it holds (the toolkit that has no panels,
// Win32, adds the panel's top-left corner).
#ifndef TS_WINDOW_FORMLAYOUT_H_
#define TS_WINDOW_FORMLAYOUT_H_

#include <array>
#include <functional>
#include <optional>

namespace ts {

// The window's parts in the order of the table.
enum class FormPart : int {
  kPanel1,  // left container
  kPanel5,  // its header strip
  kLbl1,
  kMmo1,
  kPanel2,  // right container
  kPanel4,  // its header strip
  kLabel2,
  kMmo2,
  kPanel3,  // bottom strip
  kButton2,
  kButton4,
  kLblTitleOutOrder1,
  kEdtTitleOutOrderLevel,
  kLabel1,
  kEdtTitleOutOrderStart,
  kLblTitleOutOrder2,
  kButton1,
  kButton3,
  kButton5,
  kChkKeepWords,
  kEdtLockedWords,
};
inline constexpr int kFormPartCount = 21;

enum class PartKind { kPanel, kLabel, kPane, kButton, kNumberEdit, kCheckBox, kEdit };

// How a part follows its container's size.
enum class Anchor {
  kTopLeft,      // its place and size from the container's top-left corner
  kLeftColumn,   // Panel1: its width, from the top down to the strip
  kRightColumn,  // Panel2: right of the left column to the right edge, down to the strip
  kBottomStrip,  // Panel3: its height, along the bottom, the full width
  kHeader,       // Panel4, Panel5: its height, the container's width
  kFillBelow,    // mmo1, mmo2: from its top to the container's bottom, its width
  kMeasured,     // chkKeepWords: its place; as wide as its text needs, not narrower than its width
  kRestOfStrip,  // edtLockedWords: right of the box to the strip's right margin, at least its text
                 // (the margin then taken as far as needed)
};

struct FormRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int right() const { return x + width; }    // one past the last column
  int bottom() const { return y + height; }  // one past the last row
  friend bool operator==(const FormRect&, const FormRect&) = default;
};

struct FormSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const FormSize&, const FormSize&) = default;
};

// One control of the window. `container` is the part that holds it, none
// for a panel of the form. `text` is a caption, or the cue of an edit;
// `font` the character height in pixels at 96 dpi; `tab` the place in the
// Tab order (1 first), 0 for a part Tab does not visit. The specified
// controls keep `at96` at every window size; the two additions
// (chkKeepWords, edtLockedWords) take the width their texts need.
struct FormControlRow {
  FormPart part;
  const char* name;  // the member name, also the Qt objectName
  PartKind kind;
  std::optional<FormPart> container;
  FormRect at96;
  Anchor anchor;
  const char16_t* text;
  int font;
  int tab;
};

// The table, one row per FormPart in its order.
const std::array<FormControlRow, kFormPartCount>& FormControlTable();
const FormControlRow& FormRow(FormPart part);

// The client area at 96 dpi and the margin right of edtLockedWords (where
// the edit's text leaves room for it).
inline constexpr FormSize kFormClient96 = {1184, 550};
inline constexpr int kStripRightMargin96 = 4;
// The smallest layout scale, in percent of the 96-dpi layout.
inline constexpr int kSmallestLayoutPercent = 75;

struct LayoutScale {
  int dpi = 96;       // the layout's DPI (96 at 100 %)
  int unit_dpi = 96;  // the DPI at which one unit is one pixel
  // `pixels` of the 96-dpi layout in units.
  int Of(int pixels) const;
  friend bool operator==(const LayoutScale&, const LayoutScale&) = default;
};

// The widths, in units at the scale laid out, that each part's text needs
// in the font in use there (caption, cue, the check box's box and gap, the
// edit's frame and margins); 0 where nothing is measured. A part is never
// made narrower than its text needs; where its text fits its scaled width
// it keeps that.
struct FormNeeds {
  std::array<int, kFormPartCount> width{};
  int& operator[](FormPart part) { return width[static_cast<int>(part)]; }
  int operator[](FormPart part) const { return width[static_cast<int>(part)]; }
};

// Every part's rectangle in its container.
struct FormPlaces {
  std::array<FormRect, kFormPartCount> rect{};
  FormRect& operator[](FormPart part) { return rect[static_cast<int>(part)]; }
  const FormRect& operator[](FormPart part) const { return rect[static_cast<int>(part)]; }
  // The part's rectangle in the form's client area.
  FormRect InClient(FormPart part) const;
};

// The parts placed for a client area of `client` units: the table at
// `scale` with the anchoring above.
FormPlaces LayOutForm(FormSize client, LayoutScale scale, const FormNeeds& needs);

// The client area the window opens with at `scale`: the 96-dpi client area
// scaled, wider where the strip's additions need more.
FormSize FormClientSize(LayoutScale scale, const FormNeeds& needs);

// The screen a window is laid out for, in the toolkit's units.
struct FormScreen {
  int dpi = 96;       // the system's (or the monitor's) DPI
  int unit_dpi = 96;  // as LayoutScale::unit_dpi
  FormSize frame;     // what the frame adds to the client area
  FormSize area;      // the work area (the screen less task bars)
};

// The scale to lay the window out at on `screen`: the system's where the
// framed window fits the area there; else the largest DPI below it at
// which it fits, down to 75 % of the 96-dpi layout; below that 75 % (the
// window is then made smaller to fit, as any window). Never above the
// system's. `measure` gives the needs at a scale (called for each scale
// tried).
LayoutScale FittingScale(const FormScreen& screen,
                         const std::function<FormNeeds(LayoutScale)>& measure);

}  // namespace ts

#endif  // TS_WINDOW_FORMLAYOUT_H_
