#include "main/checks/check_task.h"

#include <QCoreApplication>
#include <QTimer>

namespace qor_app::checks {

void Pause::await_suspend(std::coroutine_handle<> script) const {
    // Precise: the heartbeat and the pacing of drags rely on short pauses
    // being short.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, QCoreApplication::instance(), [script] { script.resume(); });
}

}  // namespace qor_app::checks
