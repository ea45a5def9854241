#include "tformcashreturn.h"

#include "cards/cardops.h"
#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "students/cardfundops.h"
#include "ui/decimalfilter.h"
#include "ui/gridlook.h"
#include "ui/maxlength.h"
#include "ui/named.h"
#include "ui/prompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace WithdrawalOps;

namespace {

const QString Tick = u"√"_s;

} // namespace

TformCashReturn::TformCashReturn(QWidget *parent, TformDbMain *db)
    : TformInheritAdd(parent), m_db(db ? db : TformDbMain::instance())
{
    setObjectName(u"formCashReturn"_s);
    setWindowTitle(u"学员退课"_s);
    hideTab(TabSheet1);
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), u"学员退课"_s);
    btnSave->setEnabled(false);

    QWidget *page = TabSheet2;
    edtKH = named<QLineEdit>(u"edtKH"_s, page);
    edtKH->setMaxLength(TextLimit::Code);
    edtKH->installEventFilter(this);
    Button1 = namedButton(u"Button1"_s, u"查 找"_s, page);
    BMLName = named<QLabel>(u"BMLName"_s, page);
    BMLName->setText(u"无"_s);
    auto *find = new QHBoxLayout;
    find->addWidget(new QLabel(u"学员卡号:"_s, page));
    find->addWidget(edtKH);
    find->addWidget(Button1);
    find->addSpacing(24);
    find->addWidget(new QLabel(u"学员姓名:"_s, page));
    find->addWidget(BMLName);
    find->addStretch(1);

    auto *gbLines = named<QGroupBox>(u"gbLines"_s, page);
    gbLines->setTitle(u"所学课程"_s);
    DBGridEh1 = named<QTableView>(u"DBGridEh1"_s, gbLines);
    qryLines = new GridModel(this);
    qryLines->setColumns({{u"BSLName"_s, u"课程名称"_s},
                          {u"CCSAmount"_s, u"节数"_s},
                          {u"CCSPresent"_s, u"赠数"_s},
                          {u"CCSPrice"_s, u"价/节"_s, GridMask::Fixed2},
                          {u"CCSDiscount"_s, u"折扣值"_s},
                          {u"CCSSubtotal"_s, u"小计"_s, GridMask::Fixed2},
                          {u"CCSDate"_s, u"购买日期"_s}});
    DBGridEh1->setModel(qryLines);
    GridLook::apply(DBGridEh1);
    (new QVBoxLayout(gbLines))->addWidget(DBGridEh1);

    auto *gbLessons = named<QGroupBox>(u"gbLessons"_s, page);
    gbLessons->setTitle(u"课程表"_s);
    lvTmp = named<QTableView>(u"lvTmp"_s, gbLessons);
    m_lessons = new QStandardItemModel(0, 5, this);
    m_lessons->setHorizontalHeaderLabels({u"CCTNO"_s, u"时间"_s, u"本节学费"_s, u"退费"_s, u"可退"_s});
    lvTmp->setModel(m_lessons);
    GridLook::apply(lvTmp);
    lvTmp->setColumnHidden(ColNo, true);
    lvTmp->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(gbLessons))->addWidget(lvTmp);

    RadioButton1 = named<QRadioButton>(u"RadioButton1"_s, page);
    RadioButton1->setText(u"退款总额"_s);
    RadioButton2 = named<QRadioButton>(u"RadioButton2"_s, page);
    RadioButton2->setText(u"退款/节"_s);
    edtSum = named<QLineEdit>(u"edtSum"_s, page);
    edtAverage = named<QLineEdit>(u"edtAverage"_s, page);
    for (QLineEdit *e : {edtSum, edtAverage}) {
        e->setText(u"0"_s);
        e->setEnabled(false);
        DecimalFilter::attach(e);
        e->installEventFilter(this);
    }
    mmoMemo = named<QPlainTextEdit>(u"mmoMemo"_s, page);
    setMaxLength(mmoMemo, TextLimit::Memo);
    mmoMemo->setFixedHeight(60);
    auto *refund = new QGridLayout;
    refund->addWidget(RadioButton1, 0, 0);
    refund->addLayout(boxWithUnit(edtSum, u"元"_s), 0, 1);
    refund->addWidget(RadioButton2, 0, 2);
    refund->addLayout(boxWithUnit(edtAverage, u"元"_s), 0, 3);
    refund->addWidget(new QLabel(u"金额输入完成后请按[Enter]键确认"_s, page), 0, 4);
    refund->addWidget(new QLabel(u"退款理由"_s, page), 1, 0, Qt::AlignTop);
    refund->addWidget(mmoMemo, 1, 1, 1, 4);
    auto *note = new QLabel(u"此处退款到学员卡中,退课完成后,请到财务部门取款."_s, page);
    note->setStyleSheet(u"color: red"_s);
    refund->addWidget(note, 2, 1, 1, 4);

    auto *grids = new QHBoxLayout;
    grids->addWidget(gbLines, 3);
    grids->addWidget(gbLessons, 2);
    auto *all = new QVBoxLayout(page);
    all->addLayout(find);
    all->addLayout(grids, 1);
    all->addLayout(refund);

    connect(Button1, &QPushButton::clicked, this, &TformCashReturn::Button1Click);
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TformCashReturn::chooseLine);
    connect(RadioButton1, &QRadioButton::toggled, this, &TformCashReturn::modeChange);
    connect(RadioButton2, &QRadioButton::toggled, this, &TformCashReturn::modeChange);
    // The tick's mark follows its box; the view must hear of both, so no signal is blocked here (the
    // second change finds the mark already right).
    connect(m_lessons, &QStandardItemModel::itemChanged, this, [](QStandardItem *item) {
        if (item->column() != ColRefundable || !item->isCheckable())
            return;
        const QString mark = item->checkState() == Qt::Checked ? Tick : QString();
        if (item->text() != mark)
            item->setText(mark);
    });
    connect(btnSave, &QPushButton::clicked, this, &TformCashReturn::btnSaveClick);
    resize(900, 560);
}

