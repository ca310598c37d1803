// What the file-type report may ask of the results view: mark or filter the files of one extension.
#pragma once

#include <QString>

/**
 * Implemented by the main frame over its single results view, so that the file-type report acts on
 * that view and never on whichever view has the focus.
 */
class IResultsViewActions {
 public:
  virtual ~IResultsViewActions() = default;
  /** Marks every file of the results whose extension is `extension` (lower case, with its dot). */
  virtual void MarkFileType(const QString& extension) = 0;
  /** Filters the results by `text`, as the results view's own text filter does. */
  virtual void SetTextFilter(const QString& text) = 0;
};
