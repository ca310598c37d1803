// Colour resize dialog base: the page, its texts and buttons take the host item's colour.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ColorResizeDialog.h"

namespace {

// host is declared before page, so it is already constructed when the initializer passes &host.
// Because the page is a child of host, host deletes it. label, check and button are children of
// the page.
class ColorResizeDialogTest : public ::testing::Test {
 protected:
  ColorResizeDialogTest() : page(new CColorResizeDialog(&host)) {
    // The host gets its colour before SetHostItem is ever called, so the first check in
    // PaintsPageAndControlsInTheHostColour shows that the page does not pick the colour up by
    // itself.
    SetHostColour(QColor(200, 120, 40));
    auto* layout = new QVBoxLayout(page);
    label = new QLabel("文件掩码", page);
    check = new QCheckBox("搜索子文件夹(&U)", page);
    button = new QPushButton("预置(&P)...", page);
    layout->addWidget(label);
    layout->addWidget(check);
    layout->addWidget(button);
    host.resize(300, 200);
    page->setGeometry(0, 0, 300, 200);
  }
  // The host paints its contents in its Base colour, which the page does not inherit by itself.
  void SetHostColour(const QColor& colour) {
    // With Base as its background role, the host paints in its Base colour rather than Window, so
    // the page has to take the colour from the host's role and cannot rely on ordinary palette
    // inheritance.
    host.setBackgroundRole(QPalette::Base);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Base, colour);
    host.setPalette(pal);
  }
  // The colour the page shows at the right end of a child, where no text is drawn.
  QColor ShownBeside(QWidget* child) {
    const QImage image = page->grab().toImage();
    const QRect r = child->geometry();
    // grab() yields page coordinates and child->geometry() is relative to the page, so both use
    // one frame. Two pixels in from the child's right edge lies past the short text, on the
    // child's own background.
    return image.pixelColor(r.right() - 2, r.center().y());
  }

  QWidget host;
  CColorResizeDialog* page;
  QLabel* label;
  QCheckBox* check;
  QPushButton* button;
};

TEST_F(ColorResizeDialogTest, PaintsPageAndControlsInTheHostColour) {
  // Before the page is tied to the host, pixel (1,1) must not already show the host colour;
  // otherwise the checks that follow would prove nothing.
  ASSERT_NE(page->grab().toImage().pixelColor(1, 1), QColor(200, 120, 40));
  page->SetHostItem(&host);
  const QColor colour(200, 120, 40);
  EXPECT_EQ(page->BackgroundColor(), colour);
  EXPECT_EQ(page->grab().toImage().pixelColor(1, 1), colour);
  EXPECT_EQ(ShownBeside(label), colour);
  EXPECT_EQ(ShownBeside(check), colour);
  // The button is checked through its palette's Window colour, not through grabbed pixels.
  EXPECT_EQ(button->palette().color(QPalette::Window), colour);
}

TEST_F(ColorResizeDialogTest, FollowsAThemeChangeOfTheHost) {
  page->SetHostItem(&host);
  const QColor next(30, 60, 90);
  SetHostColour(next);
  EXPECT_EQ(page->BackgroundColor(), next);
  EXPECT_EQ(ShownBeside(label), next);
  // The page already follows the host's new colour without an explicit call, and a further
  // UpdateBrush call reports false.
  EXPECT_FALSE(page->UpdateBrush());
}

TEST_F(ColorResizeDialogTest, WithoutHostKeepsDefaultColours) {
  // The Window colour of a plain QWidget is the reference for a page that has no host.
  const QColor standard = QWidget().palette().color(QPalette::Window);
  CColorResizeDialog alone;
  alone.resize(50, 50);
  EXPECT_EQ(alone.GetHostItem(), nullptr);
  EXPECT_FALSE(alone.UpdateBrush());
  EXPECT_EQ(alone.grab().toImage().pixelColor(1, 1), standard);

  auto* other = new QWidget;
  QPalette pal = other->palette();
  pal.setColor(QPalette::Window, Qt::green);
  other->setPalette(pal);
  ASSERT_EQ(other->backgroundRole(), QPalette::Window);
  alone.SetHostItem(other);
  EXPECT_EQ(alone.BackgroundColor(), QColor(Qt::green));
  // Deleting the host must clear the page's pointer to it, so GetHostItem returns nullptr
  // afterwards rather than the deleted object.
  delete other;
  EXPECT_EQ(alone.GetHostItem(), nullptr);
  // Passing nullptr explicitly returns the page to the standard colour it had before any host was
  // set.
  alone.SetHostItem(nullptr);
  EXPECT_EQ(alone.BackgroundColor(), standard);
}

}  // namespace
