// Check boxes bound to the switches of a settings object: filled from its getters, saved through its setters.
#include "settingsui/CheckBindings.h"

#include <QCheckBox>
#include <QLayout>
#include <utility>

QCheckBox* CCheckBindings::Add(QLayout* layout, const QString& text, const char* valueName, Getter get, Setter set) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QString::fromLatin1(valueName));
  layout->addWidget(box);
  m_bindings.push_back({box, std::move(get), std::move(set)});
  return box;
}

void CCheckBindings::Load() const {
  for (const Binding& binding : m_bindings) binding.box->setChecked(binding.get() != 0);
}

void CCheckBindings::Save() const {
  for (const Binding& binding : m_bindings) binding.set(binding.box->isChecked() ? 1 : 0);
}
