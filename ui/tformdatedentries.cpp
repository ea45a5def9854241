#include "tformdatedentries.h"

#include "data/textlimit.h"
#include "ui/named.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TformDatedEntries::TformDatedEntries(const QString &prefix, const QString &categoryCaption,
                                     const QString &employeeCaption, DecimalFilter::Mode amountMode,
                                     QWidget *parent)
    : TformInheritBase(parent)
{
    typeBox = named<QComboBox>(prefix + u"Type"_s, gbUserFile);
    typeBox->setEditable(true);
    typeBox->setInsertPolicy(QComboBox::NoInsert);
    typeBox->lineEdit()->setMaxLength(TextLimit::Name);
    m_cash = named<QLineEdit>(prefix + u"Cash"_s, gbUserFile);
    DecimalFilter::attach(m_cash, amountMode);
    CREELName = named<QLineEdit>(u"CREELName"_s, gbUserFile);
    CREELName->setReadOnly(true);
    btnEELNO = named<QPushButton>(u"btnEELNO"_s, gbUserFile);
    btnEELNO->setText(u"…"_s);
    btnEELNO->setAutoDefault(false);
    m_employeeNo = named<QLineEdit>(prefix + u"ELNO"_s, gbUserFile);
    m_employeeNo->hide();
    m_date = namedDate(prefix + u"Date"_s, gbUserFile);
    m_memo = named<QLineEdit>(prefix + u"Memo"_s, gbUserFile);
    m_memo->setMaxLength(TextLimit::Memo);

    auto *form = new QGridLayout(gbUserFile);
    form->addWidget(new QLabel(categoryCaption, gbUserFile), 0, 0);
    form->addWidget(typeBox, 0, 1);
    form->addWidget(new QLabel(u"发生金额:"_s, gbUserFile), 0, 2);
    auto *cash = new QHBoxLayout;
    cash->addWidget(m_cash, 1);
    cash->addWidget(new QLabel(u"元"_s, gbUserFile));
    form->addLayout(cash, 0, 3);
    form->addWidget(new QLabel(employeeCaption, gbUserFile), 1, 0);
    auto *employee = new QHBoxLayout;
    employee->addWidget(CREELName, 1);
    employee->addWidget(btnEELNO);
    employee->addWidget(m_employeeNo);
    form->addLayout(employee, 1, 1);
    form->addWidget(new QLabel(u"日   期:"_s, gbUserFile), 1, 2);
    form->addWidget(m_date, 1, 3);
    form->addWidget(new QLabel(u"备    注:"_s, gbUserFile), 2, 0);
    form->addWidget(m_memo, 2, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    dtpDateBegin = namedDate(u"dtpDateBegin"_s, gbUserList);
    dtpDateEnd = namedDate(u"dtpDateEnd"_s, gbUserList);
    btnSearch = named<QPushButton>(u"btnSearch"_s, gbUserList);
    btnSearch->setText(u"查询(&S)"_s);
    btnSearch->setAutoDefault(false);
    m_filter = new QHBoxLayout;
    m_filter->addWidget(new QLabel(u"日期:"_s, gbUserList));
    m_filter->addWidget(dtpDateBegin);
    m_filter->addWidget(new QLabel(u"至"_s, gbUserList));
    m_filter->addWidget(dtpDateEnd);
    m_filter->addWidget(btnSearch);
    m_filter->addStretch(1);
    qobject_cast<QVBoxLayout *>(gbUserList->layout())->insertLayout(0, m_filter);

    connect(btnEELNO, &QPushButton::clicked, this, &TformDatedEntries::btnEELNOClick);
    connect(btnSearch, &QPushButton::clicked, this, &TformDatedEntries::btnSearchClick);
}

void TformDatedEntries::addFilter(const QString &label, QWidget *box)
{
    box->setParent(gbUserList);
    m_filter->insertWidget(m_filterEnd++, new QLabel(label, gbUserList));
    m_filter->insertWidget(m_filterEnd++, box);
}

void TformDatedEntries::setHint(const QString &text)
{
    auto *hint = new QLabel(text, stbTmp);
    hint->setObjectName(u"stbTmpPanel2"_s);
    stbTmp->addWidget(hint, 1);
}

void TformDatedEntries::takeFilter()
{
    m_first = dtpDateBegin->date();
    m_last = dtpDateEnd->date();
}

QString TformDatedEntries::category() const
{
    return typeBox->currentText();
}

QString TformDatedEntries::amount() const
{
    return m_cash->text();
}

qint64 TformDatedEntries::employee() const
{
    return m_employeeNo->text().toLongLong();
}

QDate TformDatedEntries::day() const
{
    return m_date->date();
}

QString TformDatedEntries::memo() const
{
    return m_memo->text();
}

void TformDatedEntries::loadLists()
{
    const QDate today = db().today();
    for (QDateEdit *d : {dtpDateBegin, dtpDateEnd, m_date})
        d->setDate(today);
    takeFilter();
}

void TformDatedEntries::showRow(const QSqlRecord &row)
{
    TformInheritBase::showRow(row);
    typeBox->setCurrentText(row.value(typeBox->objectName()).toString());
    CREELName->setText(row.value(u"BELName"_s).toString());
}

void TformDatedEntries::clearDetail()
{
    // The category keeps its text for the next entry.
    TformInheritBase::clearDetail();
    m_date->setDate(db().today());
}

void TformDatedEntries::setDetailWritable(bool writable)
{
    TformInheritBase::setDetailWritable(writable);
    // The name comes from the picker only.
    CREELName->setReadOnly(true);
    // No search may replace the rows while one of them is edited.
    btnSearch->setEnabled(!writable);
}

void TformDatedEntries::btnEELNOClick()
{
    const std::optional<QSqlRecord> picked =
        TformCommList::pick(this, {PickerMode::Employees, employeeList()});
    if (!picked || picked->value(u"BELNO"_s).toLongLong() <= 0)
        return;
    m_employeeNo->setText(picked->value(u"BELNO"_s).toString());
    CREELName->setText(picked->value(u"BELName"_s).toString());
}

void TformDatedEntries::btnSearchClick()
{
    takeFilter();
    Prompt::run(this, [&] { requery(); });
    showCurrent();
}
