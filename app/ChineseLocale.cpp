// Qt's own texts and the date and number formats in Chinese, like the program's own texts.
#include "app/ChineseLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/QtTextsSupplement.h"

namespace {

// Qt's translations of its widgets' texts: buttons, wizards, file and print dialogs.
constexpr const char* kQtCatalog = "qtbase";
// The name under which the environment asks for the Chinese locale.
constexpr const char* kEnvironmentLocale = "zh_CN.UTF-8";

// "C", "C.UTF-8" and "POSIX" are the portable locale: no language, only the absence of one.
bool NamesALanguage(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr) return false;
  const std::string_view text(value);
  return !text.empty() && text != "C" && text != "POSIX" && text.substr(0, 2) != "C.";
}

}  // namespace

CChineseLocale::CChineseLocale() = default;

CChineseLocale::~CChineseLocale() {
  if (m_qtTranslator != nullptr) {
    QCoreApplication::removeTranslator(m_qtTranslator);
    delete m_qtTranslator;
    QCoreApplication::removeTranslator(m_supplement.get());
  }
  if (m_localeSet) QLocale::setDefault(QLocale::system());
}

bool CChineseLocale::AdoptForQtWhereNoLanguageIsNamed() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (NamesALanguage(variable)) return false;
  const char* all = std::getenv("LC_ALL");
  const std::optional<std::string> previous = all != nullptr ? std::optional<std::string>(all) : std::nullopt;
  ::setenv("LC_ALL", kEnvironmentLocale, 1);
  const bool adopted = QLocale::system().language() == QLocale::Chinese;
  if (previous.has_value())
    ::setenv("LC_ALL", previous->c_str(), 1);
  else
    ::unsetenv("LC_ALL");
  return adopted;
}

bool CChineseLocale::Install(const QString& folder) {
  const QLocale chinese(QString::fromLatin1(kLocaleName));
  QLocale::setDefault(chinese);
  m_localeSet = true;
  if (m_qtTranslator != nullptr) return true;
  const QString searched = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  auto* translator = new QTranslator;
  if (!translator->load(chinese, QString::fromLatin1(kQtCatalog), QStringLiteral("_"), searched)) {
    delete translator;
    return false;
  }
  // The supplement goes in first: translators are asked last installed first, so Qt's catalog has the say.
  auto supplement = std::make_unique<CQtTextsSupplement>();
  if (!QCoreApplication::installTranslator(supplement.get()) || !QCoreApplication::installTranslator(translator)) {
    QCoreApplication::removeTranslator(supplement.get());
    delete translator;
    return false;
  }
  m_supplement = std::move(supplement);
  m_qtTranslator = translator;
  return true;
}
