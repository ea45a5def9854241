#include "application.h"

#include "data/dberror.h"
#include "ui/prompt.h"

using namespace Qt::StringLiterals;

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(u"岚溪艺术学校管理系统"_s);
    setOrganizationName(u"Orvane"_s);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        Prompt::databaseError(activeWindow(), e);
    } catch (const std::exception &e) {
        Prompt::error(activeWindow(), u"系统提示"_s, QString::fromUtf8(e.what()));
    }
    return false;
}
