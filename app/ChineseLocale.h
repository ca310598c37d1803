// Qt's own texts and the date and number formats in Chinese, like the program's own texts.
#pragma once

#include <QString>

class QTranslator;

/**
 * Makes the program speak one language: installs Qt's Chinese translations (the standard buttons,
 * the wizard's and the file dialogs' texts) and makes the Chinese locale the default, so that
 * date pickers and numbers read as Chinese. A missing translation file changes only Qt's own texts,
 * which then stay English; the program starts all the same.
 */
class CChineseLocale {
 public:
  /** The locale the program formats dates and numbers in. */
  static constexpr const char* kLocaleName = "zh_CN";

  CChineseLocale() = default;
  /** Removes the translations it installed and puts the system's locale back. */
  ~CChineseLocale();
  CChineseLocale(const CChineseLocale&) = delete;
  CChineseLocale& operator=(const CChineseLocale&) = delete;

  /**
   * Sets the default locale and installs Qt's translations found in `folder` (empty: the folder Qt
   * was installed with). Answers whether Qt's translations were found and installed.
   */
  bool Install(const QString& folder = QString());
  /** True while Qt's translations are installed. */
  bool HasQtTranslations() const { return m_qtTranslator != nullptr; }

 private:
  QTranslator* m_qtTranslator = nullptr;
  bool m_localeSet = false;
};
