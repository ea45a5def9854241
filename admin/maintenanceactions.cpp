#include "maintenanceactions.h"

#include "data/tformdbmain.h"
#include "ui/background.h"
#include "ui/prompt.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace MaintenanceActions {

QString folder()
{
    return MaintenanceOps::backupFolder(IniRecord.BakDir);
}

MaintenanceOps::Runner inBackground(QWidget *parent, const QString &label)
{
    return [parent, label](const std::function<void()> &job) { Background::run(parent, label, job); };
}

void backup(QWidget *parent, TformDbMain &db)
{
    const QString file = MaintenanceOps::backupFileName(folder(), db.now());
    if (QFileInfo::exists(file) &&
        !Prompt::question(parent, SystemCaption, MaintenanceOps::AskReplace, false))
        return;
    const auto source = Prompt::run(parent, [&] { return MaintenanceOps::sourceOf(db); });
    if (!source)
        return;
    MaintenanceOps::Result written;
    inBackground(parent, u"正在备份数据库，请稍候……"_s)(
        [&] { written = MaintenanceOps::backup(*source, file, true); });
    if (written.done)
        Prompt::information(parent, SystemCaption, MaintenanceOps::backupDone(written.file));
    else
        Prompt::refusal(parent, written);
}

void initialise(QWidget *parent, TformDbMain &db)
{
    if (!Prompt::question(parent, SystemCaption, MaintenanceOps::AskInitialise, true, Prompt::Icon::Warning))
        return;
    const auto done = Prompt::run(parent, [&] {
        return MaintenanceOps::initialise(db, folder(), inBackground(parent, u"正在备份数据库，请稍候……"_s));
    });
    if (done && done->done)
        Prompt::information(parent, SystemCaption, MaintenanceOps::InitialiseDone);
}

} // namespace MaintenanceActions
