#include "startup.h"

#include "app/application.h"
#include "app/instancelock.h"
#include "app/screens.h"
#include "app/tformlogin.h"
#include "app/tformmain.h"
#include "app/tfr_splash.h"
#include "app/workfolder.h"
#include "data/tformdbmain.h"
#include "data/udl.h"
#include "ui/prompt.h"

#include <QApplication>
#include <QDir>

using namespace Qt::StringLiterals;

TformDbMain *createDataModule(QWidget *parent)
{
    const QString udlPath = QDir::current().filePath(u"conon.udl"_s);
    ConnectionSettings settings;
    try {
        settings = readUdl(udlPath);
    } catch (const UdlError &e) {
        Prompt::error(parent, SystemCaption,
                      u"无法使用连接文件 conon.udl（%1）：%2"_s.arg(udlPath, e.reason()));
        return new TformDbMain(settings, parent);
    }
    auto *db = new TformDbMain(settings, parent);
    // A write waiting for another program's write lock shows the busy cursor.
    db->setWaitIndicator([](bool waiting) {
        if (waiting)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    try {
        db->open();
        db->upgradeSchema();
        db->LoadIniRecord();
    } catch (const DbError &e) {
        // A catch of its own: shown before any window is up, with a text naming the connection file.
        Prompt::error(parent, SystemCaption, u"按 conon.udl 连接数据库失败：%1"_s.arg(e.message()));
    }
    return db;
}

int runProgram(int argc, char *argv[])
{
    Application app(argc, argv);
    InstanceLock lock;
    if (!lock.acquired()) {
        Prompt::warning(nullptr, SystemCaption, u"软件正在运行中！  "_s);
        return 0;
    }
    // Started from the menu it keeps its files in the user's data folder, made on first start.
    Prompt::refusal(nullptr, WorkFolder::enter());

    registerAllScreens();
    auto *splash = new Tfr_splash;
    splash->show();
    splash->repaint();
    app.processEvents();

    TFormMain main;
    TformDbMain *db = createDataModule(&main);
    main.setDbMain(db);
    TformLogin login(db);
    splash->hide();
    delete splash;

    if (login.exec() != QDialog::Accepted)
        return 0;
    main.showMaximized();
    return app.exec();
}
