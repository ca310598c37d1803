// Combo-box histories kept in memory for the life of the program.
#pragma once

#include <QStringList>
#include <map>
#include <string>

#include "results/IComboHistory.h"

/** Plain editable combo boxes whose histories, at most 20 entries each, last until the program ends. */
class CSessionComboHistory : public IComboHistory {
 public:
  static constexpr int kMaxEntries = 20;

  QComboBox* CreateComboBox(QWidget* parent) override;
  void LoadHistory(QComboBox& combo, const std::string& name) override;
  void AddToHistory(QComboBox& combo, const QString& text) override;
  void SaveHistory(const QComboBox& combo, const std::string& name) override;

 private:
  std::map<std::string, QStringList> m_histories;
};
