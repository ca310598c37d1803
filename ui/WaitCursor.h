// The wait cursor for the length of a scope.
#pragma once

#include <QGuiApplication>

/** Shows the wait cursor for the life of the object, and restores the cursor however the scope is left. */
class CWaitCursor {
 public:
  CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};
