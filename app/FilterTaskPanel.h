// The filters panel: the four filter pages in captioned groups and three command links.
#pragma once

#include <QWidget>

class CFilterAdvancedDlg;
class CFilterMasksDlg;
class CFilterModifiedDlg;
class CFilterSizeDlg;
class CTaskPanelGroup;

/**
 * Groups, in order: "文件名掩码" (masks page, fixed open), "文件日期", "文件大小" and "高级选项"
 * (folded at first), and a group without caption holding the links "更多工程设置",
 * "全局选项" and "过滤器条件帮助", each emitting LinkClicked with its command id.
 */
class CFilterTaskPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int ID_PROJECT_SETTINGS = 32802;
  static constexpr int ID_GLOBAL_SETTINGS = 32803;
  static constexpr int ID_FILTER_HELP = 32881;
  /** The number of groups. */
  static constexpr int kGroupCount = 5;

  explicit CFilterTaskPanel(QWidget* parent = nullptr);

  /** Fills the pages from the project settings (masks, date, size, options); marks nothing. */
  void LoadFromSettings();
  /** Writes the pages into the project settings, in the order masks, date, size, options. */
  void SaveToSettings();

  CFilterMasksDlg* MasksPage() const { return m_masks; }
  CFilterModifiedDlg* ModifiedPage() const { return m_modified; }
  CFilterSizeDlg* SizePage() const { return m_size; }
  CFilterAdvancedDlg* AdvancedPage() const { return m_advanced; }
  /** A group by its place (0 to 4); null outside. */
  CTaskPanelGroup* Group(int index) const;
  /** Clicks the link of a command id, as the user would (false when there is none). */
  bool ClickLink(int commandId);

 signals:
  /** A link was clicked: the frame runs the command of that id. */
  void LinkClicked(int commandId);

 private:
  CFilterMasksDlg* m_masks;
  CFilterModifiedDlg* m_modified;
  CFilterSizeDlg* m_size;
  CFilterAdvancedDlg* m_advanced;
  CTaskPanelGroup* m_groups[kGroupCount] = {};
};
