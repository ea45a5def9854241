#include "tformmain.h"

#include "app/login.h"
#include "app/tmailexit.h"
#include "data/tformdbmain.h"
#include "ui/prompt.h"
#include "ui/rights.h"

#include <QCloseEvent>
#include <QMdiArea>

using namespace Qt::StringLiterals;

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"FormMain"_s);
    setWindowTitle(u"岚溪艺术学校管理系统V4.0"_s);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"MDIClient"_s);
    setCentralWidget(m_mdi);
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    setWindowTitle(IniRecord.UnitName + u"管理系统"_s);
    if (m_db) {
        try {
            LoadOperatorRights(*m_db, CurOperator);
        } catch (const DbError &e) {
            Prompt::databaseError(this, e);
        }
    }
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // Only the exit dialog ends the program.
    event->ignore();
    exitProgram();
}

void TFormMain::exitProgram()
{
    TMailExit dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TMailExit::leave(
        dialog.choice(), [this] { backupDatabase(); }, m_db);
}

void TFormMain::backupDatabase()
{
    if (!HasRight(this, 'A', 3))
        return;
    // The backup itself arrives with database maintenance.
}
