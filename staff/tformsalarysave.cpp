#include "tformsalarysave.h"

#include "data/tformdbmain.h"
#include "staff/salaryops.h"
#include "ui/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TformSalarySave::TformSalarySave(QWidget *parent) : QDialog(parent), m_month(this)
{
    setObjectName(u"formSalarySave"_s);
    setWindowTitle(u"工资生成"_s);

    Button1 = new QPushButton(u"生成保存"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(u"年:"_s, this), 0, 0);
    layout->addWidget(m_month.cbbYear, 0, 1);
    layout->addWidget(new QLabel(u"月:"_s, this), 0, 2);
    layout->addWidget(m_month.cbbMonth, 0, 3);
    auto *note = new QLabel(u"工资生成可能要花费一些时间,请耐心等后."_s, this);
    note->setObjectName(u"lblNote"_s);
    layout->addWidget(note, 1, 0, 1, 4);
    layout->addWidget(Button1, 2, 3);

    connect(Button1, &QPushButton::clicked, this, &TformSalarySave::Button1Click);
}

void TformSalarySave::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    setFixedSize(sizeHint());
    const TformDbMain *db = TformDbMain::instance();
    const QDate today = db ? db->today() : QDate::currentDate();
    m_month.fill(today, today);
}

void TformSalarySave::Button1Click()
{
    const QString year = m_month.cbbYear->currentText();
    const QString month = m_month.cbbMonth->currentText();
    const std::optional<QDate> first = SalaryOps::monthStart(year, month);
    if (!first) {
        Prompt::warning(this, SystemCaption, SalaryOps::BadMonth);
        return;
    }
    TformDbMain &db = *TformDbMain::instance();
    // Asked before the generation's transaction starts, so no lock is held while the operator reads it.
    const std::optional<qint64> stored =
        Prompt::run(this, [&] { return SalaryOps::monthRowCount(db, *first); });
    if (!stored)
        return;
    if (*stored > 0 &&
        !Prompt::question(this, SystemCaption, SalaryOps::RegenerateQuestion, true, Prompt::Icon::Warning))
        return;
    const std::optional<Outcome> done =
        Prompt::run(this, [&] { return SalaryOps::generateMonth(db, year, month); });
    if (done && done->done)
        Prompt::warning(this, SystemCaption, SalaryOps::Generated);
}
