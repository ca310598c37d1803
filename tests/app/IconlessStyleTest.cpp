// The style of a run that shows no window: no standard icon is read, and the look is otherwise the default style's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QMetaEnum>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "app/IconlessStyle.h"

namespace {

// Compares with a fresh instance of the application's current style, made by name; every
// StandardPixmap enumerator is tried through QMetaEnum, except SP_CustomBase, which marks where
// custom values begin.
TEST(IconlessStyle, GivesNoStandardIconOrPixmap) {
  const CIconlessStyle style;
  const std::unique_ptr<QStyle> plain(QStyleFactory::create(QApplication::style()->name()));
  ASSERT_NE(plain, nullptr);
  const QMetaEnum pixmaps = QMetaEnum::fromType<QStyle::StandardPixmap>();
  int iconsOfThePlainStyle = 0;
  for (int i = 0; i < pixmaps.keyCount(); ++i) {
    const auto which = static_cast<QStyle::StandardPixmap>(pixmaps.value(i));
    if (which == QStyle::SP_CustomBase) continue;
    if (!plain->standardIcon(which).isNull()) ++iconsOfThePlainStyle;
    EXPECT_TRUE(style.standardIcon(which).isNull()) << pixmaps.key(i);
    EXPECT_TRUE(style.standardPixmap(which).isNull()) << pixmaps.key(i);
  }
  // More than twenty icons in the plain style show that the checks above did not pass only because
  // there were no icons to begin with.
  EXPECT_GT(iconsOfThePlainStyle, 20) << "the default style has icons to leave out";
}

// The chosen metrics and the standard palette must equal the plain style's, so leaving out icons
// changes nothing else; a failing metric is printed as its number.
TEST(IconlessStyle, MeasuresAsTheDefaultStyle) {
  const CIconlessStyle style;
  const std::unique_ptr<QStyle> plain(QStyleFactory::create(QApplication::style()->name()));
  ASSERT_NE(plain, nullptr);
  for (const QStyle::PixelMetric metric :
       {QStyle::PM_ToolBarIconSize, QStyle::PM_SmallIconSize, QStyle::PM_ButtonMargin, QStyle::PM_LayoutLeftMargin,
        QStyle::PM_ScrollBarExtent, QStyle::PM_DockWidgetTitleMargin})
    EXPECT_EQ(style.pixelMetric(metric), plain->pixelMetric(metric)) << metric;
  EXPECT_EQ(style.standardPalette(), plain->standardPalette());
}

}  // namespace
