// Check boxes bound to the switches of a settings object: filled from its getters, saved through its setters.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QLayout;

/**
 * The check boxes of one preferences page, in the order they are saved. Each box is named after
 * the value it shows (its object name), shows the value as its check state and saves 1 or 0.
 */
class CCheckBindings {
 public:
  using Getter = std::function<int32_t()>;
  using Setter = std::function<void(int32_t)>;

  /** Makes a check box with `text`, named `valueName`, adds it to `layout` and binds it. */
  QCheckBox* Add(QLayout* layout, const QString& text, const char* valueName, Getter get, Setter set);
  /** Shows every bound value (nonzero: checked). */
  void Load() const;
  /** Writes every check state (1 or 0) through its setter, in the order the boxes were added. */
  void Save() const;

 private:
  struct Binding {
    QCheckBox* box;
    Getter get;
    Setter set;
  };
  std::vector<Binding> m_bindings;
};
