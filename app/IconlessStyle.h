// The look of a run that shows no window: the application's style without its standard icons.
#pragma once

#include <QProxyStyle>

/**
 * The application's own style with every standard icon and pixmap left empty. A run that ends by itself
 * never shows a window, yet every toolbar, pane, button and dock title that it makes would ask the style
 * for its icons, and the style reads and decodes each one from its images at several sizes. Everything
 * else (metrics, layout, drawing) is the base style's: the style the application would use by default.
 */
class CIconlessStyle : public QProxyStyle {
  Q_OBJECT

 public:
  /** An empty icon, whatever is asked. */
  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  /** An empty pixmap, whatever is asked. */
  QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option = nullptr,
                         const QWidget* widget = nullptr) const override;
};
