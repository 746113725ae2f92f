// The program's message box wraps its text once: the rows it breaks are no
// wider than the box's own label, so the toolkit does not break them again
// into rows of a word or two. Measured on screen, in the box's pixels.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include "core/WxUserPresenter.h"
#include "support/EventLoop.h"
#include "support/NativeDialogs.h"
#include "support/TestEnv.h"
#include "support/X11Windows.h"

namespace {

struct InkRow {
    int top = 0, bottom = 0, left = 0, right = 0;
    int Width() const { return right - left + 1; }
};

// Bands of pixel rows holding dark (text) pixels, each with its left and
// right ends, top to bottom.
std::vector<InkRow> InkRowsOf(const std::vector<unsigned char>& rgb, int width, int height)
{
    std::vector<InkRow> rows;
    bool inRow = false;
    for (int y = 0; y < height; ++y) {
        int left = width, right = -1;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            if (p[0] + p[1] + p[2] < 240) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right < 0) {
            inRow = false;
            continue;
        }
        if (!inRow) rows.push_back({y, y, left, right});
        InkRow& row = rows.back();
        row.bottom = y;
        row.left = std::min(row.left, left);
        row.right = std::max(row.right, right);
        inRow = true;
    }
    return rows;
}

TEST(MessageBoxRows, AParagraphFillsEveryRowButItsLast)
{
    if (!vxtest::HasGui()) GTEST_SKIP() << "needs a display";
    // The words of a real failure, long enough for many rows.
    wxString text = wxT("/data/run/blob000.df3 is no DF3 file: its header gives 256 x 256 x 256 voxels,");
    for (int i = 0; i < 6; ++i) text += wxT(" which do not fit its 26 bytes, and nothing of it is read");
    const wxString caption = wxT("Rows of a message box");

    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    const auto findBox = [&caption](vxtest::TopLevelWindow& found) {
        for (const vxtest::TopLevelWindow& window : vxtest::MappedWindowsOf(getpid()))
            if (window.title == caption.utf8_string()) {
                found = window;
                return true;
            }
        return false;
    };
    vxtest::ShowWithTimer([&] { return GetWxUserPresenter().ShowMessage(nullptr, caption, text, wxOK); },
                          [&] {
                              vxtest::TopLevelWindow box;
                              // Drawn once its image holds text rows.
                              vxtest::YieldUntil([&] {
                                  if (!findBox(box)) return false;
                                  pixels = vxtest::ScreenImage(box.id);
                                  width = box.width;
                                  height = box.height;
                                  return !pixels.empty() && InkRowsOf(pixels, width, height).size() > 3;
                              });
                              vxtest::RequestClose(box.id);
                          },
                          [&] {
                              vxtest::TopLevelWindow box;
                              if (findBox(box)) vxtest::RequestClose(box.id);
                          });
    ASSERT_FALSE(pixels.empty()) << "the box was seen";
    std::vector<InkRow> rows = InkRowsOf(pixels, width, height);
    // The lowest band is the OK button's label.
    ASSERT_GE(rows.size(), 4u);
    rows.pop_back();
    int widest = 0;
    for (const InkRow& row : rows) widest = std::max(widest, row.Width());
    std::string seen;
    for (const InkRow& row : rows) seen += std::to_string(row.Width()) + " ";
    // Every row but the paragraph's last is filled to the box's width, less
    // the word that did not fit; a row of one or two words is a second wrap.
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        EXPECT_GT(rows[i].Width(), widest * 3 / 4) << "row " << i << " of rows " << seen << "pixels wide";
    EXPECT_LE(rows.size(), 8u) << "rows " << seen;
}

} // namespace
