// The window's layout rules without a toolkit: the table at 96 dpi, the
// anchoring on a resize, the additions taking the width their texts need,
// and the scale picked for a screen.
#include "window/FormLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ts {
namespace {

using P = FormPart;

constexpr LayoutScale k96 = {96, 96};

std::string RectText(const FormRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

TEST(FormLayoutTest, TableHasOneRowPerPartAndEveryTabPlaceOnce) {
  std::set<int> tabs;
  std::set<std::string> names;
  for (const FormControlRow& row : FormControlTable()) {
    EXPECT_EQ(&FormRow(row.part), &row);
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    if (row.tab != 0) {
      EXPECT_TRUE(tabs.insert(row.tab).second) << row.name;
    }
    if (row.container) {
      EXPECT_EQ(FormRow(*row.container).kind, PartKind::kPanel) << row.name;
    }
  }
  EXPECT_EQ(tabs, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// At 96 dpi with the client area of 1184 x 550 and texts that fit, every
// part is where the table puts it.
TEST(FormLayoutTest, At96DpiEveryPartIsItsTableRectangle) {
  EXPECT_EQ(FormClientSize(k96, FormNeeds()), kFormClient96);
  const FormPlaces places = LayOutForm(kFormClient96, k96, FormNeeds());
  for (const FormControlRow& row : FormControlTable()) {
    EXPECT_EQ(places[row.part], row.at96) << row.name << ": " << RectText(places[row.part]);
  }
  EXPECT_EQ(places.InClient(P::kButton1), (FormRect{584, 516, 147, 25}));
  EXPECT_EQ(places.InClient(P::kLabel2), (FormRect{593, 8, 80, 16}));
}

// Resized, the strips keep their heights and the left column its width, the
// panes fill, the strip's controls keep their places from its top-left,
// and the keywords edit grows to the strip's right margin.
TEST(FormLayoutTest, AResizeMovesOnlyWhatIsAnchoredToTheEdges) {
  const FormPlaces places = LayOutForm({1400, 700}, k96, FormNeeds());
  EXPECT_EQ(places[P::kPanel3], (FormRect{0, 659, 1400, 41}));
  EXPECT_EQ(places[P::kPanel1], (FormRect{0, 0, 587, 659}));
  EXPECT_EQ(places[P::kPanel2], (FormRect{587, 0, 813, 659}));
  EXPECT_EQ(places[P::kPanel4], (FormRect{0, 0, 813, 33}));
  EXPECT_EQ(places[P::kMmo1], (FormRect{0, 32, 587, 627}));
  EXPECT_EQ(places[P::kMmo2], (FormRect{0, 33, 813, 626}));
  EXPECT_EQ(places[P::kButton5], (FormRect{845, 7, 75, 25}));
  EXPECT_EQ(places[P::kChkKeepWords], (FormRect{930, 10, 108, 21}));
  EXPECT_EQ(places[P::kEdtLockedWords], (FormRect{1040, 8, 356, 23}));
}

// Texts wider than their rectangles: the box grows, the edit moves right of
// it, the client area grows for the edit's cue; a label wider than its
// rectangle by rounding grows; the specified controls stay.
TEST(FormLayoutTest, TextsThatNeedMoreWidthGetIt) {
  FormNeeds needs;
  needs[P::kChkKeepWords] = 120;
  needs[P::kEdtLockedWords] = 150;
  needs[P::kLblTitleOutOrder1] = 62;
  needs[P::kButton1] = 60;  // fits: stays 147
  const FormSize client = FormClientSize(k96, needs);
  EXPECT_EQ(client, (FormSize{930 + 120 + 2 + 150, 550}));  // no room left for the margin
  const FormPlaces places = LayOutForm(client, k96, needs);
  EXPECT_EQ(places[P::kChkKeepWords], (FormRect{930, 10, 120, 21}));
  EXPECT_EQ(places[P::kEdtLockedWords], (FormRect{1052, 8, 150, 23}));
  EXPECT_EQ(places[P::kLblTitleOutOrder1], (FormRect{211, 12, 62, 15}));
  EXPECT_EQ(places[P::kButton1], (FormRect{584, 7, 147, 25}));
  // In a narrower window the edit keeps the width its cue needs.
  EXPECT_EQ(LayOutForm({1000, 550}, k96, needs)[P::kEdtLockedWords].width, 150);
}

TEST(FormLayoutTest, ScalesRoundAsMulDivDoes) {
  const struct {
    LayoutScale scale;
    int pixels, units;
  } cases[] = {{{144, 96}, 15, 23}, {{120, 96}, 15, 19},      {{120, 96}, 12, 15},
               {{96, 144}, 15, 10}, {{144, 144}, 1184, 1184}, {{110, 144}, 1184, 904},
               {{144, 96}, -3, -5}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.scale.Of(c.pixels), c.units) << c.scale.dpi << "/" << c.scale.unit_dpi;
  }
}

// The scale picked for a screen: the system's where the window fits, else
// the largest below that fits, never below 72 dpi. Needs grow with the
// scale as a font's would.
TEST(FormLayoutTest, TheWindowIsLaidOutAtTheLargestScaleThatFits) {
  const auto measure = [](LayoutScale scale) {
    FormNeeds needs;
    needs[P::kChkKeepWords] = scale.Of(106);
    needs[P::kEdtLockedWords] = scale.Of(138);
    return needs;
  };
  const struct {
    const char* name;
    FormScreen screen;
    int dpi;
  } cases[] = {
      {"1920x1080 at 100 %: as it is", {96, 96, {16, 39}, {1920, 1040}}, 96},
      {"1920x1080 at 150 %: fits", {144, 96, {16, 39}, {1920, 1040}}, 144},
      // Win32 on 1366 x 768 at 150 %: device pixels, a task bar of 40.
      {"1366x768 at 150 % (Win32)", {144, 96, {16, 39}, {1366, 728}}, 109},
      // Qt there: units of 1.5 device pixels.
      {"1366x768 at 150 % (Qt)", {144, 144, {0, 0}, {910, 512}}, 110},
      {"1280x720 at 200 % (Qt)", {192, 192, {0, 0}, {640, 360}}, 103},
      {"1024x600 at 100 %", {96, 96, {8, 30}, {1024, 600}}, 82},
      {"800x600 at 100 %: below 75 %", {96, 96, {8, 30}, {800, 600}}, 72},
      {"a system below 75 %", {60, 96, {8, 30}, {800, 600}}, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LayoutScale scale = FittingScale(c.screen, measure);
    EXPECT_EQ(scale.dpi, c.dpi);
    EXPECT_EQ(scale.unit_dpi, c.screen.unit_dpi);
    if (c.dpi > 72 && c.dpi < c.screen.dpi) {
      const FormSize client = FormClientSize(scale, measure(scale));
      EXPECT_LE(client.width + c.screen.frame.width, c.screen.area.width);
      const LayoutScale larger = {scale.dpi + 1, scale.unit_dpi};
      const FormSize too_large = FormClientSize(larger, measure(larger));
      EXPECT_TRUE(too_large.width + c.screen.frame.width > c.screen.area.width ||
                  too_large.height + c.screen.frame.height > c.screen.area.height);
    }
  }
}

}  // namespace
}  // namespace ts
