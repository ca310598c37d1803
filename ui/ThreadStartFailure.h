// Why the thread of a job could not be started, as the job's message tells it.
#pragma once

#include <QString>

/**
 * Why a job's thread could not be started: "无法创建线程：" and the system's reason when the system would not make
 * it (`threadError`, the errno of its creation: a limit on processes, no memory for its stack), or, for 0, that
 * the thread was made but did not report ready in time.
 */
QString ThreadStartFailureReason(int threadError);
