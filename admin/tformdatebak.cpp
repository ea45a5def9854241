#include "tformdatebak.h"

#include "admin/maintenanceactions.h"
#include "data/tformdbmain.h"
#include "ui/prompt.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformDateBak::TformDateBak(QWidget *parent, TformDbMain *db)
    : QDialog(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formDateBak"_s);
    setWindowTitle(u"还原数据库"_s);

    Label1 = new QLabel(u"请选择要恢复的数据库"_s, this);
    Label1->setObjectName(u"Label1"_s);
    flbFile = new QListWidget(this);
    flbFile->setObjectName(u"flbFile"_s);
    flbFile->setSelectionMode(QAbstractItemView::SingleSelection);
    flbFile->setMinimumSize(360, 220);

    Button2 = new QPushButton(u"还原(&O)"_s, this);
    Button2->setObjectName(u"Button2"_s);
    Button3 = new QPushButton(u"返回(&C)"_s, this);
    Button3->setObjectName(u"Button3"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(flbFile);
    layout->addLayout(buttons);

    connect(Button2, &QPushButton::clicked, this, &TformDateBak::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    fill();
}

void TformDateBak::fill()
{
    flbFile->clear();
    flbFile->addItems(MaintenanceOps::backupFiles(MaintenanceActions::folder()));
    if (flbFile->count() > 0)
        flbFile->setCurrentRow(0);
}

void TformDateBak::Button2Click()
{
    const QListWidgetItem *chosen = flbFile->currentItem();
    if (!chosen) {
        Prompt::error(this, SystemCaption, MaintenanceOps::NothingToRestore);
        return;
    }
    const QString name = chosen->text();
    if (!Prompt::question(this, SystemCaption, MaintenanceOps::askRestore(name), false))
        return;
    const QString folder = MaintenanceActions::folder();
    if (!Prompt::connected(this, m_db))
        return;
    const auto restored = Prompt::run(this, [&] {
        return MaintenanceOps::restore(*m_db, QDir(folder).filePath(name), folder,
                                       MaintenanceActions::inBackground(this, u"正在还原数据库，请稍候……"_s));
    });
    if (restored && restored->done)
        Prompt::information(this, SystemCaption, MaintenanceOps::RestoreDone);
    // The safety backup made before the restore is listed now; the chosen file stays chosen.
    fill();
    const QList<QListWidgetItem *> again = flbFile->findItems(name, Qt::MatchExactly);
    if (!again.isEmpty())
        flbFile->setCurrentItem(again.first());
}
