// Chinese for the few texts of Qt's own widgets that Qt's Chinese catalog lacks.
#pragma once

#include <QTranslator>

/**
 * Answers the texts of Qt's own widgets that Qt's Chinese catalog (qtbase_zh_CN) does not hold: the kinds
 * of entries a file dialog lists ("Folder", "Drive", ...), which Qt 6 asks under a context the catalog does
 * not know. Installed before Qt's catalog, it is asked only after it, so a catalog that learns these texts
 * wins; for every other text it answers nothing and the next translator is asked.
 */
class CQtTextsSupplement : public QTranslator {
 public:
  using QTranslator::QTranslator;

  /** The Chinese text of a source text it knows in `context`; an empty text for any other. */
  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  /** False: it always holds its texts (an empty translator may be passed over). */
  bool isEmpty() const override { return false; }
};
