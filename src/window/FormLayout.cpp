/*
 * Places the window's 21 controls from one constant table of 96-dpi rectangles, scaled by
 * LayoutScale and adjusted by each row's anchor. Rows are indexed by FormPart, and a compile-time
 * check ties that index to row order. LayOutForm also depends on that order, because each
 * container's row comes before the rows it holds. PlaceAdditions sizes the check box and keywords
 * edit from measured widths for both FormClientSize and LayOutForm, so the opening size and the
 * placement agree. FittingScale lowers the DPI, calling FormClientSize for each try, until the
 * framed window fits the work area.
 */
#include "window/FormLayout.h"

#include <algorithm>
#include <cstdint>

namespace ts {
namespace {

using P = FormPart;
using K = PartKind;
using A = Anchor;

// The strip's height is used in LayOutForm in place of Panel3's table height, and the two columns
// share the client height that is left above it.
constexpr int kStripHeight96 = 41;
constexpr int kAdditionGap96 = 2;  // between the check box and the keywords edit

// clang-format off
constexpr std::array<FormControlRow, kFormPartCount> kTable = {{
  {P::kPanel1, "Panel1", K::kPanel, std::nullopt, {0, 0, 587, 509}, A::kLeftColumn, u"", 16, 0},
  {P::kPanel5, "Panel5", K::kPanel, P::kPanel1, {0, 0, 587, 32}, A::kHeader, u"", 16, 0},
  {P::kLbl1, "lbl1", K::kLabel, P::kPanel5, {8, 8, 96, 16}, A::kTopLeft, u"原始宝贝标题", 16, 0},
  {P::kMmo1, "mmo1", K::kPane, P::kPanel1, {0, 32, 587, 477}, A::kFillBelow, u"", 16, 1},
  {P::kPanel2, "Panel2", K::kPanel, std::nullopt, {587, 0, 597, 509}, A::kRightColumn, u"", 16, 0},
  {P::kPanel4, "Panel4", K::kPanel, P::kPanel2, {0, 0, 597, 33}, A::kHeader, u"", 16, 0},
  {P::kLabel2, "Label2", K::kLabel, P::kPanel4, {6, 8, 80, 16}, A::kTopLeft, u"新宝贝标题", 16, 0},
  {P::kMmo2, "mmo2", K::kPane, P::kPanel2, {0, 33, 597, 476}, A::kFillBelow, u"", 16, 2},
  {P::kPanel3, "Panel3", K::kPanel, std::nullopt, {0, 509, 1184, 41}, A::kBottomStrip, u"", 16, 0},
  {P::kButton2, "Button2", K::kButton, P::kPanel3, {19, 7, 75, 25}, A::kTopLeft, u"导入", 16, 4},
  {P::kButton4, "Button4", K::kButton, P::kPanel3, {114, 7, 75, 25}, A::kTopLeft, u"清空", 16, 6},
  {P::kLblTitleOutOrder1, "lblTitleOutOrder1", K::kLabel, P::kPanel3, {211, 12, 60, 15},
   A::kTopLeft, u"乱序级别", 15, 0},
  {P::kEdtTitleOutOrderLevel, "edtTitleOutOrderLevel", K::kNumberEdit, P::kPanel3,
   {278, 8, 49, 23}, A::kTopLeft, u"", 15, 9},
  {P::kLabel1, "Label1", K::kLabel, P::kPanel3, {351, 12, 15, 15}, A::kTopLeft, u"从", 15, 0},
  {P::kEdtTitleOutOrderStart, "edtTitleOutOrderStart", K::kNumberEdit, P::kPanel3,
   {371, 8, 49, 23}, A::kTopLeft, u"", 15, 8},
  {P::kLblTitleOutOrder2, "lblTitleOutOrder2", K::kLabel, P::kPanel3, {425, 12, 105, 15},
   A::kTopLeft, u"个字符开始乱序", 15, 0},
  {P::kButton1, "Button1", K::kButton, P::kPanel3, {584, 7, 147, 25}, A::kTopLeft, u"打乱标题", 16, 3},
  {P::kButton3, "Button3", K::kButton, P::kPanel3, {750, 7, 75, 25}, A::kTopLeft, u"导出", 16, 5},
  {P::kButton5, "Button5", K::kButton, P::kPanel3, {845, 7, 75, 25}, A::kTopLeft, u"清空", 16, 7},
  {P::kChkKeepWords, "chkKeepWords", K::kCheckBox, P::kPanel3, {930, 10, 108, 21}, A::kMeasured,
   u"保持词语完整", 15, 10},
  {P::kEdtLockedWords, "edtLockedWords", K::kEdit, P::kPanel3, {1040, 8, 140, 23},
   A::kRestOfStrip, u"锁定关键词，用逗号分隔", 12, 11},
}};
// clang-format on

constexpr bool TableIsInPartOrder() {
  // If a row were out of place, FormRow and the index casts in this file would read another part's
  // row, so this check runs at compile time.
  for (int i = 0; i < kFormPartCount; ++i) {
    if (static_cast<int>(kTable[static_cast<std::size_t>(i)].part) != i) return false;
  }
  return true;
}
static_assert(TableIsInPartOrder(), "one row per FormPart, in its order");

// The strip's additions at `scale`: the box's and the edit's left edges
// and widths before the edit takes the rest of the strip.
struct Additions {
  FormRect box;
  int edit_left;
};

Additions PlaceAdditions(LayoutScale scale, const FormNeeds& needs) {
  const FormRect at96 = kTable[static_cast<int>(P::kChkKeepWords)].at96;
  // The box is scaled like every other row, and its width only grows to the measured need, never
  // dropping below the scaled 108.
  FormRect box = {scale.Of(at96.x), scale.Of(at96.y), scale.Of(at96.width), scale.Of(at96.height)};
  box.width = std::max(box.width, needs[P::kChkKeepWords]);
  const FormRect edit96 = kTable[static_cast<int>(P::kEdtLockedWords)].at96;
  // The edit starts at its table column unless the widened box plus the scaled gap pushes it
  // right: at 96 dpi, a box needing 120 gives max(1040, 1050 + 2) = 1052.
  const int edit_left = std::max(scale.Of(edit96.x), box.right() + scale.Of(kAdditionGap96));
  return {box, edit_left};
}

}  // namespace

const std::array<FormControlRow, kFormPartCount>& FormControlTable() { return kTable; }

const FormControlRow& FormRow(FormPart part) { return kTable[static_cast<int>(part)]; }

int LayoutScale::Of(int pixels) const {
  // MulDiv's rounding: halves away from zero.
  const std::int64_t product = std::int64_t{pixels} * dpi;
  const std::int64_t half = unit_dpi / 2;
  // Adding half before dividing rounds to the nearest unit with ties away from zero, so 41 at 144
  // over 96 is (5904 + 48) / 96 = 62 for 61.5. Negatives are rounded by their magnitude, so -61.5
  // gives -62.
  const std::int64_t rounded =
      product >= 0 ? (product + half) / unit_dpi : -((-product + half) / unit_dpi);
  return static_cast<int>(rounded);
}

FormRect FormPlaces::InClient(FormPart part) const {
  FormRect r = (*this)[part];
  // Each enclosing container's offset is added in turn: lbl1 lies in Panel5, which lies in Panel1,
  // so both corners are added.
  for (std::optional<FormPart> up = FormRow(part).container; up; up = FormRow(*up).container) {
    r.x += (*this)[*up].x;
    r.y += (*this)[*up].y;
  }
  return r;
}

FormSize FormClientSize(LayoutScale scale, const FormNeeds& needs) {
  const Additions additions = PlaceAdditions(scale, needs);
  // The margin right of the edit only where there is room for it.
  const int strip_width = additions.edit_left + needs[P::kEdtLockedWords];
  return {std::max(scale.Of(kFormClient96.width), strip_width), scale.Of(kFormClient96.height)};
}

FormPlaces LayOutForm(FormSize client, LayoutScale scale, const FormNeeds& needs) {
  FormPlaces places;
  const int strip_height = scale.Of(kStripHeight96);
  // The value is clamped so that a client shorter than the strip gives the columns zero height
  // instead of a negative one.
  const int above_strip = std::max(0, client.height - strip_height);
  const int left_width = scale.Of(kTable[static_cast<int>(P::kPanel1)].at96.width);
  const Additions additions = PlaceAdditions(scale, needs);
  // Rows are taken in table order, so places[*row.container] already holds the container's placed
  // size when a child reads it.
  for (const FormControlRow& row : kTable) {
    const FormRect at96 = row.at96;
    FormRect r = {scale.Of(at96.x), scale.Of(at96.y), scale.Of(at96.width), scale.Of(at96.height)};
    const FormSize container =
        row.container ? FormSize{places[*row.container].width, places[*row.container].height}
                      : client;
    switch (row.anchor) {
      case A::kTopLeft:
        r.width = std::max(r.width, needs[row.part]);
        break;
      case A::kLeftColumn:
        r = {0, 0, left_width, above_strip};
        break;
      case A::kRightColumn:
        r = {left_width, 0, std::max(0, client.width - left_width), above_strip};
        break;
      case A::kBottomStrip:
        r = {0, above_strip, client.width, strip_height};
        break;
      case A::kHeader:
        r = {0, 0, container.width, r.height};
        break;
      case A::kFillBelow:
        // For example, mmo1 at y 32 in a 509-high Panel1 gets height 477.
        r = {r.x, r.y, container.width, std::max(0, container.height - r.y)};
        break;
      case A::kMeasured:
        r = additions.box;
        break;
      case A::kRestOfStrip: {
        // At 96 dpi in a 1184-wide strip with the edit at 1040, rest is 1184 - 4 - 1040 = 140. A
        // larger need widens the edit past the margin.
        const int rest = container.width - scale.Of(kStripRightMargin96) - additions.edit_left;
        r = {additions.edit_left, r.y, std::max(rest, needs[row.part]), r.height};
        break;
      }
    }
    places[row.part] = r;
  }
  return places;
}

LayoutScale FittingScale(const FormScreen& screen,
                         const std::function<FormNeeds(LayoutScale)>& measure) {
  // This gives (7200 + 50) / 100 = 72.
  const int smallest = (96 * kSmallestLayoutPercent + 50) / 100;  // 72 dpi
  const auto fits = [&](LayoutScale scale) {
    const FormSize client = FormClientSize(scale, measure(scale));
    return client.width + screen.frame.width <= screen.area.width &&
           client.height + screen.frame.height <= screen.area.height;
  };
  // The loop calls measure at each DPI from the system's down to 73 and returns the first scale at
  // which client plus frame fits the area in both directions.
  for (int dpi = screen.dpi; dpi > smallest; --dpi) {
    const LayoutScale scale = {dpi, screen.unit_dpi};
    if (fits(scale)) return scale;
  }
  // When no tried DPI fits, 72 is used, or the system's DPI if that is already lower.
  return {std::min(screen.dpi, smallest), screen.unit_dpi};
}

}  // namespace ts
