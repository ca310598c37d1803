// Qt's own texts and the date and number formats in Chinese, like the program's own texts.
#pragma once

#include <QString>
#include <memory>

class QTranslator;
class CQtTextsSupplement;

/**
 * Makes the program speak one language: installs Qt's Chinese translations (the standard buttons,
 * the wizard's and the file dialogs' texts, with the few texts Qt's catalog lacks) and makes the Chinese
 * locale the default, so that date pickers and numbers read as Chinese. A missing translation file
 * changes only Qt's own texts, which then stay English; the program starts all the same.
 */
class CChineseLocale {
 public:
  /** The locale the program formats dates and numbers in. */
  static constexpr const char* kLocaleName = "zh_CN";

  CChineseLocale();
  /** Removes the translations it installed and puts the system's locale back. */
  ~CChineseLocale();
  CChineseLocale(const CChineseLocale&) = delete;
  CChineseLocale& operator=(const CChineseLocale&) = delete;

  /**
   * Makes Chinese the locale Qt takes for the system's when the environment names no language (LC_ALL,
   * LC_MESSAGES and LANG unset, empty, "C", "C.<codeset>" or "POSIX"): Qt's own views that format in the
   * system's locale, the sizes and dates of the file dialogs, then read like the rest of the program
   * instead of "bytes" and English dates. A language the user names is left alone. Qt reads the system's
   * locale once, from the environment, when it is first asked; it is asked here with LC_ALL set to Chinese,
   * and the environment is put back at once, so that the C library (numbers, file names) and the programs
   * started later see it as it was. Call before the QApplication is made (which asks), while the process
   * has one thread. Answers whether Qt now takes Chinese for the system's locale.
   */
  static bool AdoptForQtWhereNoLanguageIsNamed();

  /**
   * Sets the default locale and installs Qt's translations found in `folder` (empty: the folder Qt
   * was installed with). Answers whether Qt's translations were found and installed.
   */
  bool Install(const QString& folder = QString());
  /** True while Qt's translations are installed. */
  bool HasQtTranslations() const { return m_qtTranslator != nullptr; }

 private:
  QTranslator* m_qtTranslator = nullptr;
  std::unique_ptr<CQtTextsSupplement> m_supplement;
  bool m_localeSet = false;
};
