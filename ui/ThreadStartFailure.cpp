// Why the thread of a job could not be started.
#include "ui/ThreadStartFailure.h"

#include "platform/SystemError.h"

QString ThreadStartFailureReason(int threadError) {
  if (threadError == 0) return QStringLiteral("线程没有及时就绪。");
  return QStringLiteral("无法创建线程：") + QString::fromStdString(GetErrnoText(threadError));
}
