#include "application.h"

#include "ui/prompt.h"
#include "ui/translation.h"

using namespace Qt::StringLiterals;

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(u"岚溪艺术学校管理系统"_s);
    setOrganizationName(u"Orvane"_s);
    loadQtTranslation(*this);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // The net under every event handler: whatever escapes one is shown and the program goes on.
    try {
        return Prompt::run(activeWindow(), [&] { return QApplication::notify(receiver, event); })
            .value_or(false);
    } catch (const std::exception &e) {
        Prompt::error(activeWindow(), SystemCaption, QString::fromUtf8(e.what()));
    }
    return false;
}
