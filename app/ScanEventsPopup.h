// The small notice that slides in over the main window when an operation ended with scan events.
#pragma once

#include <QPropertyAnimation>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <vector>

/**
 * A frameless popup of 329 by 74 pixels, slightly transparent, that shows for three seconds. Its
 * items are a caption, the number of events and a link (texts, id 0), the program's icon (id 0)
 * and a close button (id 1). A click on any clickable item closes the popup and reports the item's
 * id through itemClicked; id 0 asks for the scan events dialog.
 */
class CScanEventsPopup : public QWidget {
  Q_OBJECT

 public:
  /** Item ids as itemClicked reports them. */
  enum ItemId { kItemShowEvents = 0, kItemClose = 1 };

  static constexpr int kWidth = 329;
  static constexpr int kHeight = 74;
  static constexpr int kTransparency = 225;
  static constexpr int kShowTimeMs = 3000;
  static constexpr int kAnimationTimeMs = 500;

  /** One item as it stands in the popup. */
  struct Item {
    QWidget* widget = nullptr;
    QRect rect;
    int id = 0;
    bool clickable = false;
  };

  explicit CScanEventsPopup(QWidget* parent = nullptr);

  /** Removes every item and builds the caption, count, link, icon and close items for `eventCount` events. */
  void Fill(int eventCount);
  /** Shows the popup at the lower right of `owner` (or of the screen without one), sliding in. */
  void ShowOver(QWidget* owner);
  /** Closes the popup at once. */
  void Dismiss();
  /** The items in the order they were added. */
  const std::vector<Item>& Items() const { return m_items; }

 signals:
  /** A clickable item was clicked (the popup has closed): kItemShowEvents or kItemClose. */
  void itemClicked(int id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void AddItem(QWidget* widget, const QRect& rect, int id, bool clickable);
  void OnItemClicked(int id);
  void FadeOut();

  std::vector<Item> m_items;
  QTimer m_showTimer;
  QPropertyAnimation m_slide;
  QPropertyAnimation m_fade;
};

/** Fills the popup from the current scan event log. */
void ShowScanEventsPopup(CScanEventsPopup& popup);
/** Fills the popup from the current scan event log and shows it over `parent`. */
void ShowScanEventsPopupOver(CScanEventsPopup& popup, QWidget* parent);
