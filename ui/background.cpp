/*
 * Runs a job on a thread of its own while an application-modal progress dialog without a cancel
 * button shows, blocking the caller in a local event loop until the thread finishes; anything the
 * job threw is then rethrown on the calling thread.
 */
#include "background.h"

#include "data/outcome.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace Background {

void run(QWidget *parent, const QString &label, const std::function<void()> &job)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            job();
        } catch (...) {
            // Caught here so it does not escape the thread; it is rethrown after the join.
            failure = std::current_exception();
        }
    }));
    QProgressDialog progress(label, QString(), 0, 0, parent);
    progress.setObjectName(u"dlgProgress"_s);
    progress.setWindowTitle(SystemCaption);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    QEventLoop loop;
    // Queued to this thread: seen by the loop even when the job ends before it starts.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    progress.show();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    progress.close();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Background
