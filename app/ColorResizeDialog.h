// Base of the filter pages: a resizable page painted in the colour of the panel item that hosts it.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

/**
 * A child page whose background, and the background behind its buttons and static texts, takes
 * the colour that its host item paints behind its contents. Controls are kept in place by the
 * page's layouts as it is resized. Without a host the page keeps the default colours.
 */
class CColorResizeDialog : public QWidget {
  Q_OBJECT

 public:
  explicit CColorResizeDialog(QWidget* parent = nullptr);

  /** Sets the item that hosts the page (null: default colours) and takes its colour. */
  void SetHostItem(QWidget* host);
  QWidget* GetHostItem() const { return m_pHostItem; }
  /** Takes the host's background colour again when it has changed; answers whether it changed. */
  bool UpdateBrush();
  /** The colour the page paints: the host's background colour, or the default window colour. */
  QColor BackgroundColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QColor m_crBackground;
  QPointer<QWidget> m_pHostItem;
};
