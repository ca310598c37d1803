// Qt's own texts and the date and number formats in Chinese, like the program's own texts.
#include "app/ChineseLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's translations of its widgets' texts: buttons, wizards, file and print dialogs.
constexpr const char* kQtCatalog = "qtbase";

}  // namespace

CChineseLocale::~CChineseLocale() {
  if (m_qtTranslator != nullptr) {
    QCoreApplication::removeTranslator(m_qtTranslator);
    delete m_qtTranslator;
  }
  if (m_localeSet) QLocale::setDefault(QLocale::system());
}

bool CChineseLocale::Install(const QString& folder) {
  const QLocale chinese(QString::fromLatin1(kLocaleName));
  QLocale::setDefault(chinese);
  m_localeSet = true;
  if (m_qtTranslator != nullptr) return true;
  const QString searched = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  auto* translator = new QTranslator;
  if (!translator->load(chinese, QString::fromLatin1(kQtCatalog), QStringLiteral("_"), searched) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  m_qtTranslator = translator;
  return true;
}