bool TformCashReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtKH) {
                Button1Click();
                return true;
            }
            if (watched == edtSum || watched == edtAverage) {
                distribute();
                return true;
            }
        }
    }
    return TformInheritAdd::eventFilter(watched, event);
}

void TformCashReturn::Button1Click()
{
    if (!m_db)
        return;
    const auto found = Prompt::run(this, [&] { return CardOps::find(*m_db, edtKH->text()); });
    if (!found)
        return;
    m_course = 0;
    m_lessons->removeRows(0, m_lessons->rowCount());
    qryLines->clear();
    if (!*found) {
        m_student = 0;
        BMLName->setText(u"无"_s);
        btnSave->setEnabled(false);
        Prompt::warning(this, SystemCaption, CardFundOps::TextNoCard);
        edtKH->clear();
        edtKH->setFocus();
        return;
    }
    m_student = (*found)->no;
    BMLName->setText((*found)->name);
    btnSave->setEnabled(true);
    const SqlStatement lines = courseLines(m_student);
    Prompt::run(this, [&] { qryLines->load(*m_db, lines.sql, lines.params); });
}

void TformCashReturn::chooseLine()
{
    const QModelIndex i = DBGridEh1->currentIndex();
    m_course = i.isValid() ? qryLines->value(i.row(), u"BSLNO"_s).toLongLong() : 0;
    edtSum->setText(u"0"_s);
    edtAverage->setText(u"0"_s);
    loadLessons();
}

void TformCashReturn::loadLessons()
{
    m_lessons->removeRows(0, m_lessons->rowCount());
    if (m_course == 0 || !m_db)
        return;
    const auto found = Prompt::run(this, [&] { return lessons(*m_db, m_student, m_course); });
    if (!found)
        return;
    for (const Lesson &l : *found) {
        auto *refundable = new QStandardItem(l.open ? Tick : QString());
        refundable->setEditable(false);
        if (l.open) {
            // Ticked at first: every open lesson is given back unless the operator unticks it.
            refundable->setCheckable(true);
            refundable->setCheckState(Qt::Checked);
        }
        QList<QStandardItem *> row{new QStandardItem(QString::number(l.no)),
                                   new QStandardItem(l.time.toString(u"yyyy-MM-dd HH:mm"_s)),
                                   new QStandardItem(l.price.format(2)),
                                   new QStandardItem(l.refund.format(2)), refundable};
        row[ColNo]->setData(l.no);
        m_lessons->appendRow(row);
    }
}

void TformCashReturn::modeChange()
{
    edtSum->setEnabled(RadioButton1->isChecked());
    edtAverage->setEnabled(RadioButton2->isChecked());
    if (RadioButton1->isChecked())
        edtSum->setFocus();
    else if (RadioButton2->isChecked())
        edtAverage->setFocus();
}

QList<qint64> TformCashReturn::ticked() const
{
    QList<qint64> out;
    for (int r = 0; r < m_lessons->rowCount(); ++r) {
        const QStandardItem *tick = m_lessons->item(r, ColRefundable);
        if (tick->isCheckable() && tick->checkState() == Qt::Checked)
            out << m_lessons->item(r, ColNo)->data().toLongLong();
    }
    return out;
}

Mode TformCashReturn::mode() const
{
    return RadioButton1->isChecked() ? Mode::Total : RadioButton2->isChecked() ? Mode::PerLesson : Mode::None;
}

QString TformCashReturn::amountText() const
{
    return mode() == Mode::Total       ? edtSum->text()
           : mode() == Mode::PerLesson ? edtAverage->text()
                                       : QString();
}

void TformCashReturn::distribute()
{
    if (mode() == Mode::None)
        return;
    const Distribution d = WithdrawalOps::distribute(mode(), amountText(), static_cast<int>(ticked().size()));
    if (!d.done) {
        Prompt::refusal(this, d);
        return;
    }
    int next = 0;
    for (int r = 0; r < m_lessons->rowCount(); ++r) {
        const QStandardItem *tick = m_lessons->item(r, ColRefundable);
        if (tick->isCheckable() && tick->checkState() == Qt::Checked)
            m_lessons->item(r, ColRefund)->setText(d.refunds.at(next++).format(2));
    }
    if (mode() == Mode::Total)
        edtAverage->setText(d.average.format(2));
    else
        edtSum->setText(d.total.format(2));
}

void TformCashReturn::btnSaveClick()
{
    if (!m_db)
        return;
    Withdrawal w;
    w.student = m_student;
    w.lessons = ticked();
    w.mode = mode();
    w.amount = amountText();
    w.reason = mmoMemo->toPlainText();
    w.operatorName = CurOperator.Name;
    const std::optional<Withdrawn> done = Prompt::run(this, [&] { return withdraw(*m_db, w); });
    if (!done)
        return;
    if (!done->done) {
        // The refusal was shown; lessons registered meanwhile are shown as they are now.
        if (done->reload)
            loadLessons();
        return;
    }
    Prompt::information(this, SystemCaption, TextDone);
    accept();
}
